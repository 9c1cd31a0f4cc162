#!/usr/bin/env bash
# The move gizmo from outside, on the default project written by its tool and opened from
# the command line paused:
# - a click on the volume Emitter's box in the graph panel makes it the active node; the
#   viewport then differs from before only around its gizmo: the white centre dot with
#   red, green and blue axes about it;
# - a press on the dot, a move 80 pixels right in 8 steps and a release, then Ctrl+S: the
#   saved Emitter's `position` changed, Shape's and the Simulation's did not, and the dot
#   shows 80 ± 8 pixels further right;
# - Ctrl+Z, then Ctrl+S, saves the Emitter's original position again;
# - with the Emitter clicked again (the undo took the selection back too), the pointer on
#   the red head of the x axis turns it white; a press there, a move 60
#   pixels right and a release, then Ctrl+S: the Emitter moved along x alone.
# Screenshots are taken with xwd, converted by ImageMagick and read by Pillow.
# Arguments: the program, the tool that writes the default project, the tool that prints a
# saved project's node parameters.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
print_parameters=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
source "$here/graph_panel_session.sh"
pixels() { /usr/bin/python3 "$here/viewport_pixels.py" "$@"; }
source "$here/gizmo_session.sh"

project="$work/p.fumo"
# The saved `position` of the node labelled $1.
position() {
  "$print_parameters" "$project" | awk -F '\t' -v n="$1" '$1 == "param" && $2 == n && $3 == "position" { print $4 }'
}

printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
"$make_project" "$project"
emitter_before=$(position 'Emitter: Volume')
shape_before=$(position 'Shape: Primitive')
simulation_before=$(position 'Simulation')
[ -n "$emitter_before" ] && [ -n "$shape_before" ] && [ -n "$simulation_before" ] ||
  fail "the default project lacks a position: '$emitter_before' '$shape_before' '$simulation_before'"

open_gizmo_project "$project"
rest() { xdotool mousemove $((cx0 + 10)) $((cy1 - 10)); }

# A click on the box's title, right of its icon; then the pointer rests on empty canvas.
select_emitter() {
  xdotool mousemove $((emitter_x0 + 30)) $((row_y0 + 5))
  sleep 1
  xdotool click 1
  sleep 0.3
  rest
}

still_viewport "$work/no-gizmo.png"
select_emitter
find_dot "$work/no-gizmo.png" "$work/gizmo.png" "after selecting the Emitter"
# The mode buttons at the viewport's top left light up too: the picture is compared right
# of them.
read -r ex0 ey0 ex1 ey1 <<< "$(gizmo extent "$work/no-gizmo.png" "$work/gizmo.png" $((vx0 + 100)) "$vy0" "$vx1" "$vy1")"
[ $((dot_x - ex0)) -le 250 ] && [ $((ex1 - dot_x)) -le 250 ] && [ $((dot_y - ey0)) -le 250 ] &&
  [ $((ey1 - dot_y)) -le 250 ] || fail "the viewport changed beyond the gizmo at ($dot_x, $dot_y): $ex0 $ey0 $ex1 $ey1"
read -r _ red_x red_y _ green _ blue <<< "$(gizmo colours "$work/gizmo.png" "$dot_x" "$dot_y" 250)"
[ "$red_x" != none ] && [ "$green" = yes ] && [ "$blue" = yes ] ||
  fail "the gizmo lacks an axis colour: red at $red_x $red_y, green $green, blue $blue"

drag_right "$dot_x" "$dot_y" 80 8
save_project "$project" || fail "Ctrl+S did not save after the drag"
[ "$(position 'Emitter: Volume')" != "$emitter_before" ] || fail "the drag left the Emitter at $emitter_before"
[ "$(position 'Shape: Primitive')" = "$shape_before" ] || fail "the drag moved Shape: $(position 'Shape: Primitive')"
[ "$(position 'Simulation')" = "$simulation_before" ] || fail "the drag moved the Simulation: $(position 'Simulation')"
rest
old_x=$dot_x
old_y=$dot_y
find_dot "$work/no-gizmo.png" "$work/moved.png" "after the drag"
[ $((dot_x - old_x)) -ge 72 ] && [ $((dot_x - old_x)) -le 88 ] && [ $((dot_y - old_y)) -ge -8 ] &&
  [ $((dot_y - old_y)) -le 8 ] || fail "the dot went from ($old_x, $old_y) to ($dot_x, $dot_y), not 80 pixels right"

press ctrl+z
sleep 1
save_project "$project" || fail "Ctrl+S did not save after Ctrl+Z"
[ "$(position 'Emitter: Volume')" = "$emitter_before" ] ||
  fail "after Ctrl+Z the Emitter lies at $(position 'Emitter: Volume'), not $emitter_before"

# The undo takes the selection back too: the Emitter is clicked again. The x axis's head,
# back where it was, turns white under the pointer.
select_emitter
find_dot "$work/no-gizmo.png" "$work/undone.png" "after Ctrl+Z"
read -r _ red_x red_y _ <<< "$(gizmo colours "$work/undone.png" "$dot_x" "$dot_y" 250)"
[ "$red_x" != none ] || fail "after Ctrl+Z the x axis shows no red"
xdotool mousemove "$red_x" "$red_y"
white=no
for _ in $(seq 20); do
  sleep 1
  dump_screen "$work/hover.png"
  white=$(gizmo white "$work/hover.png" "$red_x" "$red_y")
  [ "$white" = yes ] && break
done
[ "$white" = yes ] || fail "the x head at ($red_x, $red_y) does not turn white under the pointer"
drag_right "$red_x" "$red_y" 60 6
save_project "$project" || fail "Ctrl+S did not save after the drag of the x head"
read -r bx by bz <<< "$emitter_before"
read -r ax ay az <<< "$(position 'Emitter: Volume')"
awk -v bx="$bx" -v by="$by" -v bz="$bz" -v ax="$ax" -v ay="$ay" -v az="$az" 'BEGIN {
  exit !(ax != bx && (ay - by) ^ 2 <= 1e-8 && (az - bz) ^ 2 <= 1e-8) }' ||
  fail "the x head's drag took the Emitter from ($bx, $by, $bz) to ($ax, $ay, $az)"
quit_program "after dragging the x head"
echo "ok"
