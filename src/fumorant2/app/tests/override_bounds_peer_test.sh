#!/usr/bin/env bash
# A parameter's override cycler and bounds from outside, on the default project written by
# its tool and opened from the command line paused, the volume Emitter chosen with Ctrl+P:
# - a click on the cycler of "Duration of burst" puts it on the timeline, and dragging its
#   slider 100 px right keys the new value at the project's time;
# - a right click on its name, "Set Bounds" and 20 typed as the maximum widen its (soft)
#   bounds;
# - Ctrl+S: the tool that prints a saved project's keys reads one key of the parameter, in
#   lane 0 at time 0, whose value within the bounds is the parameter's saved value, and the
#   bounds override [0, 20].
# The rows are found from the panel's first check box ("Emitter activity", the row above),
# at the places the panel's layout gives them; the windows that open are waited for on
# screenshots (xwd, ImageMagick, Pillow).
# Arguments: the program, the tool that writes the default project, the tool that prints a
# saved project's keys, the tool that prints its node parameters.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
print_keys=$(realpath "$3")
print_parameters=$(realpath "$4")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"

project="$work/p.fumo"
printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
"$make_project" "$project" > /dev/null || fail "could not write the default project"
start_program "$project"
wait_for_rows
palette_pick ctrl+p "Emitter: Volume"

box=
for _ in $(seq 120); do
  dump_screen "$work/screen.png"
  box=$(/usr/bin/python3 "$here/check_boxes.py" "$work/screen.png" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) \
    $((X + WIDTH)) $((Y + HEIGHT)))
  box=${box%%$'\n'*}
  [ -n "$box" ] && break
  sleep 0.5
done
[ -n "$box" ] || fail "the Emitter's parameters did not show"
read -r bx by _ <<< "$box"
# "Duration of burst" is the next row: its cycler 222 px left of the check box, its name
# from 200 px left, its slider from 7 px left to 265 px right.
row=$((by + 30))
step() {
  dump_screen "$work/before.png"
  "$@"
  wait_for_change "$work/before.png" 30 || fail "nothing changed after: $*"
}
step click_at $((bx - 222)) "$row"
drag_slider() {
  xdotool mousemove $((bx + 60)) "$row"
  sleep 0.5
  xdotool mousedown 1
  for i in $(seq 10); do
    xdotool mousemove $((bx + 60 + 10 * i)) "$row"
    sleep 0.2
  done
  sleep 0.5
  xdotool mouseup 1
  xdotool mousemove $((bx - 200)) $((row + 200))
}
step drag_slider
right_click_name() {
  xdotool mousemove $((bx - 150)) "$row"
  sleep 0.5
  xdotool click 3
}
step right_click_name
# The menu opens at the pointer: "Rename", "Copy", "Set Bounds"; the bounds window opens
# where "Set Bounds" was clicked, its maximum field 130 px right and 68 px down.
step click_at $((bx - 110)) $((row + 65))
# The menu closes a frame before the window opens: the picture must hold still for two
# seconds before the field is clicked.
for _ in $(seq 15); do
  cp "$work/changed.png" "$work/before.png"
  sleep 2
  dump_screen "$work/changed.png"
  pictures_differ "$work/before.png" "$work/changed.png" || break
done
# The click on the maximum field and the edit are made again while the screen does not
# answer the click or the saved bounds do not show the edit: on a loaded machine either
# can be lost.
burst_bounds() {
  "$print_keys" "$project" | awk -F '\t' '$1 == "bounds" && $3 == "Duration of burst" { print $4, $5 }'
}
bounds=
for _ in 1 2 3 4; do
  hover_click $((bx + 20)) $((row + 135))
  wait_for_change "$work/hovered.png" 10 || continue
  press ctrl+a
  xdotool type --delay 120 20
  press Return
  sleep 1
  for _ in $(seq 6); do
    save_project "$project" || fail "Ctrl+S did not save"
    bounds=$(burst_bounds)
    [ "$bounds" = "0 20" ] && break 2
    sleep 0.5
  done
done
[ "$bounds" = "0 20" ] || fail "the bounds override of Duration of burst: '$bounds'"
keys=$("$print_keys" "$project" | awk -F '\t' '$1 == "key" && $3 == "Duration of burst"')
[ "$(echo "$keys" | grep -c .)" -eq 1 ] || fail "the keys of Duration of burst: '$keys'"
read -r lane time value <<< "$(echo "$keys" | cut -f 4,5,6)"
[ "$lane" = 0 ] || fail "the key is in lane $lane"
awk -v t="$time" 'BEGIN { exit !(t == 0) }' || fail "the key is at $time, not the project's time 0"
saved=$("$print_parameters" "$project" | awk -F '\t' '$2 == "Emitter: Volume" && $3 == "burst_duration" { print $4 }')
awk -v k="$value" -v v="$saved" 'BEGIN { exit !(k > 0 && (k * 20 - v) ^ 2 < 1e-4) }' ||
  fail "the key's value $value within [0, 20] is not the saved $saved"
quit_program "after setting the bounds"
echo "ok"
