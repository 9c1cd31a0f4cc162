#!/usr/bin/env bash
# The Render node's export rows from outside, on the small export project written by its
# tool with the Render node's directory set to this test's folder, opened paused:
# - Ctrl+P, "Render", Return shows the Render node in the parameters panel; a click on
#   its "Export Now" (the accent button) exports that node alone: within the timeout the
#   folder holds its numbered PNG files, every one accepted by pngcheck, and nothing else
#   (the project's VDB and particle exporters write nothing);
# - a click on "Add Render Pass", "Alpha" typed into its list and Return add a row; Ctrl+S
#   saves it and the tool that prints a saved project reads one more row, named "Alpha",
#   with one channel; Ctrl+Q quits.
# Widgets are found on screenshots (xwd, ImageMagick, Pillow): the accent button by its
# colour, the mapping's footer by its place in the same value column.
# Arguments: the program, the tool that writes the export project, the tool that prints a
# saved project's graph.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
print_graph=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"

out="$work/renders"
mkdir -p "$out"
project="$work/p.fumo"
printf '[General]\nplay_on_load = false\nexport_warn_on_overwrite = false\n' > "$work/config.ini"
"$make_project" "$project" all "$out" || fail "could not write the export project"
rows_before=$("$print_graph" "$project" | awk -F '\t' '$1 == "render_row"' | wc -l)
[ "$rows_before" -ge 1 ] || fail "the project's Render node has no rows"
start_program "$project"
wait_for_rows
eval "$(xdotool getwindowgeometry --shell "$wid")"

press ctrl+p
sleep 2
xdotool type --delay 120 Render
sleep 1
press Return

# Sets $button to "x0 y0 x1 y1" of the accent-coloured "Export Now", waiting for the panel
# to show it.
button=none
for _ in $(seq 120); do
  dump_screen "$work/screen.png"
  convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/window.png"
  button=$(/usr/bin/python3 "$here/flat_block.py" "$work/window.png" 0 120 215 6 14)
  [ "$button" != none ] && break
  sleep 0.5
done
[ "$button" != none ] || fail "no Export Now button in the Render node's parameters"
read -r bx0 by0 bx1 by1 <<< "$button"
xdotool mousemove $((X + (bx0 + bx1) / 2)) $((Y + (by0 + by1) / 2))
sleep 1
xdotool click 1
sleep 0.3
xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5))

# The project's Render node writes three frames of 160 x 90.
written=0
for _ in $(seq 600); do
  written=$(find "$out" -name '*.png' | wc -l)
  [ "$written" -ge 3 ] && break
  sleep 0.5
done
[ "$written" -ge 3 ] || fail "only $written images were written into $out: $(tail -3 "$work/stderr")"
sleep 2  # the last file's write completes
for file in $(find "$out" -name '*.png' | sort); do
  pngcheck -q "$file" > /dev/null || fail "pngcheck rejects $file: $(pngcheck "$file")"
  [[ "$(basename "$file")" =~ [0-9]{4}\.png$ ]] || fail "$file is not numbered"
done
others=$(find "$out" -type f ! -name '*.png' | wc -l)
[ "$others" -eq 0 ] || fail "Export Now wrote other nodes' files: $(find "$out" -type f ! -name '*.png')"

# "Add Render Pass" starts at the value column's left edge, as "Export Now" does, in the
# mapping's footer above the Export tab: FOOTER_ABOVE pixels above the accent button at
# UI scale 1 for this project's rows.
FOOTER_ABOVE=${FOOTER_ABOVE:-0}
xdotool mousemove $((X + bx0 + 60)) $((Y + by0 - FOOTER_ABOVE + 10))
sleep 1
xdotool click 1
sleep 2
xdotool type --delay 120 Alpha
sleep 1
press Return
sleep 2
save_project "$project" || fail "Ctrl+S did not save"
quit_program "after adding a render pass"
"$print_graph" "$project" | awk -F '\t' '$1 == "render_row"' > "$work/rows"
[ "$(wc -l < "$work/rows")" -eq $((rows_before + 1)) ] || fail "rows after adding: $(cat "$work/rows")"
last=$(tail -n 1 "$work/rows")
[ "$(echo "$last" | cut -f 4,5,6)" = "$(printf 'Alpha\tAlpha\t1')" ] || fail "the added row: '$last'"
echo "ok"
