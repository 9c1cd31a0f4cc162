#!/usr/bin/env bash
# Keys copied, pasted and dragged in the timeline panel from outside: a project whose
# Emitter has its "Smoke rate" on the timeline with keys at 1.0 s and 1.5 s (written by its
# tool), opened with "snap_keys_to_frame" on, driven with xdotool and read back from the
# saved file through the program's own loader and from xclip:
# - a click on the first key, a Ctrl+click on the second and Ctrl+C put the typed key
#   payload on the system clipboard (its marker is what xclip reads);
# - Ctrl+V with the mouse at the lane's x of 3 s and Ctrl+S give keys at 1.0, 1.5, 3.0 and
#   3.5 s;
# - a press on the 3.5 s key (the pasted pair stays selected), 70 pixels to the right and
#   Ctrl+S move the pair to 3.5 and 4.0 s.
# Arguments: the program, the tool that writes the project, the tool that prints its keys.
set -euo pipefail
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/timeline_session.sh"
open_keyed_project "$2" "$3" timeline-pair "1.000000000 1.500000000 "

# Keys stand one pixel right of their time; the lane area's mouse time is 3 s exactly one
# pixel right of the row's x of 3 s.
xdotool mousemove "$(( $(lane_x 100) + 1 ))" "$row_y"
sleep 1
xdotool click 1
sleep 0.5
xdotool mousemove "$(( $(lane_x 150) + 1 ))" "$row_y"
sleep 1
xdotool keydown ctrl
sleep 0.3
xdotool click 1
sleep 0.3
xdotool keyup ctrl
sleep 0.5
# As with Ctrl+S, the first key the window gets may be lost before it has the keyboard
# focus; copying again changes nothing, so Ctrl+C is sent until the clipboard has the keys.
marker=
for _ in $(seq 40); do
  press ctrl+c
  sleep 0.5
  marker=$(xclip -selection clipboard -o 2>/dev/null | head -c 16) || true
  [ "$marker" = NVK681I9ZQZRTZQX ] && break
done
[ "$marker" = NVK681I9ZQZRTZQX ] || fail "the clipboard after Ctrl+C: '$marker'"

xdotool mousemove "$(( $(lane_x 300) + 1 ))" "$row_y"
sleep 1
press ctrl+v
sleep 0.5
save "paste"
[ "$(key_times)" = "1.000000000 1.500000000 3.000000000 3.500000000 " ] || fail "after Ctrl+V: $(key_times)"

# The first few pixels only end the drag protection; the keys follow from there on.
from=$(( $(lane_x 350) + 1 ))
xdotool mousemove "$from" "$row_y"
sleep 1
xdotool mousedown 1
sleep 0.5
xdotool mousemove "$((from + 7))" "$row_y"
sleep 0.5
xdotool mousemove "$((from + 77))" "$row_y"
sleep 0.5
xdotool mouseup 1
sleep 0.5
save "drag"
[ "$(key_times)" = "1.000000000 1.500000000 3.500000000 4.000000000 " ] || fail "after the drag: $(key_times)"
quit_program "after the clipboard"
echo "timeline clipboard peer: ok"
