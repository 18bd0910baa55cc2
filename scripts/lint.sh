#!/usr/bin/env bash
# The code's written habits, checked (.clang-format, .clang-tidy); the tiers run both.
#   bash scripts/lint.sh format            every C++ file in the form .clang-format sets
#   bash scripts/lint.sh tidy BUILD [SOURCE...]
#                                          clang-tidy's checks over the sources of src/ that
#                                          BUILD compiles (its compile_commands.json) and
#                                          the headers they include; or over the sources
#                                          named alone (paths from the top of the tree)
#   bash scripts/lint.sh tidy-web BUILD    the same for the web build's sources, with the
#                                          flags Emscripten's compiler adds of its own
# clang-tidy checks the game's headers too, as the compiler reaches them (.clang-tidy's
# HeaderFilterRegex). Prints each finding once, a header's by its path in src/, and fails
# when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# The findings of a clang-tidy log, each once: colours taken off, a header reached through
# a layer's include folder (build/layers/nedor_<layer>/) named by its path in src/.
findings() {
  sed -E 's/\x1b\[[0-9;]*m//g' "$1" | grep -E "(warning|error):" |
    sed -E "s#^[^ :]*/layers/nedor_[a-z_]+/#src/#; s#^$PWD/##" | sort -u
}

case "${1:-}" in
  format)
    find src tests bench tools \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 |
      xargs -0 clang-format-14 --dry-run --Werror
    echo "lint.sh: every C++ file in the form .clang-format sets"
    ;;
  tidy)
    build=${2:?usage: lint.sh tidy BUILD [SOURCE...]}
    shift 2
    sources=("$PWD/src/")
    what="the sources of src/ that $build compiles"
    if [ $# -gt 0 ]; then
      what="$*"
      sources=()
      for source in "$@"; do sources+=("$PWD/$source"); done
    fi
    run-clang-tidy-14 -p "$build" -quiet "${sources[@]}" >"$build/clang-tidy.log" 2>&1 || {
      findings "$build/clang-tidy.log"
      echo "lint.sh: clang-tidy has findings in $what or their headers (all of it in $build/clang-tidy.log)" >&2
      exit 1
    }
    echo "lint.sh: clang-tidy finds nothing in $what, nor in their headers"
    ;;
  tidy-web)
    build=${2:?usage: lint.sh tidy-web BUILD}
    extra=()
    for flag in $(em++ --cflags); do extra+=("--extra-arg-before=$flag"); done
    mapfile -t sources < <(find src/web -name '*.cpp' | sort)
    clang-tidy-14 -p "$build" "${extra[@]}" --quiet "${sources[@]}" >"$build/clang-tidy.log" 2>&1 || {
      findings "$build/clang-tidy.log"
      echo "lint.sh: clang-tidy has findings in src/web/ (all of it in $build/clang-tidy.log)" >&2
      exit 1
    }
    echo "lint.sh: clang-tidy finds nothing in the web build's sources of src/web/, nor in their headers"
    ;;
  *)
    echo "usage: bash scripts/lint.sh format | tidy BUILD | tidy-web BUILD" >&2
    exit 2
    ;;
esac
