#!/usr/bin/env bash
# The widget gallery driven from outside with xdotool, one page per run: the state line it
# prints last and screenshots (xwd, converted by ImageMagick, read by Pillow) must show
# what a user did.
# - checklist: typing "emit" and a click on "Select All" select exactly the matching names;
# - selection: a click on A, Ctrl+click on B and a Ctrl band over B and C give A and C, and
#   the band's dashed outline is on the screen while it is dragged;
# - reorder: row 0 dragged below the last row gives the order 1, 2, 0;
# - collapsible: a click on the header takes its content rows off the screen;
# - dropdown: a click on the button, typing "sm" and Return choose the best fuzzy match.
# Positions are the pages' window coordinates (see each *_page.cpp) at UI scale 1.
# Argument: the gallery.
set -euo pipefail
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
app_tests="$here/../../../fumorant2/app/tests"
# The program peers' session: its own X server when there is none, a temporary folder,
# fail, dump_screen and quit_program. It finds scripts/ from $here, at the same depth here.
source "$app_tests/peer_session.sh"
pixels() { /usr/bin/python3 "$here/gallery_pixels.py" "$@"; }
uniform() { /usr/bin/python3 "$app_tests/viewport_pixels.py" uniform "$@"; }

# Starts the gallery on a page and waits for its window and its first state line.
start_gallery() {
  FUMO_UI_SCALE=1 "$exe" "$1" > "$work/state" 2> "$work/stderr" &
  pid=$!
  wid=
  for _ in $(seq 240); do
    wid=$(xdotool search --onlyvisible --name '^Widget Gallery$' 2>/dev/null | head -n 1) || true
    [ -n "$wid" ] && [ -s "$work/state" ] && break
    sleep 0.25
  done
  [ -n "$wid" ] || fail "no gallery window for the page $1"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
}

state() { tail -n 1 "$work/state"; }
# Waits up to 20 seconds for the state line.
expect_state() {
  for _ in $(seq 80); do
    [ "$(state)" = "$1" ] && return 0
    sleep 0.25
  done
  fail "the state is '$(state)', expected '$1'"
}

# Screen coordinates of a point of the window. Every step waits for the gallery to draw a
# frame, so that a widget is hovered before it is pressed and held before it is released.
at() { echo "$((X + $1)) $((Y + $2))"; }
move_to() { xdotool mousemove $(at "$1" "$2"); sleep 0.3; }
click_at() {
  move_to "$1" "$2"
  xdotool mousedown 1
  sleep 0.3
  xdotool mouseup 1
  sleep 0.3
}
# A left drag in eight steps; the button stays down.
drag_to() {
  local x0=$1 y0=$2 x1=$3 y1=$4
  move_to "$x0" "$y0"
  xdotool mousedown 1
  sleep 0.3
  for step in $(seq 1 8); do
    xdotool mousemove $(at $((x0 + (x1 - x0) * step / 8)) $((y0 + (y1 - y0) * step / 8)))
    sleep 0.05
  done
  sleep 0.5
}

# Checklist: 200 names, 20 of them with "Emitter".
start_gallery checklist
expect_state "selected="
click_at 150 31                          # the search box
xdotool type --delay 100 emit
sleep 0.5
click_at 330 31                          # "Select All"
expected=
for material in Fire Smoke Dust Spark Flame Ember Steam Ash Vapor Cloud; do
  expected="$expected,$material Emitter 1,$material Emitter 2"
done
expect_state "selected=${expected#,}"
quit_program "checklist"

# Selection: A, B and C at x 100, 250 and 400, y 100, 80 x 40.
start_gallery selection
click_at 140 120
expect_state "selected=A"
xdotool keydown ctrl
click_at 290 120
expect_state "selected=A,B"
drag_to 230 80 500 160                   # from the space between A and B, past C
read -r bx0 by0 <<< "$(at 230 80)"
read -r bx1 by1 <<< "$(at 500 160)"
band=no
for _ in $(seq 10); do
  dump_screen "$work/band.png"
  [ "$(pixels outline "$work/band.png" "$bx0" "$by0" "$bx1" "$by1")" = yes ] && band=yes && break
  sleep 0.25
done
xdotool mouseup 1
sleep 0.3
xdotool keyup ctrl
[ "$band" = yes ] || fail "no band outline on the screen during the drag"
expect_state "selected=A,C"
quit_program "selection"

# Reorder: rows at y 20, 50 and 80, 22 high.
start_gallery reorder
expect_state "order=0,1,2"
drag_to 150 31 150 140
xdotool mouseup 1
expect_state "order=1,2,0"
quit_program "reorder"

# Collapsible: the header at y 20, its rows at y 50, 80 and 110.
start_gallery collapsible
expect_state "open=1"
read -r rx0 ry0 <<< "$(at 40 50)"
read -r rx1 ry1 <<< "$(at 300 132)"
# Waits for the screen to show the rows' region plain (yes) or drawn on (no).
rows_region_uniform() {
  for _ in $(seq 20); do
    dump_screen "$work/rows.png"
    [ "$(uniform "$work/rows.png" "$rx0" "$ry0" "$rx1" "$ry1")" = "$1" ] && return 0
    sleep 0.25
  done
  return 1
}
rows_region_uniform no || fail "the open header shows no rows"
click_at 150 31
expect_state "open=0"
rows_region_uniform yes || fail "the closed header's rows are still on the screen"
quit_program "collapsible"

# Dropdown: the button at y 20, 22 high, over the node type names, "Camera" chosen at
# first; of them "sm" ranks "Simulation" first.
start_gallery dropdown
expect_state "selected=Camera"
click_at 150 31
xdotool type --delay 150 sm
sleep 0.5
xdotool key Return
expect_state "selected=Simulation"
quit_program "dropdown"
echo "ok"
