#!/usr/bin/env bash
# What one expansion costs inside the core, built as build.rs builds it (the
# archive cargo makes, with the `expand` feature for the source lexer that
# reads the trait, linked into bench/expand_cost.cpp): for a trait of N
# async methods (bench/check_cost_gen.py's wide trait, half with a default
# body), the instructions executed inside the entry (callgrind), the
# allocations it makes (memcheck, the driver's own subtracted), the wall time
# per method (median of 5) and the peak resident memory above the driver's own.
#   bench/expand_cost.sh [BASE_REV]      SIZES="1000 5000" by default;
#   MEMORY_SIZES="5000" the traits whose peak memory is measured.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
base_rev=${1:-}
sizes=${SIZES-1000 5000}
memory_sizes=${MEMORY_SIZES-5000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gen_trait() {  # methods, file
  WIDE=$1 python3 bench/check_cost_gen.py "$work/gen-$1" 1
  sed '1s/.*/#[corvane]/' "$work/gen-$1/items/0000.rs" >"$2"
}

build_driver() {  # tree, output
  local tree=$1 archive
  archive=$(bench/core_archive.sh "$tree" "$work/target-$(basename "$2")" --features expand)
  c++ -std=c++20 -O1 -I"$tree/syntax" -I"$tree/syntax/lexer" -I"$tree/src" -o "$2" bench/expand_cost.cpp "$archive"
}

median_time() {  # driver, file: the median wall time of 5 runs, in seconds
  local t times=()
  for _ in 1 2 3 4 5; do
    t=$( { /usr/bin/time -f '%e' "$1" "$2" >/dev/null; } 2>&1 | tail -1)
    times+=("$t")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 3p
}

measure() {  # label, driver
  local label=$1 driver=$2
  for n in $sizes; do
    local file=$work/trait-$n.rs
    [ -f "$file" ] || gen_trait "$n" "$file"
    valgrind --tool=callgrind --toggle-collect=corvane_expand --callgrind-out-file="$work/cg" "$driver" "$file" \
      >/dev/null 2>"$work/cg.log"
    local ir
    ir=$(grep -o 'refs: *[0-9,]*' "$work/cg.log" | tr -dc 0-9)
    local with without
    with=$(valgrind "$driver" "$file" 2>&1 >/dev/null | grep -o 'usage: [0-9,]* allocs' | tr -dc 0-9)
    without=$(EXPAND_COST_SKIP=1 valgrind "$driver" "$file" 2>&1 >/dev/null | grep -o 'usage: [0-9,]* allocs' | tr -dc 0-9)
    local median floor
    median=$(median_time "$driver" "$file")
    floor=$(EXPAND_COST_SKIP=1 median_time "$driver" "$file")
    printf '%-5s %6d methods: %7d instr/method  %6d allocs/method  %.1f us/method\n' "$label" "$n" \
      $((ir / n)) $(((with - without) / n)) "$(echo "($median - $floor) * 1000000 / $n" | bc -l)"
  done
  for n in $memory_sizes; do
    local file=$work/trait-$n.rs
    [ -f "$file" ] || gen_trait "$n" "$file"
    local peak floor
    peak=$( { /usr/bin/time -f '%M' "$driver" "$file" >/dev/null; } 2>&1 | tail -1)
    floor=$( { EXPAND_COST_SKIP=1 /usr/bin/time -f '%M' "$driver" "$file" >/dev/null; } 2>&1 | tail -1)
    printf '%-5s %6d methods: peak %d MB, %.1f KB/method above the driver'"'"'s %d MB\n' "$label" "$n" \
      $((peak / 1024)) "$(echo "($peak - $floor) / $n" | bc -l)" $((floor / 1024))
  done
}

if [ -n "$base_rev" ]; then
  mkdir -p "$work/base"
  git archive "$base_rev" | tar -x -C "$work/base"
  build_driver "$work/base" "$work/driver-base"
  measure base "$work/driver-base"
fi
build_driver "$root" "$work/driver-head"
measure head "$work/driver-head"
