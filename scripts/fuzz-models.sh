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
# shellcheck source=fuzz-common.sh
. scripts/fuzz-common.sh

work=build-fuzz/fuzz-models
fuzz_prepare fuzz_model_file "$work"
cp fuzz/model_file/seeds/*.3ds "$work/seeds/"
find tests/fixtures/3ds "$fuzz_shared/fixtures/3ds-real" -iname '*.3ds' -size -16k -exec cp {} "$work/seeds/" \; 2>/dev/null || true

fuzz_run fuzz-models build-fuzz/fuzz/model_file/fuzz_model_file "$work" "$seconds" -max_len=16384 -dict=fuzz/model_file/chunks.dict -timeout=10
