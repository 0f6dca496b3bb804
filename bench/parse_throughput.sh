#!/usr/bin/env bash
# Parse + print throughput of the syntax layer against syn, over the
# dependency corpus of the round-trip test. Not part of the test run.
#
#   bench/parse_throughput.sh [ROUNDS]              both optimised
#   AS_BUILT=1 bench/parse_throughput.sh [ROUNDS]   as the macro runs: the core
#     as build.rs builds it (cargo's archive), syn at opt-level 0
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/build/bench"
rounds="${1:-3}"
mkdir -p "$out"

"$root/tests/corpus.sh" --list-only "$out/files.txt" 2>/dev/null

if [ -n "${AS_BUILT:-}" ]; then
  archive=$("$root/bench/core_archive.sh" "$root" "$out/core-target")
  c++ -std=c++20 -O1 -I"$root/syntax" -o "$out/parse_throughput_as_built" "$root/bench/parse_throughput.cpp" "$archive"
  cargo build --quiet --manifest-path "$root/bench/syn-parse/Cargo.toml" --target-dir "$out/syn-target"
  ours_bin="$out/parse_throughput_as_built"
  theirs_bin="$out/syn-target/debug/syn-parse"
else
  "$root/tools/cmake-release" corvane_parse_throughput
  cargo build --quiet --release --manifest-path "$root/bench/syn-parse/Cargo.toml" --target-dir "$out/syn-target"
  ours_bin="$root/build-release/corvane_parse_throughput"
  theirs_bin="$out/syn-target/release/syn-parse"
fi

ours="$("$ours_bin" "$out/files.txt" "$rounds")"
theirs="$("$theirs_bin" "$out/files.txt" "$rounds")"
echo "$ours"
echo "$theirs"
rate() { sed -E 's/.* ([0-9.]+) MB\/s$/\1/' <<<"$1"; }
awk -v a="$(rate "$ours")" -v b="$(rate "$theirs")" 'BEGIN { printf "ratio: %.2fx (corvane / syn)\n", a / b }'
