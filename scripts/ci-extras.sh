#!/usr/bin/env bash
# Extra checks at the end of ./test: a 60-second smoke run of the extractor's
# fuzz target when clang with libFuzzer is available, otherwise a note.
set -euo pipefail
cd "$(dirname "$0")/.."

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! command -v clang++ >/dev/null 2>&1 ||
   ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
  echo "ci-extras: clang with libFuzzer not available, extractor fuzz smoke skipped"
  exit 0
fi
./scripts/fuzz-extractor.sh 60
