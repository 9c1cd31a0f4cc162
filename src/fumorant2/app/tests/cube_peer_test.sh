#!/usr/bin/env bash
# An imported model in the running program's viewport: the default scene without its smoke
# and with an Import node reading a small OBJ cube, opened paused from its file, shows a
# different picture from the same project whose Import node does not render the cube. Each
# project runs in its own program; the picture is taken once it holds still.
# Arguments: the program and the project-writing tool.
set -euo pipefail
exe=$(realpath "$1")
make_projects=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"

# A cube of side 8 around the middle of the default grid, where the default camera looks.
cat > "$work/cube.obj" <<'OBJ'
v -4 -4 8.8
v 4 -4 8.8
v 4 4 8.8
v -4 4 8.8
v -4 -4 16.8
v 4 -4 16.8
v 4 4 16.8
v -4 4 16.8
f 1 4 3 2
f 5 6 7 8
f 1 2 6 5
f 2 3 7 6
f 3 4 8 7
f 4 1 5 8
OBJ
"$make_projects" "$work/cube.obj" "$work/shown.fumo" "$work/hidden.fumo" || fail "could not write the projects"
# Opened paused, a project renders until its picture is complete and then holds still.
printf '[General]\nplay_on_load = false\n' > "$work/config.ini"

# Opens the project, waits for a viewport picture that is drawn and then holds still for a
# while, and copies it to $1.
still_picture() {
  start_program "$2"
  find_viewport_rect
  local deadline=$((SECONDS + 180)) since=$SECONDS still=""
  while [ -z "$still" ] || [ $((SECONDS - since)) -lt 10 ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the viewport of $2 does not hold still"
    sleep 2
    screenshot
    [ "$(pixels uniform "$shot" $rect)" = no ] || continue
    if [ -z "$still" ] || [ "$(pixels differ "$still" "$shot" $rect)" = yes ]; then
      still=$shot
      since=$SECONDS
    fi
  done
  cp "$still" "$1"
  quit_program "$2"
}

still_picture "$work/with_cube.png" "$work/shown.fumo"
cube_rect=$rect
still_picture "$work/without_cube.png" "$work/hidden.fumo"
[ "$rect" = "$cube_rect" ] || fail "the viewport moved between the runs: $cube_rect, $rect"
[ "$(pixels differ "$work/with_cube.png" "$work/without_cube.png" $rect)" = yes ] ||
  fail "the imported cube does not show in the viewport"
echo "ok"
