#!/usr/bin/env bash
# Extra checks at the end of ./test: short smoke runs of the fuzz targets
# (the extractor 60 s, the 3DS model reader 30 s) when clang with libFuzzer
# is available, otherwise a note.
set -euo pipefail
cd "$(dirname "$0")/.."

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! command -v clang++ >/dev/null 2>&1 ||
   ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
  echo "ci-extras: clang with libFuzzer not available, fuzz smoke runs skipped"
  exit 0
fi
./scripts/fuzz-extractor.sh 60
./scripts/fuzz-models.sh 30
