#!/usr/bin/env bash
# Runs two builds of rar2x over the same archives and reports every
# difference in what they print, their exit status, the bytes they extract
# and the messages of their debug logs (times and source lines aside).
#
#   scripts/compare-extractors.sh OLD_RAR2X NEW_RAR2X [archive-or-folder...]
#
# Without archives: the real fixtures, the test fixtures, the fuzz seeds, the
# demo's data (build/run) and, when present, the benchmark's archives in
# $TMPDIR/compression_bench. Each small archive also yields damaged copies:
# cut at several lengths and with single bytes changed.
set -euo pipefail
old=$1
new=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sources=("$@")
if [ ${#sources[@]} -eq 0 ]; then
  sources=("$root/../shared/fixtures/rar-real" "$root/tests/fixtures/rar" "$root/fuzz/extractor/seeds"
    "$root/build/run/data.rar" "$root/build/run/data.dat" "${TMPDIR:-/tmp}/compression_bench")
fi
archives=()
for s in "${sources[@]}"; do
  if [ -d "$s" ]; then
    while IFS= read -r f; do archives+=("$f"); done < <(find "$s" -maxdepth 1 -type f \( -iname '*.rar' -o -iname '*.cbr' -o -iname '*.dat' \) | sort)
  elif [ -f "$s" ]; then
    archives+=("$s")
  fi
done

# Damaged copies of the archives below 100 kB.
mkdir -p "$work/damaged"
for a in "${archives[@]}"; do
  [ "$(stat -c %s "$a")" -lt 100000 ] || continue
  python3 - "$a" "$work/damaged" <<'EOF'
import os, sys
path, out = sys.argv[1], sys.argv[2]
data = open(path, 'rb').read()
base = os.path.basename(path)
n = len(data)
for k, cut in enumerate(sorted({20, 27, 40, 52, n // 3, n // 2, n - 17, n - 1})):
    if 0 < cut < n:
        open(f'{out}/{base}.cut{k}', 'wb').write(data[:cut])
for k in range(12):
    at = (k * 2654435761) % n
    flipped = bytearray(data)
    flipped[at] ^= 1 << (k % 8)
    open(f'{out}/{base}.flip{k}', 'wb').write(bytes(flipped))
EOF
done
while IFS= read -r f; do archives+=("$f"); done < <(find "$work/damaged" -type f | sort)
# An archive that changed in the last few seconds is read afresh on every
# call; one that has settled is walked from what the first call kept. The
# damaged copies are given the time to settle so both ways are compared.
sleep 4

# One tool's run: stdout (its digest for p), stderr, status, log messages.
run() {
  local tool=$1 out=$2
  shift 2
  mkdir -p "$out"
  local status=0
  TMPDIR="$out" "$tool" "$@" > "$out/stdout" 2> "$out/stderr" || status=$?
  echo "$status" > "$out/status"
  if [ "$1" = p ]; then
    sha256sum < "$out/stdout" > "$out/digest"
    rm "$out/stdout"
  fi
  # "   12 ms (line 345 in extractor/x.cpp):" and the build line vary by build.
  if [ -f "$out/debug_unrar.txt" ]; then
    sed -E 's/^ +[0-9]+ ms \(line [0-9]+ in ([^)]*)\):$/(\1)/; /^\(executable compiled on /d' "$out/debug_unrar.txt" > "$out/log"
    rm "$out/debug_unrar.txt"
  fi
}

runs=0
calls=0
differences=0
for a in "${archives[@]}"; do
  for password in "" vyr password test; do
    for command in l t p; do
      args=("$command")
      [ -n "$password" ] && args+=(-p "$password")
      args+=("$a")
      rm -rf "$work/old" "$work/new"
      run "$old" "$work/old" "${args[@]}"
      run "$new" "$work/new" "${args[@]}"
      runs=$((runs + 1))
      calls=$((calls + $({ cat "$work/new/log" 2>/dev/null || true; } | grep -c -- '- Extracting >' || true)))
      if ! diff -r "$work/old" "$work/new" > "$work/diff" 2>&1; then
        differences=$((differences + 1))
        echo "DIFFERENT: rar2x ${args[*]}"
        head -20 "$work/diff"
      fi
    done
  done
done
echo "compared $runs runs of each rar2x over ${#archives[@]} archives ($calls extractor calls): $differences differ"
[ "$differences" -eq 0 ]
