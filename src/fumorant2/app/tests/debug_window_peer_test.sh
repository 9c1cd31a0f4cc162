#!/usr/bin/env bash
# The debug window of the running program, checked from outside with xdotool on the
# default project, with the configuration's debug key set and F9 bound to "toggle-debug":
# - F9 shows the window in the right part of the main window (screenshots);
# - a click on its first header opens the "UI" section; after Ctrl+Q ".debug_ui" beside
#   config.ini holds 1 in its first byte, and the next start shows that section open;
# - the viewport area's "Debug" tab shows a slice of the simulation that is not uniform.
# Argument: the program.
set -euo pipefail
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
headers() { /usr/bin/python3 "$here/panel_headers.py" "$@"; }
area() { /usr/bin/python3 "$here/viewport_area_pixels.py" "$@"; }
# The number of colours in the box "x0 y0 x1 y1" of a PNG.
colours() {
  /usr/bin/python3 -c 'import sys; from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB").crop(tuple(map(int, sys.argv[2:6])))
print(len(im.getcolors(1 << 24)))' "$@"
}
menu_row=38  # the title and menu row, at UI scale 1
header=30    # a debug section's header
spell=2      # a press counts only on a widget the pointer hovered in an earlier frame

# Presses F9 until the window's right fifth changes against the screenshot $1; leaves the
# changed box in $box.
show_debug_window() {
  local x0=$((X + WIDTH * 4 / 5)) y0=$((Y + menu_row))
  for _ in $(seq 20); do
    press F9
    sleep "$spell"
    dump_screen "$work/shown.png"
    box=$(area diffbox "$1" "$work/shown.png" "$x0" "$y0" $((X + WIDTH)) $((Y + HEIGHT)))
    [ "$box" != none ] && return 0
  done
  fail "F9 shows nothing at the right"
}

printf '[General]\nplay_on_load = false\ndebug = true\n[Shortcuts]\nf9 = toggle-debug\n' > "$work/config.ini"
start_program "$(default_project)"
wait_for_rows
dump_screen "$work/before.png"
show_debug_window "$work/before.png"
cp "$work/shown.png" "$work/closed.png"
xdotool mousemove $((X + WIDTH * 9 / 10)) $((Y + menu_row + header / 2))
sleep "$spell"
xdotool click 1
sleep "$spell"
quit_program "after opening the UI section"
[ -f "$work/.debug_ui" ] || fail "no .debug_ui beside config.ini"
[ "$(stat -c %s "$work/.debug_ui")" -eq 64 ] || fail ".debug_ui is not 64 bytes"
[ "$(od -An -tu1 -N1 "$work/.debug_ui" | tr -d ' ')" = 1 ] || fail ".debug_ui does not hold the UI section open"

# Playing, so that the velocity the Debug tab shows is not uniform.
sed -i 's/^play_on_load = false$/play_on_load = true/' "$work/config.ini"
start_program "$(default_project)"
wait_for_rows
dump_screen "$work/before.png"
show_debug_window "$work/before.png"
# Open, the UI section's rows stand where the next header stood while it was closed.
rows_box="$((X + WIDTH * 4 / 5)) $((Y + menu_row + header)) $((X + WIDTH)) $((Y + menu_row + 3 * header))"
[ "$(area diffbox "$work/closed.png" "$work/shown.png" $rows_box)" != none ] ||
  fail "the UI section is not open after the restart"

# The viewport's header band is the first on the left; its tabs follow the drag handle,
# sized by their texts, in 200 px. Clicked from the right, the first place that selects a
# tab (its columns take the panel's background) is the last tab, "Debug".
bands=$(headers bands "$work/shown.png" "$X" "$Y" "$WIDTH" "$HEIGHT")
read -r vx0 vy0 vx1 vy1 <<< "$(printf '%s\n' "$bands" | sort -n -k1,1 -k2,2 | head -n 1)"
[ -n "${vy1:-}" ] || fail "no viewport header band"
selected() {
  /usr/bin/python3 -c 'import sys; from PIL import Image
p = Image.open(sys.argv[1]).convert("RGB").getpixel((int(sys.argv[2]), int(sys.argv[3])))
print("yes" if all(abs(a - b) <= 3 for a, b in zip(p, (37, 40, 41))) else "no")' "$@"
}
tab=
for dx in $(seq 214 -8 120); do
  xdotool mousemove $((vx0 + dx)) $((vy0 + 12))
  sleep "$spell"
  xdotool click 1
  sleep "$spell"
  dump_screen "$work/tabs.png"
  if [ "$(selected "$work/tabs.png" $((vx0 + dx)) $((vy0 + 2)))" = yes ]; then tab=$dx; break; fi
done
[ -n "$tab" ] || fail "no tab of the viewport could be selected"
xdotool mousemove $((vx0 + 5)) $((vy1 + 5))
cx=$(((vx0 + vx1) / 2))
# The view runs down to the next band of the same left edge, the timeline's.
read -r _ ty0 _ _ <<< "$(printf '%s\n' "$bands" | awk -v l="$vx0" '$1 == l' | sort -n -k2,2 | tail -n 1)"
cy=$(((vy1 + ty0) / 2))
slice=
n=0
for _ in $(seq 120); do
  dump_screen "$work/debug_tab.png"
  n=$(colours "$work/debug_tab.png" $((vx0 + 30)) $((cy - 100)) "$cx" $((cy + 100)))
  if [ "$n" -gt 4 ]; then slice=yes; break; fi
  sleep 0.5
done
[ -n "$slice" ] || fail "the Debug tab shows a uniform picture ($n colours)"
quit_program "the Debug tab"
echo "ok"
