#!/usr/bin/env bash
# Editing in the graph panel from outside: the default project written by its tool, opened
# from the command line and zoomed out, driven with xdotool and read back from the saved
# file through the program's own loader (the tool prints nodes and links):
# - Shape's box dragged by its icon by (+100, +50) pixels moves Shape by that over the zoom,
#   and no other node;
# - a double click on Shape's output pin removes its two links; a drag from there onto the
#   Emitter's first input links the two again, once;
# - a click on empty canvas, Ctrl+A and Delete leave no node; Ctrl+Z brings every node
#   back, and the program still takes a drag and saves.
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
node_pos() { saved | awk -F '\t' -v l="$1" '$1 == "node" && $2 == l { print $4, $5 }'; }

double_click() {
  xdotool mousemove "$1" "$2"
  sleep "$spell"
  xdotool click --repeat 2 --delay 100 1
  sleep 0.3
}

printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
"$make_project" "$project"
before=$(saved)
links_before=$(link_count)
start_program "$project"
find_canvas
wait_for_still
zoom_out
show_shape_and_emitter

# The icon is the square at the box's top-left corner.
drag $((shape_x0 + 5)) $((row_y0 + 5)) 100 50
save "after dragging Shape"
read -r sx sy <<< "$(node_pos 'Shape: Primitive')"
awk -v x="$sx" -v y="$sy" -v z="$zoom" 'BEGIN {
  ex = 100 / z; ey = 50 / z
  exit !(x >= ex - 1 && x <= ex + 1 && y >= ey - 1 && y <= ey + 1) }' ||
  fail "Shape dragged by (100, 50) at zoom $zoom lies at ($sx, $sy)"
moved=$(diff <(printf '%s\n' "$before" | grep '^node') <(saved | grep '^node') | grep -c '^>' || true)
[ "$moved" -eq 1 ] || fail "the drag of Shape moved $moved nodes: $(saved | grep '^node')"

# Shape's box has moved by (100, 50) pixels. Its output pin's icon is the last Height
# pixels of the first pin row, which lies Height + Padding_Y below the box's top.
height=$(awk -v z="$zoom" 'BEGIN { printf "%d", 22 * z + 0.5 }')
pad_y=$(awk -v z="$zoom" 'BEGIN { printf "%d", 8 * z + 0.5 }')
shape_pin_x=$((shape_x1 + 100 - height / 2 - 1))
pin_y=$((row_y0 + 50 + height + pad_y + height / 2 - 1))
double_click "$shape_pin_x" "$pin_y"
save "after the double click on Shape's output"
[ "$(link_count)" -eq $((links_before - 2)) ] || fail "after the double click on Shape's output $(link_count) links"

emitter_pin_x=$((emitter_x0 + height / 2 - 1))
emitter_pin_y=$((row_y0 + height + pad_y + height / 2 - 1))
drag "$shape_pin_x" "$pin_y" $((emitter_pin_x - shape_pin_x)) $((emitter_pin_y - pin_y))
save "after linking Shape to the Emitter"
[ "$(link_count)" -eq $((links_before - 1)) ] || fail "after the link drag $(link_count) links"
saved | grep -q $'^link\tShape: Primitive\tShape\tEmitter: Volume\tShapes$' ||
  fail "the link drag did not link Shape to the Emitter: $(saved | grep '^link')"

# Empty canvas: the bottom-left corner, below the boxes.
xdotool mousemove $((cx0 + 10)) $((cy1 - 10))
sleep "$spell"
xdotool click 1
# Ctrl+A must have been seen before Delete: on a slow frame both keys would land in one
# frame, and the deletion would come before the selection. The selection's outlines show,
# once the click's own frame is drawn.
wait_for_still
selected_before=$(canvas_digest)
press ctrl+a
for _ in $(seq 120); do
  [ "$(canvas_digest)" != "$selected_before" ] && break
  sleep 0.25
done
press Delete
save "after deleting every node"
[ "$(node_count)" -eq 0 ] || fail "after Ctrl+A and Delete $(node_count) nodes"
press ctrl+z
wait_for_still
drag $((shape_x0 + 100 + 5)) $((row_y0 + 50 + 5)) 20 20
save "after undoing the deletion"
[ "$(node_count)" -eq "$(printf '%s\n' "$before" | grep -c '^node')" ] || fail "after Ctrl+Z $(node_count) nodes"
kill -0 "$pid" || fail "the program ended after the undo"
quit_program "after editing the graph"
echo "ok"
