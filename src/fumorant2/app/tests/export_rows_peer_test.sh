#!/usr/bin/env bash
# The Render node's export rows from outside, on the small export project written by its
# tool with the Render node's directory set to this test's folder, opened paused:
# - Ctrl+P, "Render", Return shows the Render node in the parameters panel; a click on
#   "Add Render Pass", "Alpha" typed into its list and Return add a row;
# - a click on its "Export Now" (the accent button of its Export tab) exports that node
#   alone: within the timeout the folder holds numbered PNG files, every one accepted by
#   pngcheck, and nothing else (the project's VDB and particle exporters write nothing);
# - Ctrl+S saves; the tool that prints a saved project reads one more row, named "Alpha",
#   with one channel; Ctrl+Q quits.
# Widgets are found on screenshots (xwd, ImageMagick, Pillow): the tab bar and "Export Now"
# by the accent colour, "Add Render Pass" as the lowest button of its width in the mapping.
# Arguments: the program, the tool that writes the export project, the tool that prints a
# saved project's graph.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
print_graph=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
source "$here/export_now_session.sh"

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

open_render_node

# "Add Render Pass" is the lowest 180 px button in the mapping below the tabs.
convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/window.png"
footer=$(/usr/bin/python3 "$here/widget_runs.py" "$work/window.png" 50 52 53 2 170 190 $((ty1 + 10)))
[ "$footer" != none ] || fail "no Add Render Pass button"
read -r fx0 fy0 fx1 fy1 <<< "$footer"
# The list of passes opens above the button, its search field in its top row; a click
# there makes sure typing goes into it (on a slow frame the field may not take the keys
# by itself).
dump_screen "$work/before.png"
click_window $(((fx0 + fx1) / 2)) $(((fy0 + fy1) / 2))
wait_for_change "$work/before.png" 30 || fail "the list of render passes did not open"
top=$(/usr/bin/python3 - "$work/before.png" "$work/changed.png" $((X + fx0)) $((X + fx1)) $((Y + fy0)) <<'PY'
import sys
from PIL import Image, ImageChops
x0, x1, bottom = (int(v) for v in sys.argv[3:6])
a, b = (Image.open(p).convert("L").crop((x0, 0, x1, bottom)) for p in sys.argv[1:3])
box = ImageChops.difference(a, b).point(lambda v: 255 if v > 12 else 0).getbbox()
print(box[1] if box else "none")
PY
)
[ "$top" != none ] || fail "no list of render passes above its button"
click_window $(((fx0 + fx1) / 2)) $((top - Y + 12))
dump_screen "$work/before.png"
xdotool type --delay 120 Alpha
wait_for_change "$work/before.png" 30 || fail "the list of render passes did not filter"
dump_screen "$work/before.png"
press Return
wait_for_change "$work/before.png" 30 || fail "Return in the list of render passes added nothing"

press_export_now

# The Render node writes three frames of 160 x 90 for each of its two outputs, the added one too.
wait_for_pngs "$out" 6
for file in $(find "$out" -name '*.png' | sort); do
  [[ "$(basename "$file")" =~ _[0-9]+\.png$ ]] || fail "$file is not numbered"
done
others=$(find "$out" -type f ! -name '*.png' | wc -l)
[ "$others" -eq 0 ] || fail "Export Now wrote other nodes' files: $(find "$out" -type f ! -name '*.png')"

save_project "$project" || fail "Ctrl+S did not save"
quit_program "after the export and adding a render pass"
"$print_graph" "$project" | awk -F '\t' '$1 == "render_row"' > "$work/rows"
[ "$(wc -l < "$work/rows")" -eq $((rows_before + 1)) ] || fail "rows after adding: $(cat "$work/rows")"
last=$(tail -n 1 "$work/rows")
[ "$(echo "$last" | cut -f 4,5,6)" = "$(printf 'Alpha\tAlpha\t1')" ] || fail "the added row: '$last'"
echo "ok"
