#!/usr/bin/env bash
# Runs the extractor's libFuzzer target on one core for a while (default
# 600 s), seeded with the real archives (cut to 8 KiB, which keeps the rate
# above 1000 runs a second). Findings go to
# build-fuzz/fuzz-extractor/findings; the corpus is kept between runs.
# Prints one summary line; the fuzzer's own output is in fuzz.log there.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
# shellcheck source=fuzz-common.sh
. scripts/fuzz-common.sh

work=build-fuzz/fuzz-extractor
fuzz_prepare fuzz_extractor "$work"
cp tests/fixtures/rar/*.rar fuzz/extractor/seeds/*.rar "$work/seeds/"
for f in "$fuzz_shared"/fixtures/rar-real/*; do
  case "$f" in *.rar|*.RAR|*.cbr) cp "$f" "$work/seeds/" ;; esac
done

fuzz_run fuzz-extractor build-fuzz/fuzz/extractor/fuzz_extractor "$work" "$seconds" -max_len=8192
