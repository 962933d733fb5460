#!/usr/bin/env bash
# Runs the extractor's libFuzzer target on one core for a while (default
# 600 s), seeded with the real archives (cut to 8 KiB, which keeps the rate
# above 1000 runs a second). Findings go to
# build-fuzz/fuzz-extractor/findings; the corpus is kept between runs.
# Prints one summary line; the fuzzer's own output is in fuzz.log there.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_extractor >/dev/null

work=build-fuzz/fuzz-extractor
mkdir -p "$work/corpus" "$work/seeds" "$work/findings"
cp tests/fixtures/rar/*.rar fuzz/extractor/seeds/*.rar "$work/seeds/"
shared=$(sed -n 's/^DEMO_SHARED_DIR:PATH=//p' build-fuzz/CMakeCache.txt)
for f in "$shared"/fixtures/rar-real/*; do
  case "$f" in *.rar|*.RAR|*.cbr) cp "$f" "$work/seeds/" ;; esac
done

status=0
build-fuzz/fuzz/extractor/fuzz_extractor -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/findings/" \
  "$work/corpus" "$work/seeds" >"$work/fuzz.log" 2>&1 || status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log")
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/fuzz.log")
coverage=$(grep -o 'cov: [0-9]*' "$work/fuzz.log" | tail -1)
findings=$(find "$work/findings" -type f | wc -l)
echo "fuzz-extractor: ${seconds}s, ${runs:-?} runs, ${rate:-?} exec/s, ${coverage:-cov: ?}, findings: $findings"
if [ "$status" -ne 0 ]; then
  echo "fuzz-extractor: the fuzzer stopped with status $status; see $work/fuzz.log" >&2
  exit 1
fi
