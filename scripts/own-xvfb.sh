# Sourced by the scripts that need an X server: starts an Xvfb of our own on a display
# number it picks itself (-displayfd), so a desktop or another run on this machine is not
# disturbed, exports DISPLAY, and stops the server when the calling script exits.
#   source scripts/own-xvfb.sh; start_own_xvfb NAME   (NAME prefixes its messages)

own_xvfb_dir=
own_xvfb_pid=

stop_own_xvfb() {
  if [ -n "$own_xvfb_pid" ]; then
    kill "$own_xvfb_pid" 2>/dev/null || true
    wait "$own_xvfb_pid" 2>/dev/null || true
    own_xvfb_pid=
  fi
  if [ -n "$own_xvfb_dir" ]; then
    rm -rf "$own_xvfb_dir"
    own_xvfb_dir=
  fi
}

start_own_xvfb() {
  local name=$1 display=
  own_xvfb_dir=$(mktemp -d)
  trap stop_own_xvfb EXIT
  Xvfb -displayfd 3 -screen 0 1024x900x24 -nolisten tcp -noreset 3>"$own_xvfb_dir/display" \
    >"$own_xvfb_dir/log" 2>&1 </dev/null &
  own_xvfb_pid=$!
  for _ in $(seq 1 300); do
    display=$(tr -dc 0-9 <"$own_xvfb_dir/display")
    [ -n "$display" ] && break
    if ! kill -0 "$own_xvfb_pid" 2>/dev/null; then
      echo "$name: Xvfb did not start:" >&2
      cat "$own_xvfb_dir/log" >&2
      exit 1
    fi
    sleep 0.1
  done
  if [ -z "$display" ]; then
    echo "$name: Xvfb gave no display number within 30 s" >&2
    exit 1
  fi
  export DISPLAY=":$display"
  unset WAYLAND_DISPLAY
  echo "$name: Xvfb on $DISPLAY"
}
