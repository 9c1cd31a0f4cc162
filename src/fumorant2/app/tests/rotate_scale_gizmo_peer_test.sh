#!/usr/bin/env bash
# The rotate and scale gizmos from outside, on the default project written by its tool and
# opened from the command line paused:
# - with the volume Emitter active, W shows its rotate gizmo: bluish pixels either side of
#   its centre, the near half of the z ring seen as a flat ellipse. A press on it left of
#   the centre, a move 40 pixels right and a release, then Ctrl+S: the saved
#   Emitter's `rotation` turned about z alone;
# - with Shape's box clicked, Q shows its move gizmo's dot, E its scale gizmo. A press 10
#   pixels right of its centre, a move 20 pixels further right and a release, then Ctrl+S: `sphere_radius`
#   grew about three times;
# - W, then ten seconds without input, then Ctrl+S: no saved parameter changed.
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
source "$here/gizmo_session.sh"
pixels() { /usr/bin/python3 "$here/viewport_pixels.py" "$@"; }

project="$work/p.fumo"
# The saved value of parameter $2 of the node labelled $1.
parameter() {
  "$print_parameters" "$project" | awk -F '\t' -v n="$1" -v p="$2" '$1 == "param" && $2 == n && $3 == p { print $4 }'
}

printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
"$make_project" "$project"
rotation_before=$(parameter 'Emitter: Volume' rotation)
radius_before=$(parameter 'Shape: Primitive' sphere_radius)
[ -n "$rotation_before" ] && [ -n "$radius_before" ] ||
  fail "the default project lacks a value: rotation '$rotation_before', sphere_radius '$radius_before'"

open_gizmo_project "$project"
rest() { xdotool mousemove $((cx0 + 10)) $((cy1 - 10)); }

# A click on a box's title, right of its icon; then the pointer rests on empty canvas.
select_box() {
  xdotool mousemove $(($1 + 30)) $((row_y0 + 5))
  sleep 1
  xdotool click 1
  sleep 0.3
  rest
}

still_viewport "$work/no-gizmo.png"
select_box "$emitter_x0"
find_dot "$work/no-gizmo.png" "$work/move.png" "after selecting the Emitter"

press w
ring=none
for _ in $(seq 30); do
  still_viewport "$work/rotate.png"
  ring=$(gizmo ring "$work/no-gizmo.png" "$work/rotate.png" "$dot_x" "$dot_y" 250)
  [ "$ring" != none ] && break
done
[ "$ring" != none ] || fail "W shows no bluish ring around the Emitter's centre ($dot_x, $dot_y)"
read -r ring_x ring_y <<< "$ring"
drag_right "$ring_x" "$ring_y" 40 8
save_project "$project" || fail "Ctrl+S did not save after the rotate drag"
read -r rx ry rz <<< "$(parameter 'Emitter: Volume' rotation)"
read -r bx by bz <<< "$rotation_before"
awk -v bx="$bx" -v by="$by" -v bz="$bz" -v rx="$rx" -v ry="$ry" -v rz="$rz" 'BEGIN {
  exit !((rz - bz) ^ 2 > 1 && rx == bx && ry == by) }' ||
  fail "the z ring's drag from ($ring_x, $ring_y) turned the Emitter from ($bx, $by, $bz) to ($rx, $ry, $rz)"

# The Shape's centre, from its move gizmo's dot.
rest
select_box "$shape_x0"
press q
find_dot "$work/no-gizmo.png" "$work/shape.png" "after selecting Shape"
press e
still_viewport "$work/scale.png"
drag_right $((dot_x + 10)) "$dot_y" 20 4
save_project "$project" || fail "Ctrl+S did not save after the scale drag"
radius=$(parameter 'Shape: Primitive' sphere_radius)
awk -v a="$radius_before" -v b="$radius" 'BEGIN { exit !(b >= 2.55 * a && b <= 3.45 * a) }' ||
  fail "the scale drag took sphere_radius from $radius_before to $radius, not about three times"

rest
press w
sleep 10
"$print_parameters" "$project" > "$work/before-idle.txt"
save_project "$project" || fail "Ctrl+S did not save after the idle rotate frames"
"$print_parameters" "$project" > "$work/after-idle.txt"
diff "$work/before-idle.txt" "$work/after-idle.txt" > "$work/idle.diff" ||
  fail "idle rotate frames changed parameters: $(head -5 "$work/idle.diff")"
quit_program "after the idle rotate frames"
echo "ok"
