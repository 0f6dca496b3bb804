#!/usr/bin/env bash
# Instructions executed by each compile of a clean `cargo build` of the crate
# alone (callgrind, so the figures do not depend on the machine's load, as
# wall times on a shared machine do): rustc for the build script, each C++
# unit and the guard that the build script compiles, and rustc for the
# library (its link included only as far as rustc runs it itself). The two
# units run side by side, so the larger one is what the build waits for.
#   bench/build_instructions.sh [TREE]    (TREE: a checkout, this one by default)
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$(cd "${1:-.}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cxx=${CXX:-c++}

# Every compiler runs under callgrind, its profile named after what it
# compiled; `--version` (build.rs's probe) runs plainly.
cat >"$work/cxx" <<SH
#!/usr/bin/env bash
for arg; do [ "\$arg" = --version ] && exec $cxx "\$@"; done
src=\$(printf '%s\n' "\$@" | grep -E '\.cpp$' | tail -n 1)
exec valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$work/cxx.\$(basename "\$src" .cpp).%p" \
  $cxx "\$@" 2>>"$work/valgrind.log"
SH
cat >"$work/rustc" <<SH
#!/usr/bin/env bash
rustc=\$1; shift
name=\$(printf '%s\n' "\$@" | grep -A1 -x -e --crate-name | tail -n 1)
exec valgrind --tool=callgrind --callgrind-out-file="$work/rustc.\$name.%p" "\$rustc" "\$@" 2>>"$work/valgrind.log"
SH
chmod +x "$work/cxx" "$work/rustc"

CARGO_INCREMENTAL=0 CXX="$work/cxx" RUSTC_WRAPPER="$work/rustc" CARGO_TARGET_DIR="$work/target" \
  cargo build --quiet --offline -j 2 --manifest-path "$tree/Cargo.toml"

# A step's processes (the C++ driver, its compiler and assembler) summed.
printf '%-24s %16s\n' step instructions
steps=$(ls "$work" | sed -nE 's/^((cxx|rustc)\..*)\.[0-9]+$/\1/p' | sort -u)
for step in rustc.build_script_build $(echo "$steps" | grep '^cxx\.') rustc.corvane; do
  count=$(cat "$work/$step".* | awk '/^summary:/ { s += $2 } END { printf "%.0f", s }')
  printf '%-24s %16s\n' "$(echo "$step" | sed -E 's/^cxx\./c++ /; s/^rustc\./rustc /')" "$count"
done
