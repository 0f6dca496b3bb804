#!/usr/bin/env bash
# Round-trips every .rs file of the registry packages this crate depends on
# (dev-dependencies included) through the syntax layer: lex, parse as a file,
# print, compare. Files listed in tests/corpus-exclusions.txt are skipped.
#
#   tests/corpus.sh [--list-only FILE]
#
# With --list-only the file list (path TAB edition) is written to FILE and
# nothing is checked; the benchmark reads the same list.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

list_only=""
if [[ "${1:-}" == "--list-only" ]]; then list_only="${2:?--list-only needs a file}"; fi

cargo fetch --quiet
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cargo metadata --format-version 1 --locked >"$work/metadata.json"

python3 - "$work/metadata.json" "$root/tests/corpus-exclusions.txt" >"$work/files.txt" <<'PY'
import fnmatch, json, os, sys

metadata = json.load(open(sys.argv[1]))
patterns = []
for line in open(sys.argv[2]):
    line = line.strip()
    if not line or line.startswith("#"):
        continue
    pattern, _, reason = line.partition(" ")
    if not reason.strip():
        sys.exit(f"corpus-exclusions.txt: no reason given for {pattern}")
    patterns.append(pattern)

used = set()
total = excluded = 0
for package in sorted(metadata["packages"], key=lambda p: (p["name"], p["version"])):
    if not (package.get("source") or "").startswith("registry+"):
        continue
    top = os.path.dirname(package["manifest_path"])
    for directory, subdirs, files in os.walk(top):
        subdirs.sort()
        for name in sorted(files):
            if not name.endswith(".rs"):
                continue
            path = os.path.join(directory, name)
            # Patterns name the package without its version: serde/src/lib.rs
            key = package["name"] + "/" + os.path.relpath(path, top)
            total += 1
            hit = [p for p in patterns if fnmatch.fnmatchcase(key, p)]
            if hit:
                used.update(hit)
                excluded += 1
                continue
            print(f"{path}\t{package['edition']}")
for p in patterns:
    if p not in used:
        print(f"corpus: exclusion {p} matches no file", file=sys.stderr)
print(f"corpus: {total} files, {excluded} excluded", file=sys.stderr)
PY

if [[ -n "$list_only" ]]; then
  cp "$work/files.txt" "$list_only"
  exit 0
fi
"$root/tools/syntax-roundtrip" --list "$work/files.txt"
