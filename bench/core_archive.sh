#!/usr/bin/env bash
# Builds the crate at TREE with cargo into TARGET_DIR and prints the path of
# the core's archive that its build.rs made, so that a benchmark's driver
# links the core exactly as the macro does, for this tree or an older one.
#   bench/core_archive.sh TREE TARGET_DIR [CARGO BUILD ARGS...]
#   (--features expand adds the viewer's C++ half, tools/, to the archive)
set -euo pipefail
tree=$1 target=$2
shift 2
CARGO_TARGET_DIR=$target cargo build -q -j "${JOBS:-4}" --manifest-path "$tree/Cargo.toml" --lib "$@" \
  --message-format=json | python3 -c '
import json, sys, glob
for line in sys.stdin:
    m = json.loads(line)
    if m.get("reason") == "build-script-executed" and "#corvane@" in m["package_id"]:
        hits = glob.glob(m["out_dir"] + "/*corvane_core*")
        if hits: print(hits[0])'
