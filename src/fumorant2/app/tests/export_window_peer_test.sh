#!/usr/bin/env bash
# Command-line exports in the running program, watched and ended from outside. While a
# long image export runs, the progress window's preview shows the captured picture (warm
# fire in its cell, not an empty cell). Ctrl+Q during an export ends the program with
# exit code 1 and the cancel line, and leaves its files whole: every image passes
# pngcheck, and a particle archive of one file opens in an independent Ogawa reader,
# holding every frame the program says it wrote, the first from the fresh simulation.
# Arguments: the program, the tool that writes the small projects, the tool that prints
# our reader's point counts.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
print_point_counts=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
ogawa_peer="$here/../../export/tests/data/ogawa_peer.py"
pixels() { /usr/bin/python3 "$here/viewport_pixels.py" "$@"; }
logs="$work/.local/share/Orvanta/fumorant/logs"

# Ctrl+Q ends a command-line export that still runs with exit code 1 and its line.
quit_export() {
  quit_program "$1" 1
  grep -qxF "the export was cancelled before every file was written: the program was quit" "$work/stderr" ||
    fail "stderr after ctrl+q ($1): $(cat "$work/stderr")"
}

# Waits up to $2 seconds for the log to tell of captured frame $1 or a later one.
wait_for_captured_frame() {
  local deadline=$((SECONDS + $2)) last
  while [ "$SECONDS" -lt "$deadline" ]; do
    last=$(cat "$logs"/* 2>/dev/null | grep -o 'Command-line export: frame [0-9]*' | tail -n 1 | grep -o '[0-9]*$') || true
    [ -n "$last" ] && [ "$last" -ge "$1" ] && return 0
    sleep 0.5
  done
  fail "frame $1 was not captured in $2 seconds"
}

# Waits up to $3 seconds for folder $1 to hold $2 files.
wait_for_files() {
  local deadline=$((SECONDS + $3))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(ls "$1" 2>/dev/null | wc -l)" -ge "$2" ] && return 0
    sleep 0.5
  done
  fail "$1 did not reach $2 files in $3 seconds"
}

# Images: 400 frames, far more than the test waits for.
"$make_project" "$work/images.fumo" image-preview || fail "could not write the image project"
mkdir -p "$work/images"
start_program "$work/images.fumo" --export-image "$work/images"
# By then the fire has risen into the picture.
wait_for_captured_frame 15 300
eval "$(xdotool getwindowgeometry --shell "$wid")"
preview=empty
for _ in $(seq 20); do
  dump_screen "$work/shot.png"
  preview=$(pixels preview "$work/shot.png" "$X" "$Y" "$WIDTH" "$HEIGHT")
  [ "$preview" = fire ] && break
  sleep 0.5
done
[ "$preview" = fire ] || fail "the progress window's preview does not show the captured picture"
# A captured frame reaches its file a few frames later, after its read-back and conversion.
wait_for_files "$work/images/ExportImage_0" 15 300
quit_export "images"
written=$(ls "$work/images/ExportImage_0" | wc -l)
[ "$written" -ge 15 ] || fail "only $written images were written"
told=$(cat "$logs"/* | grep -o 'files written: [0-9]*' | grep -o '[0-9]*$') || fail "the log does not tell the files written"
[ "$told" = "$written" ] || fail "the log tells of $told files written, the folder holds $written"
for file in "$work"/images/ExportImage_0/*.png; do
  pngcheck -q "$file" > /dev/null || fail "pngcheck rejects $file: $(pngcheck "$file")"
done

# Particles into one archive of 400 frames.
rm -rf "$logs"
"$make_project" "$work/particles.fumo" particle-archive || fail "could not write the particle project"
mkdir -p "$work/particles"
start_program "$work/particles.fumo" --export-particles "$work/particles"
wait_for_captured_frame 4 300
quit_export "particles"
frames=$(cat "$logs"/* | grep -o 'cancelled because the program was quit after [0-9]* frames' | grep -o '[0-9]* frames' |
  grep -o '[0-9]*') || fail "the log does not tell how many frames were written"
archive="$work/particles/ExportParticles_0/output_#####.abc"
peer=$(/usr/bin/python3 "$ogawa_peer" "$archive") || fail "the Ogawa peer cannot read the archive"
echo "$peer" | grep -qx "frozen 255" || fail "the archive was not finished"
counts=$(echo "$peer" | grep '^points ')
ours=$("$print_point_counts" "$archive") || fail "our reader cannot read the archive"
[ "$ours" = "$counts" ] || fail "point counts: ours '$ours', the peer's '$counts'"
# One sample a frame: the first from the reset grid, then the stream's particles, then
# nothing for the frames never reached.
/usr/bin/python3 - "$frames" "${counts##* }" <<'PY' || fail "the archive does not hold the $frames frames written"
import sys
frames, counts = int(sys.argv[1]), [int(c) for c in sys.argv[2].split(",")]
assert frames >= 4 and counts[0] == 0, (frames, counts[:8])
assert all(c > 0 for c in counts[1:frames]), counts[:frames]
assert not any(counts[frames:]), counts[frames:frames + 8]
PY
echo "ok"
