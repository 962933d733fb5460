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

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_model_file >/dev/null

work=build-fuzz/fuzz-models
mkdir -p "$work/corpus" "$work/seeds" "$work/findings"
cp fuzz/model_file/seeds/*.3ds "$work/seeds/"
shared=$(sed -n 's/^DEMO_SHARED_DIR:PATH=//p' build-fuzz/CMakeCache.txt)
find tests/fixtures/3ds "$shared/fixtures/3ds-real" -iname '*.3ds' -size -16k -exec cp {} "$work/seeds/" \; 2>/dev/null || true

fuzz_run fuzz-models build-fuzz/fuzz/model_file/fuzz_model_file "$work" "$seconds" -max_len=16384 -dict=fuzz/model_file/chunks.dict -timeout=10
