#!/usr/bin/env bash
# A start without a project, from outside: the program shows the home screen (no 24 px
# status bar at the bottom, the content on the home screen's background); a click on its
# "New Project" button (the accent block at the left) shows the four panels and the status
# bar; Help, then "About...", opens the About window centred in the program's window, and
# its "Close" closes it. Screenshots are taken with xwd and read by Pillow.
# Argument: the program.
set -euo pipefail
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
accent_block() { /usr/bin/python3 "$here/flat_block.py" "$1" 0 120 215 4 16; }
# "home" when the window's bottom rows are the home screen's background, else what is there.
content_kind() {
  /usr/bin/python3 - "$1" "$X" "$Y" "$WIDTH" "$HEIGHT" <<'PY'
import sys
from PIL import Image
png, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
im = Image.open(png).convert("RGB")
column = x + w * 3 // 4
# The status bar's divider line and its body, and the content above, all on Background2.
places = [y + h - 24, y + h - 12, y + h - 40, y + h * 3 // 4]
seen = [im.getpixel((column, p)) for p in places]
print("home" if all(c == (32, 34, 35) for c in seen) else "other: %s" % seen)
PY
}
# The bounding box of the pixels that differ between two screenshots, as "x0 y0 x1 y1".
changed_box() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
box = ImageChops.difference(a, b).getbbox()
print(" ".join(map(str, box)) if box else "none")
PY
}
# The pointer rests a moment before each click: the toolkit takes a press on what the
# pointer hovered over in an earlier frame.
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 1
  xdotool click 1
  sleep 1
}
rest_pointer() { xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 5)); sleep 1; }

printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
start_program
kind=none
for _ in $(seq 120); do
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  dump_screen "$work/home.png"
  kind=$(content_kind "$work/home.png")
  [ "$kind" = home ] && break
  sleep 0.5
done
[ "$kind" = home ] || fail "a start without a project does not show the home screen: $kind"

button=$(accent_block "$work/home.png")
[ "$button" != none ] || fail "no New Project button on the home screen"
read -r bx0 by0 bx1 by1 <<< "$button"
[ "$bx1" -lt $((X + 300)) ] || fail "the accent block at $button is not in the sidebar"
click_at $(((bx0 + bx1) / 2)) $(((by0 + by1) / 2))
rows=
for _ in $(seq 120); do
  dump_screen "$work/panels.png"
  rows=$(/usr/bin/python3 "$here/screen_rows.py" "$work/panels.png" "$X" "$Y" "$WIDTH" "$HEIGHT" 1)
  [ "$rows" = ok ] && break
  sleep 0.5
done
[ "$rows" = ok ] || fail "New Project on the home screen did not show the panels: $rows"

# The Help menu's title follows the home button (68 px in) and the four titles before it,
# each its text's width in Roboto Medium at 12 px and 8 px of padding either side.
help_x=$(/usr/bin/python3 - <<'PY'
from PIL import ImageFont
font = ImageFont.truetype("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf", 12)
x = 68
for title in ("File", "Edit", "Simulation", "Settings"):
    x += round(font.getlength(title)) + 16
print(x + (round(font.getlength("Help")) + 16) // 2)
PY
)
rest_pointer
dump_screen "$work/before.png"
click_at $((X + help_x)) $((Y + 19))
dump_screen "$work/menu.png"
menu=$(changed_box "$work/before.png" "$work/menu.png")
[ "$menu" != none ] || fail "the Help menu did not open"
read -r mx0 my0 mx1 my1 <<< "$menu"
# "About..." is the menu's last item: its middle lies 33 px above the bottom of what
# changed, which ends with the popup's shadow.
click_at $(((mx0 + mx1) / 2)) $((my1 - 33))
rest_pointer
about=none
for _ in $(seq 40); do
  dump_screen "$work/about.png"
  about=$(changed_box "$work/before.png" "$work/about.png")
  [ "$about" != none ] && break
  sleep 0.5
done
[ "$about" != none ] || fail "About... opened nothing"
read -r ax0 ay0 ax1 ay1 <<< "$about"
dx=$(((ax0 + ax1) / 2 - (X + WIDTH / 2)))
dy=$(((ay0 + ay1) / 2 - (Y + HEIGHT / 2)))
[ "${dx#-}" -le 12 ] && [ "${dy#-}" -le 12 ] || fail "the About window at $about is not centred in $X $Y $WIDTH $HEIGHT"

/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).crop(tuple(map(int, sys.argv[3:7]))).save(sys.argv[2])' \
  "$work/about.png" "$work/about_box.png" "$ax0" "$ay0" "$ax1" "$ay1"
close=$(accent_block "$work/about_box.png")
[ -n "$close" ] && [ "$close" != none ] || fail "no Close button in the About window"
read -r cx0 cy0 cx1 cy1 <<< "$close"
click_at $((ax0 + (cx0 + cx1) / 2)) $((ay0 + (cy0 + cy1) / 2))
rest_pointer
closed=no
for _ in $(seq 40); do
  dump_screen "$work/after.png"
  [ "$(changed_box "$work/before.png" "$work/after.png")" = none ] && { closed=yes; break; }
  sleep 0.5
done
[ "$closed" = yes ] || fail "Close left the About window open"

quit_program "after the About window"
echo "home start peer: ok"
