#!/usr/bin/env bash
# The Preferences window from outside, on the default project written by its tool:
# - Ctrl+, opens it centred in the program's window (the screen changes only inside the
#   700 x 500 rectangle there);
# - "Flipped" chosen under "UI Layout", 5 typed into "FPS Limit" with Return, and F7
#   pressed after the "add" button of "Toggle Viewport Stats" on the Shortcuts page; after
#   Ctrl+Q, config.ini holds the Flipped text in the current layout slot, a frame_limit of
#   20 and F7 bound to toggle-viewport-stats;
# - started again with that file, F7 shows the viewport's stats window (the screen
#   changes) and the stats setting is saved on.
# Rows are reached by typing into the title bar's search box, so that the wanted row is
# the page's first; the places follow the window's layout at UI scale 1. Screenshots are
# taken with xwd and read by Pillow.
# Arguments: the program, the tool that writes the default project.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"

flipped='BAAAAAAACAmgOQLHafr8AwcGADgCCgUAOAEODQA4Ak3mDkYDfy09/AMDAno4AWydUIwDDxAAOAIAAAAAAAAAAAAAbJ1QjAPHafr8A38tPfwDTeYORgM='
project="$work/p.fumo"
printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
"$make_project" "$project"
cd "$work"
start_program "$project"
wait_for_rows
sleep 2

type_text() {
  xdotool type --delay 60 "$1"
  sleep 0.6
}
# The bounding box of the pixels that differ between two screenshots, as "x0 y0 x1 y1",
# within the region x0 y0 x1 y1 when one is given (then relative to it).
changed_box() {
  /usr/bin/python3 - "$@" <<'PY'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
if len(sys.argv) > 3:
    region = tuple(map(int, sys.argv[3:7]))
    a, b = a.crop(region), b.crop(region)
box = ImageChops.difference(a, b).getbbox()
print(" ".join(map(str, box)) if box else "none")
PY
}

xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5))
sleep 1
dump_screen "$work/before.png"
press ctrl+comma
box=none
for _ in $(seq 40); do
  sleep 0.25
  dump_screen "$work/prefs.png"
  box=$(changed_box "$work/before.png" "$work/prefs.png")
  [ "$box" != none ] && break
done
[ "$box" != none ] || fail "Ctrl+, changed nothing on the screen"
sleep 1
dump_screen "$work/prefs.png"
read -r bx0 by0 bx1 by1 <<< "$(changed_box "$work/before.png" "$work/prefs.png")"
# The window, its shadow aside, centred in the program's window.
px=$((X + (WIDTH - 700) / 2)) py=$((Y + (HEIGHT - 500) / 2))
for v in "$((bx0 - px))" "$((by0 - py))" "$((px + 700 - bx1))" "$((py + 500 - by1))"; do
  [ "${v#-}" -le 24 ] || fail "the window is not centred: changed $bx0 $by0 $bx1 $by1, expected $px $py 700x500"
done

# At UI scale 1: a 32-pixel title bar, the window's content inset by 24, the sections in a
# 160-pixel column (27-pixel entries inset by 8), the page's rows (22 high, 8 apart) in a
# panel inset by 8; the Shortcuts page's rows (26 high) run from the panel's top, their
# "add" button the first of three 22-pixel buttons at the right. The search box sits in
# the title bar, 32 pixels from the window's right edge.
search_box() {
  hover_click $((px + 700 - 32 - 85)) $((py + 16))
  sleep 0.6
  xdotool key ctrl+a BackSpace
  type_text "$1"
}
section() { click_at $((px + 100)) $((py + 56 + 8 + $2 * 27 + 13)); }
first_row_y=$((py + 56 + 8 + 11))
widget_x=$((px + 24 + 160 + 8 + 220 + 60))

search_box "ui layout"
click_at "$widget_x" "$first_row_y"
dump_screen "$work/layout_popup.png"
click_at "$widget_x" $((first_row_y + 11 + 2 * 26 + 13))   # the popup's third item, Flipped
sleep 2   # the panels are rebuilt in the new places; a click before that is lost on a slow machine
search_box "fps"
hover_click "$widget_x" "$first_row_y"
sleep 0.6
xdotool key ctrl+a
type_text 5
xdotool key Return
sleep 0.5
section Shortcuts 2
search_box "viewport stats"
dump_screen "$work/shortcuts.png"
# "add" opens the capture window in the middle of the program's window, over the page's
# empty body; on a loaded machine a click can land in the frame that still moves the
# mouse there, so it is tried again until that window shows.
captured=
dump_screen "$work/before_add.png"
for _ in 1 2 3; do
  click_at $((px + 700 - 24 - 8 - 66 + 11)) $((py + 56 + 13))
  for _ in $(seq 20); do
    dump_screen "$work/after_add.png"
    [ "$(changed_box "$work/before_add.png" "$work/after_add.png" $((X + WIDTH / 2 - 60)) $((Y + HEIGHT / 2 - 20)) \
         $((X + WIDTH / 2 + 60)) $((Y + HEIGHT / 2 + 20)))" != none ] && captured=1 && break
    sleep 0.5
  done
  [ -n "$captured" ] && break
done
[ -n "$captured" ] || fail "the add button did not open the capture window"
press F7
sleep 0.5
dump_screen "$work/edited.png"
quit_program "after editing the preferences"

config="$work/config.ini"
grep -qxF "layout0 = $flipped" "$config" || grep -qxF "layout0 = \"$flipped\"" "$config" ||
  fail "no Flipped layout in slot 0: $(grep layout0 "$config")"
grep -qx 'frame_limit = 20\(\.0*\)\?' "$config" || fail "frame_limit: $(grep frame_limit "$config")"
grep -qix 'f7 = toggle-viewport-stats' "$config" || fail "F7 is not bound: $(grep -i '^f7' "$config")"

start_program "$project"
wait_for_rows 1 left   # the Flipped layout, kept
sleep 2
xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5))
sleep 1
dump_screen "$work/restart.png"
press F7
shown=
for _ in $(seq 40); do
  sleep 0.25
  dump_screen "$work/stats.png"
  [ "$(changed_box "$work/restart.png" "$work/stats.png")" != none ] && shown=1 && break
done
[ -n "$shown" ] || fail "F7 changed nothing after the restart"
quit_program "after F7"
grep -qx 'show_viewport_stats = true' "$config" || fail "F7 did not switch the stats on"
echo "preferences peer: ok"
