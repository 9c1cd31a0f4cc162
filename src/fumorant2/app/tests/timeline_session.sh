# Shared by the timeline panel's peers, sourced after peer_session.sh with `project` and
# `print_keys` set: the saved keys, and once the program runs the lanes' place in the default layout. The timeline is the bottom-left panel; a
# row's time 0 stands 330 + 8 pixels right of its left edge at 140 pixels per second, and
# the first parameter row lies under the toolbar and the node's header.
# find_timeline leaves the header band's left edge in x0 and its bottom in y1.
find_timeline() {
  local band=
  for _ in $(seq 120); do
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    dump_screen "$work/screen.png"
    band=$(/usr/bin/python3 "$here/panel_headers.py" bands "$work/screen.png" "$X" "$Y" "$WIDTH" "$HEIGHT" |
      sort -k2,2nr -k1,1n | head -n 1)
    [ -n "$band" ] && [ "$(echo "$band" | awk '{ print $2 }')" -gt $((Y + HEIGHT / 2)) ] && break
    band=
    sleep 0.5
  done
  [ -n "$band" ] || fail "no header band in the lower half"
  read -r x0 _ _ y1 <<< "$band"
  row_y=$((y1 + 126))
}
# The x of a time given in hundredths of a second, in a row.
lane_x() { echo $((x0 + 338 + 140 * $1 / 100)); }
# The Emitter's "Smoke rate" keys of the saved project, through the program's own loader:
# every key, then their times.
keys() { "$print_keys" "$project" | grep 'Smoke rate'; }
key_times() { keys | awk -F '\t' '{ print $5 }' | tr '\n' ' '; }
save() { save_project "$project" || fail "Ctrl+S did not save ($1)"; }
