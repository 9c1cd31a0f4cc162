#!/usr/bin/env bash
# The graph panel's whole-selection commands and its minimap from outside: the default
# project written by its tool, opened from the command line, driven with xdotool, read
# back from the saved file through the program's own loader and from xclip:
# - after a click on empty canvas (the canvas takes the shortcuts), Ctrl+A and Alt+A lay
#   the graph out in columns: Shape leftmost, Render rightmost, one x per depth (the 18
#   nodes lie at depths 0 to 5 from the graph's three ends), and the nodes' mean position
#   kept;
# - Ctrl+A and Ctrl+C put a typed payload on the system clipboard; Ctrl+V 300 pixels
#   further right pastes a second graph linked only to itself, with ids of its own;
# - plain text on the clipboard pastes nothing;
# - a second run with the minimap on shows it in the canvas's bottom-right corner, a rim
#   of one colour around coloured node boxes, and a click in it away from the view moves
#   the canvas.
# Arguments: the program, the tool that writes the default project, the tool that prints a
# saved project's graph.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
print_graph=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
source "$here/graph_panel_session.sh"

project="$work/default.fumo"
mean_position() { saved | awk -F '\t' '$1 == "node" { x += $4; y += $5; n++ } END { printf "%.4f %.4f", x / n, y / n }'; }
node_x() { saved | awk -F '\t' -v l="$1" '$1 == "node" && $2 == l { print $4 }'; }

printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
"$make_project" "$project"
nodes=$(node_count)
links=$(link_count)
mean_before=$(mean_position)
start_program "$project"
find_canvas
wait_for_still
empty_x=$((cx0 + 10)) empty_y=$((cy1 - 10))
click_at "$empty_x" "$empty_y"

press ctrl+a
press alt+a
save "after auto-arrange"
shape_x=$(node_x 'Shape: Primitive')
render_x=$(node_x 'Render')
[ -n "$shape_x" ] && [ -n "$render_x" ] || fail "no Shape or Render node: $(saved | grep '^node')"
saved | awk -F '\t' -v s="$shape_x" -v r="$render_x" '$1 == "node" && ($4 < s - 0.001 || $4 > r + 0.001) { bad = 1 }
  END { exit bad }' || fail "Shape ($shape_x) is not leftmost or Render ($render_x) not rightmost: $(saved | grep '^node')"
columns=$(saved | awk -F '\t' '$1 == "node" { printf "%.2f\n", $4 }' | sort -u | grep -c .)
[ "$columns" -eq 6 ] || fail "the arranged graph stands in $columns columns: $(saved | grep '^node')"
read -r mx0 my0 <<< "$mean_before"
read -r mx1 my1 <<< "$(mean_position)"
awk -v a="$mx0" -v b="$my0" -v c="$mx1" -v d="$my1" 'BEGIN { exit !((a - c) ^ 2 + (b - d) ^ 2 < 1) }' ||
  fail "the mean position moved from ($mean_before) to ($mx1 $my1)"

press ctrl+a
press ctrl+c
sleep 0.5
xclip -selection clipboard -o > "$work/clipboard.txt"
marker=$(head -c 16 "$work/clipboard.txt")
[ "$marker" = "NVK681I9ZQZRTZQX" ] || fail "the clipboard after Ctrl+C starts with '$marker'"
xdotool mousemove $((empty_x + 300)) "$empty_y"
sleep "$spell"
press ctrl+v
save "after the paste"
[ "$(node_count)" -eq $((2 * nodes)) ] || fail "after the paste $(node_count) nodes, not $((2 * nodes))"
[ "$(link_count)" -eq $((2 * links)) ] || fail "after the paste $(link_count) links, not $((2 * links))"
ids=$(saved | awk -F '\t' '$1 == "node" { print $3 }' | sort -u | grep -c .)
[ "$ids" -eq $((2 * nodes)) ] || fail "after the paste $ids distinct ids among $((2 * nodes)) nodes"

# xclip serves the text until another program takes the clipboard. Left to itself it
# becomes a daemon that keeps the test's output open, and ctest waits for that output to
# close: it runs here in the foreground, apart from the output, and ends after the paste.
printf 'plain words' | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
xclip_pid=$!
sleep 0.5
press ctrl+v
save "after pasting plain text"
kill "$xclip_pid" 2>/dev/null || true
[ "$(node_count)" -eq $((2 * nodes)) ] || fail "plain text pasted: $(node_count) nodes"
quit_program "after the clipboard commands"

# The minimap, at zoom 1 in the canvas's bottom-right corner.
printf '[General]\nplay_on_load = false\n[UI]\nshow_minimap = true\n' > "$work/config.ini"
"$make_project" "$project"
start_program "$project"
find_canvas
wait_for_still
mx=$((cx1 - 16 - 192))
dump_screen "$work/screen.png"
# The canvas's band edges found by the session may lie a pixel or two off its own edges:
# the minimap's bottom is where its left rim ends, read at the rim's middle height.
look=$(/usr/bin/python3 - "$work/screen.png" "$mx" "$cy1" <<'PY'
import sys
from collections import Counter
from PIL import Image
img = Image.open(sys.argv[1]).convert("RGB")
x0, bottom_limit = int(sys.argv[2]), int(sys.argv[3])
rim = img.getpixel((x0 + 4, bottom_limit - 70))
y1 = next(y for y in range(bottom_limit, bottom_limit - 70, -1) if img.getpixel((x0 + 20, y)) == rim) + 1
y0 = y1 - 112
# A ring 3 to 12 pixels inside the edge, away from the rounded corners. Groups are not part
# of the fitted bounds and may reach into it, so most of it, not all, is the rim colour.
ring = [img.getpixel((x, y)) for x in range(x0 + 20, x0 + 172) for y in (y0 + 3, y0 + 12, y1 - 13, y1 - 4)]
ring += [img.getpixel((x, y)) for y in range(y0 + 20, y1 - 20) for x in (x0 + 3, x0 + 12, x0 + 179, x0 + 188)]
share = Counter(ring)[rim] / len(ring)
outside = img.getpixel((x0 - 4, y0 + 56))
inner = {img.getpixel((x, y)) for x in range(x0 + 16, x0 + 176) for y in range(y0 + 16, y1 - 16)}
coloured = sum(1 for c in inner if max(c) - min(c) > 40)
print(y0, int(share * 100), int(outside != rim), coloured)
PY
)
read -r my rim_share rim_differs coloured <<< "$look"
[ "$rim_share" -ge 80 ] && [ "$rim_differs" -eq 1 ] ||
  fail "no minimap rim at ($mx, $my): $rim_share% of the ring in the rim colour, differing from the canvas: $rim_differs"
[ "$coloured" -gt 0 ] || fail "no coloured node boxes inside the minimap"

read_boxes
before=$boxes
moved=
for x in $((mx + 20)) $((mx + 172)); do
  click_at "$x" $((my + 56))
  xdotool mousemove $((cx0 + 10)) $((cy0 + 10))
  wait_for_still
  read_boxes
  [ "$boxes" != "$before" ] && moved=1 && break
done
[ -n "$moved" ] || fail "clicks in the minimap did not move the canvas"
quit_program "after the minimap"
echo "ok"
