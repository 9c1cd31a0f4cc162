#!/usr/bin/env bash
# The graph panel from outside: the program started without a project opens the default
# one, and the graph panel (top right) draws its node graph. Screenshots (xwd, converted by
# ImageMagick, read by Pillow) show
# - the dot grid and the boxes of the nodes on the canvas;
# - after four notches of the wheel down at the canvas centre (zoom 0.8667^4), more of the
#   boxes than before, none overlapping another;
# - the Shape and Emitter boxes (graph x 0 and 250) 250 x zoom apart, joined by their link:
#   an unbroken run of pixels brighter than the canvas, which the isolated grid dots
#   cannot make.
# Argument: the program.
set -euo pipefail
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
canvas_tool() { /usr/bin/python3 "$here/graph_canvas.py" "$@"; }

# The graph panel's canvas: below the first header band on the right, above the band under
# it (the parameters panel's).
find_canvas() {
  local bands right
  for _ in $(seq 240); do
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    dump_screen "$work/screen.png"
    bands=$(/usr/bin/python3 "$here/panel_headers.py" bands "$work/screen.png" "$X" "$Y" "$WIDTH" "$HEIGHT")
    right=$(printf '%s\n' "$bands" | awk 'NR == 1 || $1 > m { m = $1 } END { print m }')
    if [ "$(printf '%s\n' "$bands" | awk -v r="$right" '$1 == r' | grep -c .)" -eq 2 ]; then
      read -r cx0 _ cx1 cy0 <<< "$(printf '%s\n' "$bands" | awk -v r="$right" '$1 == r' | head -n 1)"
      read -r _ cy1 _ _ <<< "$(printf '%s\n' "$bands" | awk -v r="$right" '$1 == r' | tail -n 1)"
      return 0
    fi
    sleep 0.5
  done
  fail "no graph panel over a parameters panel on the right: '$bands'"
}
canvas_digest() { /usr/bin/python3 "$here/screen_box.py" "$cx0" "$cy0" "$cx1" "$cy1"; }
# Waits until the canvas shows the same picture twice in a row, half a second apart.
wait_for_still() {
  local last= now
  for _ in $(seq 120); do
    now=$(canvas_digest)
    [ "$now" = "$last" ] && return 0
    last=$now
    sleep 0.5
  done
  fail "the canvas never stops changing"
}
read_boxes() {
  dump_screen "$work/screen.png"
  boxes=$(canvas_tool boxes "$work/screen.png" "$cx0" "$cy0" "$cx1" "$cy1")
}

printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
start_program
find_canvas
wait_for_still
read_boxes
[ -n "$boxes" ] || fail "the graph canvas shows no node box"
dots=$(canvas_tool dots "$work/screen.png" "$cx0" "$cy0" "$cx1" "$cy1")

[ "$dots" -ge 100 ] || fail "the graph canvas shows $dots grid dots"

# The wheel zooms about the pointer, which must first be seen over the canvas; each notch
# is waited for, so that no two land in one frame.
xdotool mousemove $(((cx0 + cx1) / 2)) $(((cy0 + cy1) / 2))
sleep 2
wait_for_still
for _ in 1 2 3 4; do
  before=$(canvas_digest)
  xdotool click 5
  for _ in $(seq 120); do
    [ "$(canvas_digest)" != "$before" ] && break
    sleep 0.25
  done
  wait_for_still
done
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

# Shape and Emitter: the two leftmost boxes on one row, 250 graph units apart.
zoom=$(awk 'BEGIN { printf "%.6f", (1 - 40 / 300) ^ 4 }')
pair=$(printf '%s\n' "$boxes" | awk -v z="$zoom" '
  { x0[NR] = $1; y0[NR] = $2; x1[NR] = $3; y1[NR] = $4 }
  END {
    d = 250 * z
    for (i = 1; i <= NR; i++) for (j = 1; j <= NR; j++)
      if (y0[i] == y0[j] && x0[j] - x0[i] >= d - 1 && x0[j] - x0[i] <= d + 1 && (best == "" || x0[i] < bx)) {
        bx = x0[i]; best = x1[i] " " x0[j] " " y0[i] " " y1[i]
      }
    print best
  }')
[ -n "$pair" ] || fail "no two boxes on one row $zoom x 250 pixels apart: '$boxes'"
read -r shape_x1 emitter_x0 row_y0 row_y1 <<< "$pair"
# The boxes' outlines keep the canvas colour: the run is read between them.
[ "$(canvas_tool joined "$work/screen.png" $((shape_x1 + 1)) $((emitter_x0 - 1)) "$row_y0" "$row_y1")" = yes ] ||
  fail "no link joins the Shape and Emitter boxes ($pair)"
quit_program "after zooming the graph"
echo "ok"
