#!/usr/bin/env bash
# The force-field slice preview and its handle from outside, on the export tool's
# "noise-slice" project (the default scene on a 32^3 grid with a Force: Noise below Shape in
# the graph, its field shown as a slice across y) opened from the command line paused:
# - with the transform gizmos hidden (Shift+Q), a click on the Force: Noise box changes the
#   viewport inside the domain: its box, the slice plane and the slice's arrows;
# - the pointer, moved up the viewport's centre column from its bottom edge in 8-pixel
#   steps, comes to a point where the box's edges turn white: the y handle, the centre of
#   the box's -y face, is hovered there;
# - a press there, 30 pixels up, a release and Ctrl+S change the saved `visual_offset_y`.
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

project="$work/p.fumo"
offset_y() {
  "$print_parameters" "$project" | awk -F '\t' '$1 == "param" && $2 == "Force: Noise" && $3 == "visual_offset_y" { print $4 }'
}

printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
"$make_project" "$project" noise-slice
before=$(offset_y)
[ -n "$before" ] || fail "the project has no Force: Noise visual_offset_y"

open_gizmo_project "$project"
col_x=$(((vx0 + vx1) / 2))

# The noise box lies 500 graph units below Shape's.
noise_row=$(awk -v y="$row_y0" -v z="$zoom" 'BEGIN { printf "%d", y + 500 * z }')
box=$(printf '%s\n' "$boxes" | awk -v x="$shape_x0" -v y="$noise_row" '($1 - x) ^ 2 <= 4 && ($2 - y) ^ 2 <= 16 { print $1, $2; exit }')
[ -n "$box" ] || fail "no Force: Noise box at $shape_x0 on row $noise_row: '$boxes'"

press shift+q
xdotool mousemove $((vx0 + 10)) $((vy1 - 10))
still_viewport "$work/none.png"
xdotool mousemove $((shape_x0 + 30)) $((noise_row + 5))
sleep 1
xdotool click 1
sleep 0.3
xdotool mousemove "$col_x" $((vy1 - 1))
changed=none
for _ in $(seq 30); do
  still_viewport "$work/slice.png"
  changed=$(gizmo extent "$work/none.png" "$work/slice.png" $rect)
  [ "$changed" != none ] && break
done
[ "$changed" != none ] || fail "selecting the Force: Noise left the viewport as it was"

# Up from the bottom edge until the box's edges turn white: the y handle is hovered.
handle_y=
for y in $(seq $((vy1 - 1)) -8 $(((vy0 + vy1) / 2))); do
  xdotool mousemove "$col_x" "$y"
  sleep 0.5
  still_viewport "$work/hover.png"
  if [ "$(gizmo dot "$work/slice.png" "$work/hover.png" $rect)" != none ]; then
    handle_y=$y
    break
  fi
done
[ -n "$handle_y" ] || fail "no point of the centre column below the middle hovers a slice handle"

xdotool mousedown 1
sleep 0.5
for i in $(seq 6); do
  xdotool mousemove "$col_x" $((handle_y - 5 * i))
  sleep 0.2
done
sleep 0.5
xdotool mouseup 1
sleep 0.5
save_project "$project" || fail "Ctrl+S did not save after the drag"
after=$(offset_y)
[ "$after" != "$before" ] || fail "the drag left visual_offset_y at $before"
quit_program "after the slice drag"
echo "ok"
