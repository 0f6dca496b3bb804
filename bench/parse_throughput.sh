#!/usr/bin/env bash
# Parse + print throughput of the syntax layer against syn, over the
# dependency corpus of the round-trip test. Not part of the test run.
#
#   bench/parse_throughput.sh [ROUNDS]              both optimised
#   AS_BUILT=1 bench/parse_throughput.sh [ROUNDS]   as the macro runs: the core
#     as build.rs builds it (cargo's archive), syn at opt-level 0
# Against syn 2.x and the newest major (SYN_MAJORS="2 3" by default).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/build/bench"
rounds="${1:-3}"
mkdir -p "$out"

"$root/tests/corpus.sh" --list-only "$out/files.txt" 2>/dev/null

# syn-parse as committed uses syn 2.x; each other major gets a copy of it.
syn_crate() {  # major: the manifest of syn-parse on that major
  if [ "$1" = 2 ]; then echo "$root/bench/syn-parse/Cargo.toml"; return; fi
  local dir="$out/syn-parse-$1"
  mkdir -p "$dir"
  cp -r "$root/bench/syn-parse/src" "$dir/"
  sed -E 's/^syn = \{ version = "2"/syn = { version = "'"$1"'"/' "$root/bench/syn-parse/Cargo.toml" >"$dir/Cargo.toml"
  echo "$dir/Cargo.toml"
}

if [ -n "${AS_BUILT:-}" ]; then
  archive=$("$root/bench/core_archive.sh" "$root" "$out/core-target" --features expand)
  c++ -std=c++20 -O1 -I"$root/syntax" -I"$root/syntax/lexer" -o "$out/parse_throughput_as_built" "$root/bench/parse_throughput.cpp" "$archive"
  ours_bin="$out/parse_throughput_as_built"
  profile=debug
else
  "$root/tools/cmake-release" corvane_parse_throughput
  ours_bin="$root/build-release/corvane_parse_throughput"
  profile=release
fi

ours="$("$ours_bin" "$out/files.txt" "$rounds")"
echo "$ours"
rate() { sed -E 's/.* ([0-9.]+) MB\/s$/\1/' <<<"$1"; }
for major in ${SYN_MAJORS:-2 3}; do
  manifest=$(syn_crate "$major")
  target="$out/syn-target-$major"
  cargo build --quiet $([ "$profile" = release ] && echo --release) --manifest-path "$manifest" --target-dir "$target"
  theirs="$("$target/$profile/syn-parse" "$out/files.txt" "$rounds")"
  echo "${theirs/syn:/syn $major:}"
  awk -v a="$(rate "$ours")" -v b="$(rate "$theirs")" -v m="$major" \
    'BEGIN { printf "ratio: %.2fx (corvane / syn %s)\n", a / b, m }'
done
