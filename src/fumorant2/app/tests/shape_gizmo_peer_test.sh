#!/usr/bin/env bash
# The emission shape gizmo and the domain's bounding box from outside, on the default
# project (its Shape, a sphere, feeds the Particles Emitter) opened from the command line
# paused, with the transform gizmos hidden (Shift+Q):
# - a click on Shape's box in the graph panel turns at least 100 viewport pixels to the
#   hue of the shape gizmo's green (89, 255, 200), within 15 degrees;
# - B adds at least 20 viewport pixels within 12 of the brackets' pink (226, 113, 194);
#   B again takes them away.
# Screenshots are taken with xwd, converted by ImageMagick and read by Pillow.
# Arguments: the program, the tool that writes the default project.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
source "$here/graph_panel_session.sh"
source "$here/gizmo_session.sh"

project="$work/p.fumo"
printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
"$make_project" "$project"

open_gizmo_project "$project"
rest() { xdotool mousemove $((cx0 + 10)) $((cy1 - 10)); }
pink() { gizmo near "$1" "$2" $rect 226 113 194; }

press shift+q
sleep 1
still_viewport "$work/none.png"
xdotool mousemove $((shape_x0 + 30)) $((row_y0 + 5))
sleep 1
xdotool click 1
sleep 0.3
rest

found="0 none"
for _ in $(seq 30); do
  still_viewport "$work/shape.png"
  found=$(gizmo hue "$work/none.png" "$work/shape.png" $rect 89 255 200 15)
  [ "${found%% *}" -ge 100 ] && break
done
[ "${found%% *}" -ge 100 ] || fail "only '$found' pixels of the shape gizmo's green show"

press b
count=0
for _ in $(seq 30); do
  still_viewport "$work/box.png"
  count=$(pink "$work/shape.png" "$work/box.png")
  [ "$count" -ge 20 ] && break
done
[ "$count" -ge 20 ] || fail "B shows only $count pixels of the bounding box's pink"
shown=$count

press b
for _ in $(seq 30); do
  still_viewport "$work/off.png"
  count=$(pink "$work/shape.png" "$work/off.png")
  [ "$count" -lt 20 ] && break
done
[ "$count" -lt 20 ] || fail "B again leaves $count pixels of the bounding box's pink"
quit_program "after the bounding box"
echo "ok: ${found%% *} green pixels, $shown pink"
