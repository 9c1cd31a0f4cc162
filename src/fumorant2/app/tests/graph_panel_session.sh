# Shared by the graph panel's peers, sourced after peer_session.sh once the program runs:
# the canvas of the graph panel on the screen, its boxes, a wait for a still picture and
# the zoom out that shows more of the default project.
canvas_tool() { /usr/bin/python3 "$here/graph_canvas.py" "$@"; }

# The graph panel's canvas (cx0 cy0 cx1 cy1): below the first header band on the right,
# above the band under it (the parameters panel's).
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
# Sets $boxes: "x0 y0 x1 y1" of every node box on the canvas.
read_boxes() {
  dump_screen "$work/screen.png"
  boxes=$(canvas_tool boxes "$work/screen.png" "$cx0" "$cy0" "$cx1" "$cy1")
}

# Four notches of the wheel down at the canvas centre; sets $zoom, the view's scale after
# them. The wheel zooms about the pointer, which must first be seen over the canvas; each
# notch is waited for, so that no two land in one frame.
zoom_out() {
  xdotool mousemove $(((cx0 + cx1) / 2)) $(((cy0 + cy1) / 2))
  sleep 2
  wait_for_still
  local before
  for _ in 1 2 3 4; do
    before=$(canvas_digest)
    xdotool click 5
    for _ in $(seq 120); do
      [ "$(canvas_digest)" != "$before" ] && break
      sleep 0.25
    done
    wait_for_still
  done
  zoom=$(awk 'BEGIN { printf "%.6f", (1 - 40 / 300) ^ 4 }')
}

# Two boxes of the default project on one row, 250 graph units apart: the leftmost such
# pair whose left box the canvas's edge does not cut (Shape and the Emitter when Shape
# shows). Prints "x0 x1 of the left box, x0 of the right box, y0 y1 of the row", nothing
# when no such pair shows.
row_pair() {
  printf '%s\n' "$boxes" | awk -v z="$zoom" -v edge="$cx0" '
    { x0[NR] = $1; y0[NR] = $2; x1[NR] = $3; y1[NR] = $4 }
    END {
      d = 250 * z
      for (i = 1; i <= NR; i++) for (j = 1; j <= NR; j++)
        if (x0[i] > edge + 1 && y0[i] == y0[j] && x0[j] - x0[i] >= d - 1 && x0[j] - x0[i] <= d + 1 &&
            (best == "" || x0[i] < bx)) {
          bx = x0[i]; best = x0[i] " " x1[i] " " x0[j] " " y0[i] " " y1[i]
        }
      print best
    }'
}

# A press counts only on a widget the pointer hovered in an earlier frame, and the
# editor's drag starts once the pointer has left the press point by a few pixels: the
# pointer rests before each press, and a drag goes in steps with frames between them.
spell=1
rest_at() {
  xdotool mousemove "$1" "$2"
  sleep "$spell"
}
# A click after the rest, with the left button unless another is given.
click_at() {
  rest_at "$1" "$2"
  xdotool click "${3:-1}"
  sleep 0.5
}
drag() {
  local x=$1 y=$2 dx=$3 dy=$4 steps=5 i
  rest_at "$x" "$y"
  xdotool mousedown 1
  sleep 0.3
  for i in $(seq $steps); do
    xdotool mousemove $((x + dx * i / steps)) $((y + dy * i / steps))
    sleep 0.2
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.3
}

# After zoom_out the default project is still wider than the panel and Shape lies past its
# left edge: the middle button pans the view right until it shows. The pointer then rests
# on empty canvas, so that no node's tooltip covers the boxes read; sets $boxes and
# $pair, the row_pair of Shape and the Emitter.
show_shape() {
  xdotool mousemove $((cx0 + 20)) $(((cy0 + cy1) / 2))
  sleep "$spell"
  xdotool mousedown 2
  for step in 1 2 3 4 5; do
    xdotool mousemove $((cx0 + 20 + 50 * step)) $(((cy0 + cy1) / 2))
    sleep 0.2
  done
  xdotool mouseup 2
  xdotool mousemove $((cx0 + 10)) $((cy1 - 10))
  wait_for_still
  read_boxes
  pair=$(row_pair)
  [ -n "$pair" ] || fail "no Shape and Emitter boxes on one row $zoom x 250 pixels apart: '$boxes'"
}

# The peers that save set `project` and `print_graph`: the saved project read back through
# the program's own loader, its node and link counts, and Ctrl+S.
saved() { "$print_graph" "$project"; }
node_count() { saved | grep -c '^node' || true; }
link_count() { saved | grep -c '^link' || true; }
save() { save_project "$project" || fail "Ctrl+S did not save ($1)"; }

# show_shape, then sets shape_x0, shape_x1, emitter_x0 and row_y0: Shape's box and the left
# edge of the volume Emitter's on their row.
show_shape_and_emitter() {
  show_shape
  read -r shape_x0 shape_x1 emitter_x0 row_y0 _ <<< "$pair"
}
