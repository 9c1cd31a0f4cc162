# Shared by the peers that export through the Render node's own "Export Now", sourced after
# peer_session.sh once the window's place and size are in X, Y, WIDTH and HEIGHT. Widgets
# are found on screenshots by the accent colour: the active tab of the node's tab bar and
# the accent button.

# Finds the block of the accent colour in the window's picture below row $1 (the window's
# own coordinates): the active tab of the node's tab bar, or an accent button.
accent_below() {
  convert "$work/screen.png" -crop "${WIDTH}x$((HEIGHT - $1))+${X}+$((Y + $1))" +repage "$work/part.png"
  local box
  box=$(/usr/bin/python3 "$here/flat_block.py" "$work/part.png" 0 120 215 6 14)
  [ "$box" = none ] && { echo none; return; }
  read -r a b c d <<< "$box"
  echo "$a $((b + $1)) $c $((d + $1))"
}
# A click at a point of the window, the pointer then parked in its bottom left corner.
click_window() {
  xdotool mousemove $((X + $1)) $((Y + $2))
  sleep 1
  xdotool click 1
  sleep 0.3
  xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5))
}

# Shows the Render node in the parameters panel through the palette and waits for its tab
# bar, "Render Passes" first and active; sets its tab's box (the window's coordinates) in
# tx0 ty0 tx1 ty1.
open_render_node() {
  palette_pick ctrl+p Render
  local tab=none
  for _ in $(seq 120); do
    dump_screen "$work/screen.png"
    tab=$(accent_below 0)
    [ "$tab" != none ] && break
    sleep 0.5
  done
  [ "$tab" != none ] || fail "the Render node's parameters did not show"
  read -r tx0 ty0 tx1 ty1 <<< "$tab"
}

# With the Render node's tab bar found, clicks the Export tab right of the active one and
# its "Export Now": the wheel over the panel brings the button at the section's end up
# (the tab bar stays on top).
press_export_now() {
  click_window $((tx1 + 80)) $(((ty0 + ty1) / 2))
  sleep 1
  local button=none
  for _ in $(seq 30); do
    # The pointer leaves the panel before each picture: a hovered button is lighter.
    xdotool mousemove $((X + tx1 + 80)) $((Y + ty1 + 100))
    sleep 0.3
    xdotool click 5
    xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5))
    sleep 1
    dump_screen "$work/screen.png"
    button=$(accent_below $((ty1 + 10)))
    [ "$button" != none ] && break
  done
  [ "$button" != none ] || fail "no Export Now button in the Render node's Export tab"
  read -r bx0 by0 bx1 by1 <<< "$button"
  # A press counts only on a button that a frame has seen hovered, and a frame may take
  # seconds while the viewport renders: the click waits until the button is drawn lighter.
  xdotool mousemove $((X + (bx0 + bx1) / 2)) $((Y + (by0 + by1) / 2))
  for _ in $(seq 60); do
    sleep 0.5
    dump_screen "$work/screen.png"
    [ "$(accent_below $((ty1 + 10)))" = none ] && break
  done
  xdotool click 1
  sleep 0.3
  xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5))
}

# True when the folder $1 holds at least $2 PNG files, every one whole: a file still being
# written fails pngcheck.
pngs_whole() {
  local files
  files=$(find "$1" -name '*.png' | sort)
  [ "$(echo "$files" | grep -c .)" -ge "$2" ] || return 1
  for file in $files; do pngcheck -q "$file" > /dev/null || return 1; done
}
# Waits up to 150 seconds for `pngs_whole` $1 $2; fails with what the folder holds.
wait_for_pngs() {
  for _ in $(seq 300); do
    pngs_whole "$1" "$2" && return 0
    sleep 0.5
  done
  fail "the images in $1: $(ls "$1"; for f in "$1"/*.png; do pngcheck "$f"; done) $(tail -3 "$work/stderr")"
}
