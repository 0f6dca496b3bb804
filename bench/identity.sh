#!/usr/bin/env bash
# Checks that the working tree expands exactly as BASE_REV does: the same
# records out of the attribute's C entry (kinds, spacing, copied groups, both
# spans with their hygiene, text), byte for byte, on the goldens' inputs of
# the C++ tests, the demo, the Rust tests' sources (UI, lint-parity and IDE
# cases included) and a generated crate of a few hundred items plus one
# trait of many methods. The same driver (bench/identity_dump.cpp, from the
# working tree) is built against both trees.
#   bench/identity.sh BASE_REV          (TRAITS=120, METHODS=1000 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
base_rev=${1:?usage: bench/identity.sh BASE_REV}
traits=${TRAITS:-120}
methods=${METHODS:-1000}
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

mkdir -p "$work/base" "$work/inputs"
git archive "$base_rev" | tar -x -C "$work/base"

# The inputs. Golden sources are the C string literals of the C++ tests that
# start a trait or an impl block; each is expanded as written and as ?Send.
python3 - "$work/inputs" "$traits" "$methods" tests/cpp/*_test.cpp <<'PY'
import os, re, subprocess, sys
out, traits, methods, sources = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
goldens = []
for path in sources:
    # Adjacent literals are one string.
    for m in literal.finditer(re.sub(r'"\s*\n\s*"', "", open(path).read())):
        text = bytes(m.group(1), "utf-8").decode("unicode_escape")
        if re.match(r"\s*(pub\s+)?(unsafe\s+)?(trait|impl)\b", text):
            goldens.append(text)
os.makedirs(os.path.join(out, "goldens"))
for k, text in enumerate(goldens):
    with open(os.path.join(out, "goldens", "%04d.rs" % k), "w") as f:
        f.write("#[corvane]\n%s\n#[corvane(?Send)]\n%s\n" % (text, text))
gen = os.path.join(out, "gen")
subprocess.run([sys.executable, "bench/check_cost_gen.py", gen, str(traits)], check=True)
with open(os.path.join(out, "generated.rs"), "w") as f:
    for name in sorted(os.listdir(os.path.join(gen, "items"))):
        f.write(open(os.path.join(gen, "items", name)).read().replace("#[ATTR]", "#[corvane]", 1))
with open(os.path.join(out, "wide.rs"), "w") as f:
    f.write("#[corvane]\npub trait Wide: Send + Sync {\n")
    for k in range(methods):
        f.write("    async fn m%d<'a, T: Clone + Send>(&'a self, x: &'a str, t: T, (a, b): (u8, u8)) -> Vec<&'a str>"
                " { let _ = (t.clone(), a, b); vec![x] }\n" % k)
    f.write("}\n")
PY
inputs=("$work"/inputs/goldens/*.rs "$work"/inputs/generated.rs "$work"/inputs/wide.rs examples/*.rs tests/*.rs
        tests/ui/*.rs tests/lint_parity/src/*.rs tests/ide/cases/*.rs)

# The driver against each tree's core as its build.rs builds it (the
# `expand` feature adds tools/, whose item finder the driver uses).
build() {  # tree, output
  local tree=$1 archive
  archive=$(bench/core_archive.sh "$tree" "$work/target-$(basename "$2")" --features expand)
  c++ -std=c++20 -O1 -I"$tree" -I"$tree/syntax" -I"$tree/syntax/lexer" -I"$tree/src" -I"$tree/tools" -o "$2" bench/identity_dump.cpp "$archive"
}
build "$work/base" "$work/dump-base"
build "$root" "$work/dump-head"

"$work/dump-base" "${inputs[@]}" >"$work/base.txt"
"$work/dump-head" "${inputs[@]}" >"$work/head.txt"
items=$(grep -c '^-- item' "$work/head.txt")
records=$(wc -l <"$work/head.txt")
if cmp -s "$work/base.txt" "$work/head.txt"; then
  echo "identical: $items items, $records lines, ${#inputs[@]} files (against $base_rev)"
else
  diff "$work/base.txt" "$work/head.txt" | head -40
  echo "DIFFERENT from $base_rev on some of $items items"
  exit 1
fi
