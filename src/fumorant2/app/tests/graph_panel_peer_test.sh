#!/usr/bin/env bash
# The graph panel from outside: the program started with the default project on the
# command line, and the graph panel (top right) draws its node graph. Screenshots (xwd, converted by
# ImageMagick, read by Pillow) show
# - the dot grid and the boxes of the nodes on the canvas;
# - after four notches of the wheel down at the canvas centre (zoom 0.8667^4), more of the
#   boxes than before, none overlapping another;
# - two boxes on one row 250 x zoom apart (Shape and the Emitter, or Simulation and Volume
#   Processing while Shape lies past the canvas's edge), joined by their link: an unbroken
#   run of pixels brighter than the canvas, which the isolated grid dots cannot make.
# Argument: the program.
set -euo pipefail
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
source "$here/graph_panel_session.sh"

printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
start_program "$(default_project)"
find_canvas
wait_for_still
read_boxes
[ -n "$boxes" ] || fail "the graph canvas shows no node box"
dots=$(canvas_tool dots "$work/screen.png" "$cx0" "$cy0" "$cx1" "$cy1")

[ "$dots" -ge 100 ] || fail "the graph canvas shows $dots grid dots"

zoom_out
before_zoom=$(printf '%s\n' "$boxes" | grep -c . || true)
read_boxes
count=$(printf '%s\n' "$boxes" | grep -c . || true)
# The default project is wider than the panel: zoomed out, more of its boxes show, apart.
[ "$count" -gt "$before_zoom" ] || fail "after zooming out the canvas shows $count boxes, before $before_zoom"
printf '%s\n' "$boxes" | awk '
  { x0[NR] = $1; y0[NR] = $2; x1[NR] = $3; y1[NR] = $4 }
  END {
    for (i = 1; i <= NR; i++) for (j = i + 1; j <= NR; j++)
      if (x0[i] < x1[j] && x0[j] < x1[i] && y0[i] < y1[j] && y0[j] < y1[i]) exit 1
  }' || fail "after zooming out boxes overlap: '$boxes'"

pair=$(row_pair)
[ -n "$pair" ] || fail "no two boxes on one row $zoom x 250 pixels apart: '$boxes'"
read -r _ left_x1 right_x0 row_y0 row_y1 <<< "$pair"
# The boxes' outlines keep the canvas colour: the run is read between them.
[ "$(canvas_tool joined "$work/screen.png" $((left_x1 + 1)) $((right_x0 - 1)) "$row_y0" "$row_y1")" = yes ] ||
  fail "no link joins the two boxes ($pair)"
quit_program "after zooming the graph"
echo "ok"
