#!/usr/bin/env bash
# The parameters panel and the palettes from outside, on the small export project written
# by its tool, opened paused:
# - Ctrl+P, "Render", Return: the parameters panel, an empty notice before, shows the
#   Render node;
# - its header's "more" button, then "Reset Node", Ctrl+S: the tool that prints a saved
#   project reads the Render node's parameters as the default project's Render node has
#   them (the export project changed two of them);
# - Ctrl+Return, "unlit", Return, Ctrl+Q: config.ini holds `unlit = true`.
# Widgets are found on screenshots (xwd, ImageMagick, Pillow): the panel's header band below
# the graph panel's canvas as the graph peers find it, the menu as what changed below the pressed button.
# Arguments: the program, the tool that writes the export project, the tool that writes
# the default project, the tool that prints a saved project's node parameters.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
make_default=$(realpath "$3")
print_parameters=$(realpath "$4")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
source "$here/graph_panel_session.sh"

project="$work/p.fumo"
printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
"$make_project" "$project" all || fail "could not write the export project"
"$make_default" "$work/default.fumo" > /dev/null || fail "could not write the default project"
render_parameters() { "$print_parameters" "$1" | awk -F '\t' '$2 == "Render"'; }
render_parameters "$work/default.fumo" > "$work/defaults"
[ -s "$work/defaults" ] || fail "the default project has no Render node"
render_parameters "$project" | cmp -s - "$work/defaults" && fail "the export project's Render node is at its defaults"
start_program "$project"
wait_for_rows

# The parameters panel's header band lies under the graph panel's canvas.
find_canvas
px0=$cx0 px1=$cx1 py0=$cy1 py1=$((cy1 + 24))
panel_picture() {
  dump_screen "$work/screen.png"
  convert "$work/screen.png" -crop "$((px1 - px0))x$((Y + HEIGHT - py1))+${px0}+${py1}" +repage "png:$1"
}
panel_picture "$work/empty.png"

palette_pick ctrl+p Render
# Changed, and settled: the closing palette may still cover the panel for a frame.
shown=no
cp "$work/empty.png" "$work/last.png"
for _ in $(seq 120); do
  panel_picture "$work/node.png"
  if pictures_differ "$work/empty.png" "$work/node.png" && ! pictures_differ "$work/last.png" "$work/node.png"; then
    shown=yes
    break
  fi
  cp "$work/node.png" "$work/last.png"
  sleep 0.5
done
[ "$shown" = yes ] || fail "the parameters panel still shows its empty notice"

# "more" is the third button from the header's right end, 20 px left of the fullscreen
# button that sits in its last 24 px.
mx=$((px1 - 34))
my=$(((py0 + py1) / 2))
xdotool mousemove $((px0 + 5)) $((py1 + 5))
sleep 0.5
dump_screen "$work/closed.png"
click_at "$mx" "$my"
menu=none
for _ in $(seq 40); do
  dump_screen "$work/open.png"
  menu=$(/usr/bin/python3 - "$work/closed.png" "$work/open.png" "$my" <<'PY'
import sys
from PIL import Image, ImageChops
a, b = Image.open(sys.argv[1]).convert("RGB"), Image.open(sys.argv[2]).convert("RGB")
below = int(sys.argv[3]) + 8
box = ImageChops.difference(a.crop((0, below, a.width, a.height)), b.crop((0, below, b.width, b.height))).getbbox()
print("none" if box is None or box[3] - box[1] < 40 else "%d %d %d %d" % (box[0], box[1] + below, box[2], box[3] + below))
PY
)
  [ "$menu" != none ] && break
  sleep 0.5
done
[ "$menu" != none ] || fail "the more menu did not open"
read -r m0 m1 m2 m3 <<< "$menu"
# "Reset Node" is its first item.
click_at $(((m0 + m2) / 2)) $((m1 + 14))
reset=no
for _ in $(seq 40); do
  save_project "$project" || fail "Ctrl+S did not save"
  render_parameters "$project" | cmp -s - "$work/defaults" && { reset=yes; break; }
  sleep 0.5
done
[ "$reset" = yes ] || fail "the Render node after Reset Node: $(render_parameters "$project" | diff "$work/defaults" - || true)"

palette_pick ctrl+Return unlit
for _ in $(seq 20); do
  grep -qx 'unlit = true' "$work/config.ini" && break
  sleep 0.5
done
quit_program "after the palettes"
grep -qx 'unlit = true' "$work/config.ini" || fail "config.ini: $(cat "$work/config.ini")"
echo "ok"
