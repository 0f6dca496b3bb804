#!/usr/bin/env bash
# Parse + print throughput of the syntax layer against syn, over the
# dependency corpus of the round-trip test. Not part of the test run.
#
#   bench/parse_throughput.sh [ROUNDS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/build/bench"
rounds="${1:-3}"
mkdir -p "$out"

"$root/tests/corpus.sh" --list-only "$out/files.txt" 2>/dev/null

"$root/tools/cmake-release" corvane_parse_throughput
cargo build --quiet --release --manifest-path "$root/bench/syn-parse/Cargo.toml" --target-dir "$out/syn-target"

ours="$("$root/build-release/corvane_parse_throughput" "$out/files.txt" "$rounds")"
theirs="$("$out/syn-target/release/syn-parse" "$out/files.txt" "$rounds")"
echo "$ours"
echo "$theirs"
rate() { sed -E 's/.* ([0-9.]+) MB\/s$/\1/' <<<"$1"; }
awk -v a="$(rate "$ours")" -v b="$(rate "$theirs")" 'BEGIN { printf "ratio: %.2fx (corvane / syn)\n", a / b }'
