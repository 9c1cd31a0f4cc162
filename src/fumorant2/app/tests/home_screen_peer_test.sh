#!/usr/bin/env bash
# The home screen from outside: two recent projects written by a tool, the newer one with
# a flat (200, 40, 40) preview stored in it. The program started without a project shows
# the home screen, with that preview on the first card of the recent projects; a click on the older card opens
# it and closes the home screen, and after Ctrl+Q the configuration's recent list ends with
# that project.
# Arguments: the program, the tool that writes the projects.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
block() { /usr/bin/python3 "$here/flat_block.py" "$1" 200 40 40 4 100; }

older="$work/older.fumo"
newer="$work/newer.fumo"
"$make_project" "$older"
"$make_project" "$newer" 200 40 40
touch -d '2 hours ago' "$older"
printf '[General]\nplay_on_load = false\n\n[Recent Projects]\nproject0 = %s\nproject1 = %s\n' "$older" "$newer" \
  > "$work/config.ini"
start_program

# The card's picture shows once the preview has been read in the background.
card=none
for _ in $(seq 120); do
  sleep 0.5
  dump_screen "$work/screen.png"
  card=$(block "$work/screen.png")
  [ "$card" != none ] && break
done
[ "$card" != none ] || fail "no card shows the stored preview"
read -r x0 y0 x1 y1 <<< "$card"

# The older card is the next one of the row: one card width and the 40-pixel gap further.
ox=$((x1 + 40 + (x1 - x0) / 2))
oy=$(((y0 + y1) / 2))
xdotool mousemove "$ox" "$oy"
sleep 1
xdotool click 1
closed=no
for _ in $(seq 120); do
  sleep 0.5
  dump_screen "$work/screen.png"
  if [ "$(block "$work/screen.png")" = none ]; then closed=yes; break; fi
done
[ "$closed" = yes ] || fail "the home screen stayed after the click on the older card"

quit_program "after opening the older project"
last=$(grep -E '^project[0-9]+ *=' "$work/config.ini" | tail -n 1 | sed 's/^[^=]*= *//')
[ "$last" = "$older" ] || fail "the recent list ends with '$last', not the older project"
echo "home screen peer: ok"
