#!/bin/sh
# Starts Quilmara in the user's own picture folder, made on first use with
# the two files the program needs there. The folder is $QUILMARA_PICTURES, or
# Quilmara in the desktop's pictures folder (xdg-user-dir PICTURES, else
# $XDG_PICTURES_DIR, else ~/Pictures). A picture named on the command line
# is passed on by its full path, since the program runs in that folder;
# --help and --version are answered without one.
here=$(dirname "$(readlink -f "$0")")
lib="$here/../lib/quilmara"
share="$here/../share/quilmara"
case "$1" in
  --help|--version) exec "$lib/quilmara" "$1" ;;
esac
pictures_dir() {
  if command -v xdg-user-dir >/dev/null 2>&1; then
    dir=$(xdg-user-dir PICTURES 2>/dev/null)
    # xdg-user-dir answers the home folder itself when no pictures folder is set.
    if [ -n "$dir" ] && [ "$dir" != "$HOME" ] && [ "$dir" != "$HOME/" ]; then
      echo "$dir"
      return
    fi
  fi
  echo "${XDG_PICTURES_DIR:-$HOME/Pictures}"
}
pictures="${QUILMARA_PICTURES:-$(pictures_dir)/Quilmara}"
mkdir -p "$pictures" || exit 1
for f in hzk16 egavga.bgi; do
  cmp -s "$share/$f" "$pictures/$f" || cp "$share/$f" "$pictures/$f" || exit 1
done
# Arguments that name files here are given as full paths.
for a in "$@"; do
  shift
  case "$a" in
    /*) ;;
    *) [ -e "$a" ] && a="$(pwd)/$a" ;;
  esac
  set -- "$@" "$a"
done
cd "$pictures" || exit 1
exec "$lib/quilmara" "$@"
