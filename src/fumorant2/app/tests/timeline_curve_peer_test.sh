#!/usr/bin/env bash
# A key added on a curve of the timeline's curve view from outside: a project whose
# Emitter has its "Smoke rate" on the timeline with Linear keys (0 s, 0.2) and (2 s, 0.8)
# (written by its tool), opened with "snap_keys_to_frame" on, driven with xdotool and read
# back from the saved file through the program's own loader:
# - "`" turns the curve view on and a click on the lane's eye shows the curve;
# - a Shift+click near the curve's pixel at 1 s and Ctrl+S give a key at 1 s whose value is
#   the curve's there, 0.5, whatever the few pixels between the mouse and the line.
# Arguments: the program, the tool that writes the project, the tool that prints its keys.
set -euo pipefail
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/timeline_session.sh"
open_keyed_project "$2" "$3" timeline-linear "0.000000000 2.000000000 "

# The lane area's mouse time is a whole time one pixel right of the row's x of it.
x=$(( $(lane_x 100) + 1 ))
xdotool mousemove "$(lane_x 300)" "$((row_y + 60))"
sleep 0.5
xdotool click 1
sleep 0.5
press grave
sleep 1
# The eye shows while the row is under the mouse; it stands in the list's second cell from
# the right, 20 pixels wide.
xdotool mousemove "$((x0 + 200))" "$row_y"
sleep 0.5
xdotool mousemove "$((x0 + 292))" "$row_y"
sleep 0.5
xdotool click 1
sleep 1

# The curve's pixel in the column of 1 s: the most coloured one below the row.
curve_y=
for _ in $(seq 20); do
  dump_screen "$work/curve.png"
  curve_y=$(/usr/bin/python3 -c '
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("RGB")
x, top, bottom = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
best, at = 60, ""
for y in range(top, min(bottom, img.height)):
    r, g, b = img.getpixel((x, y))
    if max(r, g, b) - min(r, g, b) > best:
        best, at = max(r, g, b) - min(r, g, b), y
print(at)' "$work/curve.png" "$((x + 3))" "$((row_y + 20))" "$((Y + HEIGHT))")
  [ -n "$curve_y" ] && break
  sleep 0.5
done
[ -n "$curve_y" ] || fail "no curve in the column of 1 s"

# Three pixels off the line: the key takes the curve's value, not the mouse's.
xdotool mousemove "$x" "$((curve_y - 3))"
sleep 1
xdotool keydown shift
sleep 0.5
xdotool click 1
sleep 0.5
xdotool keyup shift
sleep 0.5
save "Shift+click on the curve"
[ "$(key_times)" = "0.000000000 1.000000000 2.000000000 " ] || fail "after the Shift+click: $(key_times)"
value=$(keys | awk -F '\t' '$5 == "1.000000000" { print $6 }')
awk -v v="$value" 'BEGIN { d = v - 0.5; exit !(v != "" && d <= 1e-9 && d >= -1e-9) }' ||
  fail "the new key's value: $value"
quit_program "after adding a key on the curve"
echo "timeline curve peer: ok"
