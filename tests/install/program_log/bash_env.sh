# Sourced by every bash script of the test tiers (BASH_ENV, where NEDOR_PROGRAM_LOG names
# the file to append to; see sitecustomize.py beside it): notes each program a script of
# the folder NEDOR_PROGRAM_LOG_ROOT runs, once, as the path bash finds for it, for the
# check of the install groups. A trap before every simple command, in functions and
# subshells too, that forks nothing. Scripts of other folders are left alone.
if [ -n "${NEDOR_PROGRAM_LOG:-}" ] && [ -n "${NEDOR_PROGRAM_LOG_ROOT:-}" ]; then
  _nedor_script=$(realpath -e -- "$0" 2>/dev/null || true)
fi
if [ -n "${_nedor_script:-}" ] && [ "${_nedor_script#"$NEDOR_PROGRAM_LOG_ROOT"/}" != "$_nedor_script" ]; then
  declare -A _nedor_noted=()
  _nedor_note_program() {
    local word=${BASH_COMMAND%%[[:space:]]*} path=
    [ -n "$word" ] && [ -z "${_nedor_noted[$word]+x}" ] || return 0
    _nedor_noted[$word]=1
    case $word in
      */*) path=$word; [ "${path#/}" != "$path" ] || path=$PWD/$path ;;
      *=*|*'$'*|*'"'*|*"'"*) return 0 ;;
      *) if hash -- "$word" 2>/dev/null; then path=${BASH_CMDS[$word]-}; fi ;;
    esac
    if [ -n "$path" ]; then printf 'program %s\n' "$path" >>"$NEDOR_PROGRAM_LOG"; fi
    return 0
  }
  set -o functrace
  trap _nedor_note_program DEBUG
fi
