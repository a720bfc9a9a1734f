#!/bin/sh
# Starts Quilmara in the user's own picture folder, made on first use with
# the two files the program needs there.
here=$(dirname "$(readlink -f "$0")")
lib="$here/../lib/quilmara"
share="$here/../share/quilmara"
pictures="${QUILMARA_PICTURES:-${XDG_PICTURES_DIR:-$HOME/Pictures}/Quilmara}"
mkdir -p "$pictures" || exit 1
for f in hzk16 egavga.bgi; do
  cmp -s "$share/$f" "$pictures/$f" || cp "$share/$f" "$pictures/$f" || exit 1
done
cd "$pictures" || exit 1
exec "$lib/quilmara" "$@"
