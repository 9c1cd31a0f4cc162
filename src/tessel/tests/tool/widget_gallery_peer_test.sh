#!/usr/bin/env bash
# The widget gallery driven from outside with xdotool, one page per run: the state line it
# prints last and screenshots (xwd, converted by ImageMagick, read by Pillow) must show
# what a user did.
# - checklist: typing "emit" and a click on "Select All" select exactly the matching names;
# - selection: a click on A, Ctrl+click on B and a Ctrl band over B and C give A and C, and
#   the band's dashed outline is on the screen while it is dragged;
# - reorder: row 0 dragged below the last row gives the order 1, 2, 0;
# - collapsible: a click on the header takes its content rows off the screen;
# - dropdown: a click on the button, typing "sm" and Return choose the best fuzzy match;
# - color: the swatch shows its colour opaque on the left, the red bar dragged to its left
#   end stores 0, and 300 typed in its field stores 1; a click on the swatch opens the
#   colour picker, whose ring shows pure red right of its centre, "00FF00" typed in its HEX
#   field stores red 0, and its eyedropper held and dragged onto the root window (#336699)
#   takes that colour;
# - plots: the graph and the ruler are drawn;
# - curve_keys: a right click on a key, "Interpolation Mode" and "Linear" make both
#   selected keys linear;
# - debug_rows: a click at the far right of a section's header row opens it;
# - documents: a click on a project line hands its path back, one on a web link reaches the
#   open_url hook (which prints it instead of starting a browser), and "shortcut://quit" in
#   outside text does nothing.
# Positions are the pages' window coordinates (see each *_page.cpp) at UI scale 1.
# Arguments: the gallery, then the pages to drive (all when none are named).
set -euo pipefail
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
app_tests="$here/../../../fumorant2/app/tests"
# The program peers' session: an X server of its own, a temporary folder, fail,
# dump_screen and quit_program. It finds scripts/ from $here, at the same depth here.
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
page_checklist() {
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
}

# Selection: A, B and C at x 100, 250 and 400, y 100, 80 x 40.
page_selection() {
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
}

# Reorder: rows at y 20, 50 and 80, 22 high.
page_reorder() {
  start_gallery reorder
  expect_state "order=0,1,2"
  drag_to 150 31 150 140
  xdotool mouseup 1
  expect_state "order=1,2,0"
  quit_program "reorder"
}

# Collapsible: the header at y 20, its rows at y 50, 80 and 110.
page_collapsible() {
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
}

# Dropdown: the button at y 20, 22 high, over the node type names, "Camera" chosen at
# first; of them "sm" ranks "Simulation" first.
page_dropdown() {
  start_gallery dropdown
  expect_state "selected=Camera"
  click_at 150 31
  xdotool type --delay 150 sm
  sleep 0.5
  xdotool key Return
  expect_state "selected=Simulation"
  quit_program "dropdown"
}

