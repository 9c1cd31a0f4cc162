#!/usr/bin/env bash
# Adding keys in the timeline panel from outside: a project whose Emitter has its "Smoke
# rate" on the timeline with keys at 0 s and 1 s (written by its tool), opened from the
# command line with "snap_keys_to_frame" on, driven with xdotool and read back from the
# saved file through the program's own loader (the tool prints every key):
# - a Shift+click in the lane at the x of 2 s and Ctrl+S give a third key, at exactly 2 s;
# - a double click at the x of 3 s and Ctrl+S give a fourth, at exactly 3 s.
# The lane's place comes from the panel's in the default layout: the timeline is the
# bottom-left panel, time 0 stands 330 + 8 pixels right of its left edge, 140 pixels per
# second, and the first parameter row lies under the toolbar and the node's header.
# Arguments: the program, the tool that writes the project, the tool that prints its keys.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
print_keys=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"

project="$work/p.fumo"
keys() { "$print_keys" "$project" | grep 'Smoke rate'; }
key_times() { keys | awk -F '\t' '{ print $5 }' | tr '\n' ' '; }
save() { save_project "$project" || fail "Ctrl+S did not save ($1)"; }

printf '[General]\nplay_on_load = false\n[Timeline]\nsnap_keys_to_frame = true\n' > "$work/config.ini"
"$make_project" "$project" timeline-keys
[ "$(key_times)" = "0.000000000 1.000000000 " ] || fail "the tool's keys: $(key_times)"
start_program "$project"

# The timeline's header band: the lowest, then leftmost, of the section headers.
band=
for _ in $(seq 120); do
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  dump_screen "$work/screen.png"
  band=$(/usr/bin/python3 "$here/panel_headers.py" bands "$work/screen.png" "$X" "$Y" "$WIDTH" "$HEIGHT" |
    sort -k2,2nr -k1,1n | head -n 1)
  [ -n "$band" ] && [ "$(echo "$band" | awk '{ print $2 }')" -gt $((Y + HEIGHT / 2)) ] && break
  band=
  sleep 0.5
done
[ -n "$band" ] || fail "no header band in the lower half"
read -r x0 _ _ y1 <<< "$band"
lane_x() { echo $((x0 + 338 + 140 * $1)); }
row_y=$((y1 + 126))

xdotool mousemove "$(lane_x 2)" "$row_y"
sleep 1
xdotool keydown shift
sleep 0.5
xdotool click 1
sleep 0.5
xdotool keyup shift
sleep 0.5
save "Shift+click"
[ "$(key_times)" = "0.000000000 1.000000000 2.000000000 " ] || fail "after the Shift+click: $(key_times)"

xdotool mousemove "$(lane_x 3)" "$row_y"
sleep 1
xdotool click --repeat 2 --delay 100 1
sleep 0.5
save "double click"
[ "$(key_times)" = "0.000000000 1.000000000 2.000000000 3.000000000 " ] || fail "after the double click: $(key_times)"
quit_program "after adding keys"
echo "timeline peer: ok"
