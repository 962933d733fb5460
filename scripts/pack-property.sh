#!/bin/sh
# The packer's property test at length: many more random rounds than the
# suite runs, over several seeds. Usage: scripts/pack-property.sh [rounds] [seeds...]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
rounds=${1:-3000}
[ $# -gt 0 ] && shift
seeds=${*:-1 2 3 4}
cmake --build "$build" --target rar2pack_tests >/dev/null
for seed in $seeds; do
    echo "seed $seed, $rounds rounds"
    PACK_PROPERTY_SEED=$seed PACK_PROPERTY_ROUNDS=$rounds \
        "$build/tests/tools/rar2pack/rar2pack_tests" --gtest_filter='PackProperty.*' --gtest_brief=1
done