# Color: the swatch at (20, 20) 80 x 22 of (0.5, 0.3, 0.1, 0.75); the R row at y 50, its
# field at x 58 (70 wide) and its bar at x 136 (300 wide).
page_color() {
  start_gallery color
  expect_state "r=0.5"
  read -r sx sy <<< "$(at 30 31)"
  swatch=
  for _ in $(seq 20); do
    dump_screen "$work/color.png"
    swatch=$(pixels color "$work/color.png" "$sx" "$sy")
    [ "$swatch" = "127 76 25" ] && break
    sleep 0.25
  done
  [ "$swatch" = "127 76 25" ] || fail "the swatch's left half shows $swatch, not the colour 127 76 25"
  read -r cx cy <<< "$(at 85 31)"
  [ "$(pixels color "$work/color.png" "$cx" "$cy")" != "127 76 25" ] || fail "the swatch's right half shows no transparency"
  drag_to 286 61 100 61
  xdotool mouseup 1
  expect_state "r=0"
  click_at 93 61
  xdotool type --delay 100 300
  xdotool key Return
  expect_state "r=1"

  # The picker opens at the click, its top-left corner there: the ring's centre 135, 125
  # from it, its middle radius 68; the HEX field's middle at 192, 247; the eyedropper's at
  # 206, 16.
  xsetroot -solid '#336699'
  read -r rx ry <<< "$(at 233 156)"
  [ "$(pixels color "$work/color.png" "$rx" "$ry")" != "255 0 0" ] || fail "red before the picker opened"
  click_at 30 31
  ring=
  for _ in $(seq 20); do
    dump_screen "$work/picker.png"
    read -r r g b <<< "$(pixels color "$work/picker.png" "$rx" "$ry")"
    [ "$r" -ge 240 ] && [ "$g" -le 30 ] && [ "$b" -le 30 ] && ring=red && break
    sleep 0.25
  done
  [ "$ring" = red ] || fail "no red ring right of the picker's centre ($r $g $b)"
  click_at 222 278
  xdotool key ctrl+a
  xdotool type --delay 100 00FF00
  xdotool key Return
  expect_state "r=0"
  move_to 236 47
  xdotool mousedown 1
  sleep 0.3
  for step in $(seq 1 8); do
    read -r ex ey <<< "$(at 236 47)"
    xdotool mousemove $((ex + (1850 - ex) * step / 8)) $((ey + (1000 - ey) * step / 8))
    sleep 0.05
  done
  expect_state "r=0.2"
  xdotool mouseup 1
  quit_program "color"
}

# Plots: the graph at (80, 20) 300 x 200, the ruler at (20, 266) 960 x 30.
page_plots() {
  start_gallery plots
  expect_state "ruler=3"
  drawn=no
  for _ in $(seq 20); do
    dump_screen "$work/plots.png"
    read -r gx0 gy0 <<< "$(at 80 20)"
    read -r gx1 gy1 <<< "$(at 380 220)"
    read -r rx0 ry0 <<< "$(at 20 266)"
    read -r rx1 ry1 <<< "$(at 980 296)"
    [ "$(uniform "$work/plots.png" "$gx0" "$gy0" "$gx1" "$gy1")" = no ] &&
      [ "$(uniform "$work/plots.png" "$rx0" "$ry0" "$rx1" "$ry1")" = no ] && drawn=yes && break
    sleep 0.25
  done
  [ "$drawn" = yes ] || fail "the graph or the ruler is not on the screen"
  quit_program "plots"
}

# Curve keys: the first key at (120, 160); its menu opens below it at (115, 166) with rows
# 26 high, the submenu to its right from x 316: "Linear" on its third row.
page_curve_keys() {
  start_gallery curve_keys
  expect_state "modes=Bezier,Bezier"
  move_to 120 160
  xdotool click 3
  sleep 0.5
  move_to 150 179
  sleep 0.5
  click_at 360 231
  expect_state "modes=Linear,Linear"
  quit_program "curve_keys"
}

# Debug rows: the "Timing" header across the page at y 20, 30 high.
page_debug_rows() {
  start_gallery debug_rows
  expect_state "open=0,0 paused=0"
  click_at 950 35
  expect_state "open=1,0 paused=0"
  quit_program "debug_rows"
}

# Documents: the project link at y 20, the web link at y 50, "shortcut://quit" at y 80.
page_documents() {
  start_gallery documents
  expect_state "project="
  click_at 40 31
  expect_state "project=Scenes/Fire.fumo"
  click_at 40 61
  for _ in $(seq 40); do
    grep -qx "open_url=https://example.org/notes" "$work/state" && break
    sleep 0.25
  done
  grep -qx "open_url=https://example.org/notes" "$work/state" || fail "the web link did not reach the open_url hook"
  click_at 40 91
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "a shortcut link in outside text quit the gallery"
  expect_state "project=Scenes/Fire.fumo"
  quit_program "documents"
}

pages=("${@:2}")
[ ${#pages[@]} -gt 0 ] || pages=(checklist selection reorder collapsible dropdown color plots curve_keys debug_rows documents)
for page in "${pages[@]}"; do "page_$page"; done
echo "ok"
