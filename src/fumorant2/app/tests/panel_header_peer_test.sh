#!/usr/bin/env bash
# The docked panels' section headers and the viewport's camera gizmo, checked from outside
# with xdotool on the default project opened from the command line: screenshots (xwd,
# converted by ImageMagick, read by Pillow), the saved project and the configuration file.
# - each of the four panels shows its header band with the drag handle and the fullscreen
#   button;
# - a click on the gizmo's X disc turns the default camera to look along X (pitch 0, yaw
#   90), which Ctrl+S saves;
# - the timeline's fullscreen button leaves one band, a second click brings back four;
# - a drag from the graph panel's handle onto the viewport panel's top edge changes the
#   stored layout.
# Arguments: the program, the tool that writes the default project, the tool that prints a
# saved project's default camera.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
print_camera=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
headers() { /usr/bin/python3 "$here/panel_headers.py" "$@"; }

# Waits up to $1 seconds for $2 header bands in the window; sets $bands ("x0 y0 x1 y1"
# lines, top to bottom).
wait_for_bands() {
  local deadline=$((SECONDS + $1))
  while [ "$SECONDS" -lt "$deadline" ]; do
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    dump_screen "$work/screen.png"
    bands=$(headers bands "$work/screen.png" "$X" "$Y" "$WIDTH" "$HEIGHT")
    [ "$(printf '%s' "$bands" | grep -c .)" -eq "$2" ] && return 0
    sleep 0.5
  done
  return 1
}
# The band of a panel of the default layout: viewport over timeline on the left, graph
# over parameters on the right.
band_of() {
  local left
  left=$(printf '%s\n' "$bands" | awk 'NR == 1 || $1 < m { m = $1 } END { print m }')
  case "$1" in
    viewport) printf '%s\n' "$bands" | awk -v l="$left" '$1 == l' | head -n 1 ;;
    timeline) printf '%s\n' "$bands" | awk -v l="$left" '$1 == l' | tail -n 1 ;;
    graph) printf '%s\n' "$bands" | awk -v l="$left" '$1 != l' | head -n 1 ;;
  esac
}
# Frames of the default project take seconds on a software renderer, and a press counts
# only on a widget that the pointer already hovered in an earlier frame. So the pointer
# rests on a target for `spell` seconds (measured on the gizmo below) before the button
# goes down and up.
spell=2
click() {
  xdotool mousemove "$1" "$2"
  sleep "$spell"
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
}
band_count() { printf '%s' "$bands" | grep -c . || true; }
layout0() { sed -n 's/^layout0 = //p' "$work/config.ini"; }

# New projects do not play: a simulating frame takes seconds on a software renderer.
printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
"$make_project" "$work/default.fumo"
start_program "$work/default.fumo"
wait_for_bands 120 4 || fail "the four panels do not all show a header band: '$bands'"

# The gizmo sits in the viewport's bottom-left corner, right above the timeline's band.
read -r vx0 _ _ _ <<< "$(band_of viewport)"
read -r _ ty0 _ _ <<< "$(band_of timeline)"
corner=("$vx0" $((ty0 - 160)) $((vx0 + 160)) "$ty0")
gizmo_label() {
  dump_screen "$work/screen.png"
  headers label "$work/screen.png" "$1" "${corner[@]}"
}
disc=none
for _ in $(seq 60); do
  disc=$(gizmo_label red)
  [ "$disc" != none ] && break
  sleep 0.5
done
[ "$disc" != none ] || fail "no X disc in the viewport's bottom-left corner"
# Hovered, the disc turns white: the time that takes is the spell every later click rests.
xdotool mousemove $disc
hovered_after=$SECONDS
until [ "$(gizmo_label red)" = none ] && [ "$(gizmo_label white)" != none ]; do
  [ $((SECONDS - hovered_after)) -lt 120 ] || fail "the X disc does not light up under the pointer"
  sleep 0.25
done
spell=$((SECONDS - hovered_after + 2))
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1
# Looking along X, its disc sits in front of the -X disc in the gizmo's middle, an axis
# length (28 px) from where it was clicked; the turn has ended when two screenshots in a
# row show its label in the same place there.
read -r clicked_x clicked_y <<< "$disc"
turned=no
last=none
for _ in $(seq 120); do
  now=$(gizmo_label red)
  if [ "$now" != none ] && [ "$now" = "$last" ]; then
    read -r x y <<< "$now"
    [ $(((x - clicked_x) ** 2 + (y - clicked_y) ** 2)) -ge 400 ] && turned=yes && break
  fi
  last=$now
  sleep 0.5
done
[ "$turned" = yes ] || fail "a click on the X disc does not turn the camera"
# A screenshot may show a frame from the middle of the turn: the project is saved again
# until the camera has arrived, for up to 10 saves.
along_x() {
  awk -v c="$1" 'BEGIN {
    split(c, f, /[ =]/)
    d1 = f[2]; d2 = f[4] - 90
    exit !(f[1] == "pitch" && f[3] == "yaw" && d1 < 0.01 && d1 > -0.01 && d2 < 0.01 && d2 > -0.01)
  }'
}
for _ in $(seq 10); do
  save_project "$work/default.fumo" || fail "ctrl+s did not save the project"
  camera=$("$print_camera" "$work/default.fumo") || fail "the saved project does not load"
  along_x "$camera" && break
  sleep 2
done
along_x "$camera" || fail "the saved default camera is '$camera', not pitch 0 and yaw 90"

# The timeline's fullscreen button: the last 20 pixels but 4 of its band.
read -r _ ty0 tx1 _ <<< "$(band_of timeline)"
click $((tx1 - 14)) $((ty0 + 12))
wait_for_bands 60 1 || fail "fullscreen shows $(band_count) bands: '$bands'"
read -r _ fy0 fx1 _ <<< "$bands"
click $((fx1 - 14)) $((fy0 + 12))
wait_for_bands 60 4 || fail "leaving fullscreen shows $(band_count) bands: '$bands'"
quit_program "after the fullscreen toggles"
default_layout=$(layout0)
[ -n "$default_layout" ] || fail "config.ini has no layout0"

# The graph panel's drag handle onto the viewport panel's top edge: the graph takes the
# viewport's upper half, so three bands stand on the left.
start_program "$work/default.fumo"
wait_for_bands 120 4 || fail "the panels do not show their header bands again: '$bands'"
read -r gx0 gy0 _ _ <<< "$(band_of graph)"
read -r vx0 vy0 vx1 _ <<< "$(band_of viewport)"
tx=$(((vx0 + vx1) / 2))
ty=$((vy0 + 3))
xdotool mousemove $((gx0 + 9)) $((gy0 + 12))
sleep "$spell"
xdotool mousedown 1
sleep "$spell"
for step in $(seq 1 10); do
  xdotool mousemove $((gx0 + 9 + (tx - gx0 - 9) * step / 10)) $((gy0 + 12 + (ty - gy0 - 12) * step / 10))
  sleep 0.1
done
sleep "$spell"
xdotool mouseup 1
docked=no
for _ in $(seq 60); do
  if wait_for_bands 5 4 && [ "$(printf '%s\n' "$bands" | awk -v l="$vx0" '$1 == l' | grep -c .)" -eq 3 ]; then
    docked=yes
    break
  fi
done
[ "$docked" = yes ] || fail "the dragged graph panel did not dock over the viewport: '$bands'"
quit_program "after the drag"
[ "$(layout0)" != "$default_layout" ] || fail "the drag left the stored layout as it was"
echo "ok"
