#!/usr/bin/env bash
# The timeline and graph panels from outside, on the default project the program opens
# when started without one, read from the X server's pixels:
# - while the project plays, the timeline panel's pixels differ between two reads 2 s
#   apart (the playhead moves); after Space (pause) two reads 2 s apart are equal;
# - after a click in the graph panel, Ctrl+F, "Simulation" and Return select the
#   Simulation node, and the parameters panel's pixels change to its view.
# Argument: the program.
set -euo pipefail
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"

# The four header bands of the default layout: viewport over timeline on the left, graph
# over parameters on the right. Sets $bands.
find_bands() {
  for _ in $(seq 240); do
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    dump_screen "$work/screen.png"
    bands=$(/usr/bin/python3 "$here/panel_headers.py" bands "$work/screen.png" "$X" "$Y" "$WIDTH" "$HEIGHT")
    [ "$(printf '%s\n' "$bands" | grep -c .)" -eq 4 ] && return 0
    sleep 0.5
  done
  fail "not four header bands: '$bands'"
}
# "x0 y0 x1 y1" of a panel's band: left or right column, first or last.
band() {
  local edge
  edge=$(printf '%s\n' "$bands" | awk -v side="$1" 'NR == 1 || (side == "left" ? $1 < m : $1 > m) { m = $1 } END { print m }')
  printf '%s\n' "$bands" | awk -v e="$edge" '$1 == e' | if [ "$2" = first ]; then head -n 1; else tail -n 1; fi
}
digest() { /usr/bin/python3 "$here/screen_box.py" "$@"; }
# True once two digests of the box taken $1 seconds apart differ, tried for up to $2 seconds.
changes_within() {
  local gap=$1 deadline=$((SECONDS + $2)) a b
  shift 2
  while [ "$SECONDS" -lt "$deadline" ]; do
    a=$(digest "$@")
    sleep "$gap"
    b=$(digest "$@")
    [ "$a" != "$b" ] && return 0
  done
  return 1
}
# True once two digests taken $1 seconds apart are equal, tried for up to $2 seconds.
still_within() {
  local gap=$1 deadline=$((SECONDS + $2)) a b
  shift 2
  while [ "$SECONDS" -lt "$deadline" ]; do
    a=$(digest "$@")
    sleep "$gap"
    b=$(digest "$@")
    [ "$a" = "$b" ] && return 0
  done
  return 1
}

printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
start_program "$(default_project)"
find_bands
read -r tx0 _ tx1 ty1 <<< "$(band left last)"
read -r gx0 _ gx1 gy1 <<< "$(band right first)"
read -r px0 _ px1 py1 <<< "$(band right last)"
bottom=$((Y + HEIGHT - 40))
timeline=("$tx0" "$ty1" "$tx1" "$bottom")
parameters=("$px0" "$py1" "$px1" "$bottom")

# A frame of the default project takes seconds on a software renderer.
still_within 3 120 "${timeline[@]}" || fail "the timeline does not hold still before playing"
press space
changes_within 2 120 "${timeline[@]}" || fail "the timeline does not change while the project plays"
press space
still_within 2 120 "${timeline[@]}" || fail "the timeline keeps changing after Space paused it"

# The editor takes the keyboard's commands once a click made its panel the active one.
xdotool mousemove $(((gx0 + gx1) / 2)) $((gy1 + 150))
sleep 1
xdotool click 1
still_within 3 120 "${parameters[@]}" || fail "the parameters panel does not hold still"
before=$(digest "${parameters[@]}")
press ctrl+f
sleep 3
xdotool type --delay 200 Simulation
sleep 2
press Return
for _ in $(seq 120); do
  [ "$(digest "${parameters[@]}")" != "$before" ] && break
  sleep 0.5
done
[ "$(digest "${parameters[@]}")" != "$before" ] || fail "the parameters panel did not change after the search"
# The search selected a node of a project opened from a file: Ctrl+Q may first ask to save
# it, and Return ("Save") writes it back to its file. A Return sharing a frame with Ctrl+Q
# reads as Ctrl+Return, so the two take turns in ever longer spells.
for spell in 1 2 4 8; do
  kill -0 "$pid" 2>/dev/null || break
  keep_sending "$spell" ctrl+q
  keep_sending "$spell" Return
done
quit_program "after the timeline and graph search"
echo "timeline and graph peer: ok"
