# Sourced by the fuzz scripts.
#
# fuzz_prepare TARGET WORK builds TARGET with the fuzz preset, makes WORK's
# corpus, seeds and findings folders and sets fuzz_shared to the shared
# fixtures folder the build was configured with.
fuzz_prepare() {
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz --target "$1" >/dev/null
  mkdir -p "$2/corpus" "$2/seeds" "$2/findings"
  fuzz_shared=$(sed -n 's/^DEMO_SHARED_DIR:PATH=//p' build-fuzz/CMakeCache.txt)
}

# fuzz_run NAME BINARY WORK SECONDS [options...]
# runs a libFuzzer target on one core over WORK/corpus and WORK/seeds,
# findings to WORK/findings and its output to WORK/fuzz.log, then prints one
# summary line. Fails when the fuzzer stopped on a finding or an error.
fuzz_run() {
  local name=$1 binary=$2 work=$3 seconds=$4
  shift 4
  local status=0
  "$binary" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/findings/" "$@" "$work/corpus" "$work/seeds" >"$work/fuzz.log" 2>&1 || status=$?

  local runs rate coverage findings
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/fuzz.log")
  coverage=$(grep -o 'cov: [0-9]*' "$work/fuzz.log" | tail -1)
  findings=$(find "$work/findings" -type f | wc -l)
  echo "$name: ${seconds}s, ${runs:-?} runs, ${rate:-?} exec/s, ${coverage:-cov: ?}, findings: $findings"
  if [ "$status" -ne 0 ]; then
    echo "$name: the fuzzer stopped with status $status; see $work/fuzz.log" >&2
    return 1
  fi
}
