# Shared by the gizmo peers, sourced after peer_session.sh and graph_panel_session.sh: the
# project opened with the Shape and Emitter boxes in the graph's view, the viewport held
# still, the move gizmo's centre dot found on it, and a drag to the right.
gizmo() { /usr/bin/python3 "$here/gizmo_dot.py" "$@"; }

# Starts the program on $1 and waits for its graph; sets $rect to the viewport's
# "x0 y0 x1 y1" on the screen, and $vx0 $vy0 $vx1 $vy1 to the same.
open_gizmo_project() {
  start_program "$1"
  find_canvas
  wait_for_still
  zoom_out
  show_shape_and_emitter
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  dump_screen "$work/screen.png"
  rect=$(/usr/bin/python3 "$here/viewport_pixels.py" rect "$work/screen.png" "$X" "$Y" "$WIDTH" "$HEIGHT")
  [ "$rect" != none ] || fail "no viewport picture found"
  read -r vx0 vy0 vx1 vy1 <<< "$rect"
}

# Waits until the viewport shows the same picture twice in a row, a second apart, and
# leaves it in $1.
still_viewport() {
  local last="$work/still-last.png"
  dump_screen "$last"
  for _ in $(seq 60); do
    sleep 1
    dump_screen "$1"
    [ "$(gizmo extent "$last" "$1" $rect)" = none ] && return 0
    cp "$1" "$last"
  done
  fail "the viewport does not hold still"
}
# Sets $dot_x and $dot_y to the centre dot that $2 shows and $1 does not, waiting for it.
find_dot() {
  local found=none
  for _ in $(seq 30); do
    still_viewport "$2"
    found=$(gizmo dot "$1" "$2" $rect)
    [ "$found" != none ] && break
  done
  [ "$found" != none ] || fail "no gizmo dot shows in the viewport ($3)"
  read -r dot_x dot_y <<< "$found"
}
# A press counts on a widget the pointer hovered in an earlier frame; the steps have
# frames between them.
drag_right() {
  local x=$1 y=$2 by=$3 steps=$4 i
  xdotool mousemove "$x" "$y"
  sleep 1
  xdotool mousedown 1
  sleep 0.5
  for i in $(seq "$steps"); do
    xdotool mousemove $((x + by * i / steps)) "$y"
    sleep 0.2
  done
  sleep 0.5
  xdotool mouseup 1
  sleep 0.5
}

