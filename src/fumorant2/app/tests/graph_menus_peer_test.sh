#!/usr/bin/env bash
# The graph panel's menus, groups and notes from outside: the default project written by
# its tool, opened from the command line, zoomed out and panned as the graph edit peer
# does, driven with xdotool and read back from the saved file through the program's own
# loader (the tool prints nodes, groups and notes):
# - a right click on empty canvas left of Shape, "Collider" typed into the add-node search
#   and Return make a Collider where the user clicked (Shape lies at graph (0, 0));
# - a click on empty canvas (the selection empties), "c" and a 200 x 120 pixel band, then
#   Return, make a group of that size over the zoom, named "Comment N" for the N-th group
#   of the graph;
# - "Delete" from the Collider's menu removes it;
# - "h" and a band make a note and open its editor; closed, and opened again by a double
#   click on the note, it takes colour markup, which the note then shows in its colour.
# The clicks are xdotool's: the press and the release often reach the program in one frame.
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
saved() { "$print_graph" "$project"; }
node_count() { saved | grep -c '^node' || true; }
save() { save_project "$project" || fail "Ctrl+S did not save ($1)"; }
# Whether "x y" is the pixels "dx dy" over the zoom, give or take a pixel and a half: the
# box read from the screen starts inside its one-pixel outline.
near_pixels() {
  awk -v p="$1" -v dx="$2" -v dy="$3" -v z="$zoom" 'BEGIN {
    split(p, v, " "); ex = dx / z; ey = dy / z; d = 1.5 / z
    exit !(v[1] >= ex - d && v[1] <= ex + d && v[2] >= ey - d && v[2] <= ey + d) }'
}

type_text() {
  xdotool windowfocus --sync "$wid" type --delay 60 "$1"
  sleep 0.5
}

printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
"$make_project" "$project"
nodes_before=$(node_count)
start_program "$project"
find_canvas
wait_for_still
zoom_out
show_shape
read -r shape_x0 _ _ row_y0 _ <<< "$pair"

# The add-node search: the menu opens with the search box taking the keys.
menu_x=$((shape_x0 - 60))
menu_y=$((row_y0 + 30))
[ "$menu_x" -gt $((cx0 + 5)) ] || fail "no canvas left of Shape: Shape at $shape_x0, canvas from $cx0"
click_at "$menu_x" "$menu_y" 3
type_text Collider
press Return
save "after adding a Collider"
[ "$(node_count)" -eq $((nodes_before + 1)) ] || fail "after the add-node search $(node_count) nodes"
collider=$(saved | awk -F '\t' '$1 == "node" && $2 == "Collider" { print $4, $5 }')
[ -n "$collider" ] || fail "no Collider: $(saved | grep '^node')"
near_pixels "$collider" $((menu_x - shape_x0)) $((menu_y - row_y0)) ||
  fail "the Collider made by a right click $((menu_x - shape_x0)), $((menu_y - row_y0)) pixels from Shape at zoom $zoom lies at $collider"

# Screen points of graph points: Shape's box shows graph (0, 0).
screen_x() { awk -v g="$1" -v o="$shape_x0" -v z="$zoom" 'BEGIN { printf "%d", o + g * z }'; }
screen_y() { awk -v g="$1" -v o="$row_y0" -v z="$zoom" 'BEGIN { printf "%d", o + g * z }'; }

# A comment drawn with "c": below the default project's Simulation group, where no node or
# link lies.
band_x=$(screen_x 600)
band_y=$(screen_y 240)
[ $((band_x + 200)) -lt "$cx1" ] && [ $((band_y + 120)) -lt "$cy1" ] ||
  fail "no room for the band at $band_x, $band_y in the canvas $cx0 $cy0 $cx1 $cy1"
groups_before=$(saved | grep -c '^group' || true)
# A click whose press and release reach the program in one frame leaves the selection as
# it is: the button is held for a few frames.
rest_at "$band_x" "$band_y"
xdotool mousedown 1
sleep 0.3
xdotool mouseup 1
sleep 0.5
press c
drag "$band_x" "$band_y" 200 120
press Return
save "after drawing a comment"
[ "$(saved | grep -c '^group')" -eq $((groups_before + 1)) ] || fail "after c and a band: $(saved | grep '^group')"
# Named by the count of groups.
comment=$(saved | awk -F '\t' -v name="Comment $((groups_before + 1))" '$1 == "group" && $2 == name { print $5, $6 }')
[ -n "$comment" ] || fail "no group \"Comment $((groups_before + 1))\": $(saved | grep '^group')"
near_pixels "$comment" 200 120 || fail "the comment drawn over 200 x 120 pixels at zoom $zoom has the size $comment"

# "Delete" from the Collider's menu. The Collider alone is selected, so its menu reads
# Rename, Cut, Copy, Create Comment, Edit Parameters, Select, Delete, one menu row each.
click_at $((menu_x + 30)) $((menu_y + 6))
click_at $((menu_x + 30)) $((menu_y + 6)) 3
row=26
click_at $((menu_x + 30 + 40)) $((menu_y + 6 + 6 * row + row / 2))
save "after deleting the Collider"
[ "$(node_count)" -eq "$nodes_before" ] || fail "after Delete from the Collider's menu $(node_count) nodes"
saved | grep -q $'^node\tCollider\t' && fail "Delete from its menu left the Collider"

# A note drawn with "h" left of the Emission group opens its editor at the release point;
# closed by its title bar's button and opened again by a double click on the note, the
# editor takes colour markup, which the note then shows in that colour. The editor, 450 x
# 400 pixels, is centred on the pointer, so its close button lies 210 pixels right of it
# and 183 above.
note_x=$(screen_x -300)
note_y=$(screen_y 250)
[ "$note_x" -gt "$cx0" ] || fail "no room for the note at $note_x in the canvas from $cx0"
red_pixels() {
  dump_screen "$work/screen.png"
  canvas_tool red "$work/screen.png" "$note_x" "$note_y" $((note_x + 140)) $((note_y + 120))
}
[ "$(red_pixels)" -eq 0 ] || fail "red on the empty canvas before the note"
click_at $((note_x - 10)) $((note_y - 10))
press h
drag "$note_x" "$note_y" 140 120
click_at $((note_x + 140 + 210)) $((note_y + 120 - 183))
save "after drawing a note"
saved | grep -q $'^note\tNote 1\t' || fail "the new note holds: $(saved | grep '^note')"
rest_at $((note_x + 20)) $((note_y + 20))
dump_screen "$work/before-editor.png"
xdotool click --repeat 2 --delay 100 1
# Keys sent before the editor's frame would go to the canvas.
wait_for_change "$work/before-editor.png" 60 || fail "a double click on the note opened no editor"
press ctrl+a
type_text '$color=#FF0000{WWWW}'
click_at $((note_x + 20 + 210)) $((note_y + 20 - 183))
save "after writing the note"
saved | grep -q $'^note\t$color=#FF0000{WWWW}\t' || fail "the note holds: $(saved | grep '^note')"
wait_for_still
red=$(red_pixels)
[ "$red" -ge 20 ] || fail "the note's colour markup shows $red red pixels"
quit_program "after the menus"
echo ok
