#!/usr/bin/env bash
# Makes docs/frames.png: one captured frame per scene, side by side in rows,
# for the README. Run after a build (it needs build/run with its data).
set -euo pipefail
cd "$(dirname "$0")/.."
run=build/run
[ -f "$run/data.dat" ] || { echo "make-readme-strip: build the run folder first (cmake --build --preset default)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Moments in milliseconds of music, one or more per scene on screen so far:
# scene A's opening picture, its waving band and its particles, scene B's
# tunnel, scene C's lattice, scene E's picture, scene F's greetings model,
# scene G's moon, scene H's closing logo.
# Add a moment here, in time order, as each further scene lands.
times=(9000 16500 27000 32300 40300 70000 80000 96000 104900)
per_row=4
# The demo's own pace: fades and particles step once per frame.
fps=60
shots=0
for ms in "${times[@]}"; do
  frame=$(( ms * fps / 1000 ))
  ./$run/capture --data "$run" --fps $fps --size 400x300 --from "$ms" --to "$ms" --frames "$work/$ms" 2>/dev/null
  cp "$work/$ms/frame-$(printf %06d "$frame").png" "$work/shot-$(printf %03d "$shots").png"
  shots=$((shots + 1))
done

rows=$(( (shots + per_row - 1) / per_row ))
ffmpeg -loglevel error -y -i "$work/shot-%03d.png" -vf "tile=${per_row}x${rows}" -frames:v 1 docs/frames.png
echo "make-readme-strip: wrote docs/frames.png"
