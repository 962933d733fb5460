#!/usr/bin/env bash
# Builds what the frame benchmark needs (the demo, its data and the benchmark)
# and prints its table: per stretch of the timeline, the median, 99th
# percentile and worst frame time, drawn offscreen to glFinish, plus the
# loading screen and the demo's start to first frame under Xvfb.
#   scripts/bench-frames.sh [--size WxH] [--fps N] [--starts N]
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD/..}" CCACHE_NOHASHDIR=1
[ -f build/CMakeCache.txt ] || cmake --preset default >/dev/null
cmake --build build --target frames_bench demo demo_data >/dev/null
echo "load: $(uptime | sed 's/.*load average: //')"
build/bench/frames/frames_bench "$@"
