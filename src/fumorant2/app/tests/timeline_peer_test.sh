#!/usr/bin/env bash
# Adding keys in the timeline panel from outside: a project whose Emitter has its "Smoke
# rate" on the timeline with keys at 0 s and 1 s (written by its tool), opened from the
# command line with "snap_keys_to_frame" on, driven with xdotool and read back from the
# saved file through the program's own loader (the tool prints every key):
# - a Shift+click in the lane at the x of 2 s and Ctrl+S give a third key, at exactly 2 s;
# - a double click at the x of 3 s and Ctrl+S give a fourth, at exactly 3 s.
# The lane's place comes from the panel's in the default layout (timeline_session.sh).
# Arguments: the program, the tool that writes the project, the tool that prints its keys.
set -euo pipefail
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/timeline_session.sh"
open_keyed_project "$2" "$3" timeline-keys "0.000000000 1.000000000 "

xdotool mousemove "$(lane_x 200)" "$row_y"
sleep 1
xdotool keydown shift
sleep 0.5
xdotool click 1
sleep 0.5
xdotool keyup shift
sleep 0.5
save "Shift+click"
[ "$(key_times)" = "0.000000000 1.000000000 2.000000000 " ] || fail "after the Shift+click: $(key_times)"

xdotool mousemove "$(lane_x 300)" "$row_y"
sleep 1
xdotool click --repeat 2 --delay 100 1
sleep 0.5
save "double click"
[ "$(key_times)" = "0.000000000 1.000000000 2.000000000 3.000000000 " ] || fail "after the double click: $(key_times)"
quit_program "after adding keys"
echo "timeline peer: ok"
