#!/usr/bin/env bash
# The light gizmos from outside, on the default project written by its tool and opened
# from the command line paused, with the transform gizmos hidden by Shift+Q over the
# viewport:
# - a click on the Directional light's box in the graph panel draws its gizmo: at least 50
#   viewport pixels change to a hue within 15° of the light yellow (255, 211, 112);
# - a click on the volume Emitter's box, a node with no gizmo of its own, takes them away
#   again.
# Screenshots are taken with xwd, converted by ImageMagick and read by Pillow.
# Arguments: the program and the tool that writes the default project.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
source "$here/graph_panel_session.sh"
source "$here/gizmo_session.sh"
pixels() { /usr/bin/python3 "$here/viewport_pixels.py" "$@"; }

project="$work/p.fumo"
printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
"$make_project" "$project"

open_gizmo_project "$project"

# In the default project the Directional light's box lies 350 graph units right of the
# Emitter's and 550 below it.
light_x=$(awk -v x="$emitter_x0" -v z="$zoom" 'BEGIN { printf "%d", x + 350 * z }')
light_y=$(awk -v y="$row_y0" -v z="$zoom" 'BEGIN { printf "%d", y + 550 * z }')
printf '%s\n' "$boxes" | awk -v x="$light_x" -v y="$light_y" '
  ($1 - x) ^ 2 <= 4 && ($2 - y) ^ 2 <= 4 { found = 1 } END { exit !found }' ||
  fail "no box at ($light_x, $light_y) for the Directional light: '$boxes'"

# Over the viewport, Shift+Q hides the transform gizmos: the light's own gizmo shows alone.
xdotool mousemove $(((vx0 + vx1) / 2)) $(((vy0 + vy1) / 2))
sleep 1
press shift+q
rest_at $((cx0 + 10)) $((cy1 - 10))
sleep 2
dump_screen "$work/before.png"

# Light-yellow pixels the viewport gained since before.png, polled until `test` holds.
yellow() {
  gizmo hue "$work/before.png" "$1" "$vx0" "$vy0" "$vx1" "$vy1" 255 211 112 15 |
    cut -d' ' -f1
}
wait_for_yellow() {
  local n=
  for _ in $(seq 60); do
    dump_screen "$work/now.png"
    n=$(yellow "$work/now.png")
    awk -v n="$n" "BEGIN { exit !(n $1) }" && return 0
    sleep 0.5
  done
  fail "$2: $n light-yellow pixels changed"
}

click_at $((light_x + 30)) $((light_y + 5))
rest_at $((cx0 + 10)) $((cy1 - 10))
wait_for_yellow ">= 50" "the Directional light's gizmo does not show"
click_at $((emitter_x0 + 30)) $((row_y0 + 5))
rest_at $((cx0 + 10)) $((cy1 - 10))
wait_for_yellow "< 20" "the Directional light's gizmo stays after selecting the Emitter"
quit_program "after the light gizmo"
echo "ok"
