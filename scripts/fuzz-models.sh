#!/usr/bin/env bash
# Runs the 3DS model reader's libFuzzer target on one core for a while
# (default 600 s), seeded with the small scenes in fuzz/model_file/seeds and
# the real files up to 16 KiB (larger ones would only be cut, and a cut file
# is refused at once), with the chunk ids as a dictionary. Findings go to
# build-fuzz/fuzz-models/findings; the corpus is kept between runs.
# Prints one summary line; the fuzzer's own output is in fuzz.log there.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_model_file >/dev/null

work=build-fuzz/fuzz-models
mkdir -p "$work/corpus" "$work/seeds" "$work/findings"
cp fuzz/model_file/seeds/*.3ds "$work/seeds/"
shared=$(sed -n 's/^DEMO_SHARED_DIR:PATH=//p' build-fuzz/CMakeCache.txt)
find tests/fixtures/3ds "$shared/fixtures/3ds-real" -iname '*.3ds' -size -16k -exec cp {} "$work/seeds/" \; 2>/dev/null || true

status=0
build-fuzz/fuzz/model_file/fuzz_model_file -max_total_time="$seconds" -max_len=16384 -rss_limit_mb=2048 \
  -dict=fuzz/model_file/chunks.dict -timeout=10 -print_final_stats=1 -artifact_prefix="$work/findings/" \
  "$work/corpus" "$work/seeds" >"$work/fuzz.log" 2>&1 || status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log")
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/fuzz.log")
coverage=$(grep -o 'cov: [0-9]*' "$work/fuzz.log" | tail -1)
findings=$(find "$work/findings" -type f | wc -l)
echo "fuzz-models: ${seconds}s, ${runs:-?} runs, ${rate:-?} exec/s, ${coverage:-cov: ?}, findings: $findings"
if [ "$status" -ne 0 ]; then
  echo "fuzz-models: the fuzzer stopped with status $status; see $work/fuzz.log" >&2
  exit 1
fi
