#!/usr/bin/env bash
# The point and line force gizmos from outside, on the export tool's "forces" project (the
# default scene on a 32^3 grid with a Force: Point and a Force: Line below Shape and the
# Emitter in the graph) opened from the command line paused:
# - with the transform gizmos hidden (Shift+Q), a click on the Force: Point box turns at
#   least 200 viewport pixels to the hue of force blue (115, 192, 254), within 15 degrees;
# - Shift+Q again shows the move gizmo's dot at the force; a drag of the dot 60 pixels right
#   and Ctrl+S change the saved force's `position`;
# - a click on the Force: Line box shows force-blue pixels along its upright axis: taller
#   than wide.
# Screenshots are taken with xwd, converted by ImageMagick and read by Pillow.
# Arguments: the program, the tool that writes the project, the tool that prints a saved
# project's node parameters.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
print_parameters=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
source "$here/graph_panel_session.sh"
source "$here/gizmo_session.sh"
pixels() { /usr/bin/python3 "$here/viewport_pixels.py" "$@"; }

project="$work/p.fumo"
position() {
  "$print_parameters" "$project" | awk -F '\t' -v n="$1" '$1 == "param" && $2 == n && $3 == "position" { print $4 }'
}

printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
"$make_project" "$project" forces
point_before=$(position 'Force: Point')
[ -n "$point_before" ] || fail "the project has no Force: Point position"

open_gizmo_project "$project"
rest() { xdotool mousemove $((cx0 + 10)) $((cy1 - 10)); }

# The forces' boxes lie 500 graph units below Shape's and the Emitter's.
force_row=$(awk -v y="$row_y0" -v z="$zoom" 'BEGIN { printf "%d", y + 500 * z }')
box_at() {
  printf '%s\n' "$boxes" | awk -v x="$1" -v y="$force_row" '($1 - x) ^ 2 <= 4 && ($2 - y) ^ 2 <= 16 { print $1, $2; exit }'
}
[ -n "$(box_at "$shape_x0")" ] && [ -n "$(box_at "$emitter_x0")" ] ||
  fail "no force boxes at $shape_x0 and $emitter_x0 on row $force_row: '$boxes'"
select_box() {
  xdotool mousemove $(($1 + 30)) $((force_row + 5))
  sleep 1
  xdotool click 1
  sleep 0.3
  rest
}
blue() { gizmo hue "$1" "$2" $rect 115 192 254 15; }
# Waits for at least $3 force-blue pixels that $2 shows and $1 does not; leaves the count
# and their box in $found.
wait_for_blue() {
  found="0 none"
  for _ in $(seq 30); do
    still_viewport "$2"
    found=$(blue "$1" "$2")
    [ "${found%% *}" -ge "$3" ] && return 0
  done
  fail "only '$found' force-blue pixels show ($4)"
}

press shift+q
sleep 1
still_viewport "$work/none.png"
select_box "$shape_x0"
wait_for_blue "$work/none.png" "$work/point.png" 200 "the point force, gizmos hidden"

press shift+q
find_dot "$work/point.png" "$work/point-dot.png" "the point force's move gizmo"
drag_right "$dot_x" "$dot_y" 60 6
save_project "$project" || fail "Ctrl+S did not save after the drag"
[ "$(position 'Force: Point')" != "$point_before" ] || fail "the drag left the Force: Point at $point_before"

# Against the picture before anything was selected: the point force's gizmo, gone with
# its selection, may uncover a sky of much the same hue.
press shift+q
select_box "$emitter_x0"
wait_for_blue "$work/none.png" "$work/line.png" 100 "the line force"
read -r _ bx0 by0 bx1 by1 <<< "$found"
[ $((by1 - by0)) -gt $((bx1 - bx0)) ] || fail "the line force's blue spans $bx0 $by0 $bx1 $by1, not along its upright axis"
quit_program "after the line force"
echo "ok"
