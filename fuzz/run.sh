#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer), seeds their corpora from the test fixtures and
# runs each target for the given number of seconds, the targets side by side.
#
#   fuzz/run.sh [SECONDS] [TARGET...]      targets: source, entry (default: both)
#
# A finding stops its target; the input is saved as fuzz/artifacts/TARGET-*
# and the script fails. Reproduce it with `build-fuzz/fuzz_TARGET FILE` (after
# `ulimit -s 65536`, as here).
# Corpora grow in fuzz/corpus-TARGET and are reused by the next run.
#
# With FUZZ_SEED set, each target starts from the seeds alone, in a corpus
# that is emptied first, and draws its mutations from that random seed: the
# run then depends on the sources only, so a machine that runs it for as long
# explores the same inputs (CI runs it so; run it longer here before pushing).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/build-fuzz"
seconds="${1:-60}"
shift || true
targets=("$@")
(( ${#targets[@]} )) || targets=(source entry)
mkdir -p "$out" "$root/fuzz/artifacts"

# ---- compiler --------------------------------------------------------------
probe() {
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    | "$1" -x c++ - -fsanitize=fuzzer,address,undefined -o "$out/probe" >/dev/null 2>&1
}
find_clang() {
  for c in "${CXX_FUZZ:-}" clang++ clang++-14; do
    [[ -n "$c" ]] && command -v "$c" >/dev/null && probe "$c" && { echo "$c"; return 0; }
  done
  return 1
}
if ! cxx="$(find_clang)"; then
  echo "== installing clang and its fuzzing runtime"
  sudo=""
  (( EUID == 0 )) || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq clang libclang-rt-14-dev >/dev/null
  cxx="$(find_clang)" || { echo "no clang with libFuzzer found" >&2; exit 1; }
fi

# ---- build -----------------------------------------------------------------
# The fuzz targets of the CMake build, instrumented for libFuzzer, under
# AddressSanitizer and UndefinedBehaviorSanitizer.
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
[[ -f "$out/CMakeCache.txt" ]] || cmake -S "$root" -B "$out" "${generator[@]}" -DCMAKE_CXX_COMPILER="$(command -v "$cxx")" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_FUZZ=ON -DCORVANE_TESTS=OFF >"$out/configure.log" 2>&1 \
  || { cat "$out/configure.log"; rm -f "$out/CMakeCache.txt"; exit 1; }
cmake --build "$out" -j "${JOBS:-4}" --target fuzz_source fuzz_entry make_seeds >"$out/build.log" 2>&1 \
  || { cat "$out/build.log"; exit 1; }

# ---- seeds -----------------------------------------------------------------
# Rust text from the repository's own fixtures: .rs files, and the Rust
# snippets written as string literals in the C++ tests; then small source
# files of the crate's dependencies.
seeds_src="$out/seeds-source" seeds_entry="$out/seeds-entry"
rm -rf "$seeds_src" "$seeds_entry"
mkdir -p "$seeds_src" "$seeds_entry"
python3 - "$root" "$seeds_src" <<'PY'
import ast, glob, hashlib, os, re, sys
root, dest = sys.argv[1], sys.argv[2]
def save(text):
    data = text.encode("utf-8", "surrogateescape")
    if 0 < len(data) <= 16384:
        open(os.path.join(dest, hashlib.sha1(data).hexdigest()[:16] + ".rs"), "wb").write(data)
for path in glob.glob(os.path.join(root, "**", "*.rs"), recursive=True):
    if "/target/" not in path and "/build" not in path:
        save(open(path, encoding="utf-8", errors="surrogateescape").read())
literal = re.compile(r'(?<![A-Za-z0-9_\'])"((?:[^"\\\n]|\\.)*)"')
raw = re.compile(r'R"([^(\s]*)\((.*?)\)\1"', re.S)
for path in glob.glob(os.path.join(root, "tests", "cpp", "*.cpp")):
    text = open(path, encoding="utf-8").read()
    for m in raw.finditer(text):
        save(m.group(2))
    for m in literal.finditer(text):
        try:
            save(ast.literal_eval('"' + m.group(1) + '"'))
        except (SyntaxError, ValueError):
            pass
PY
if "$root/tests/corpus.sh" --list-only "$out/corpus-files.txt" >/dev/null 2>&1; then
  cut -f1 "$out/corpus-files.txt" | while read -r f; do
    [[ $(stat -c %s "$f") -le 6144 ]] && cp "$f" "$seeds_src/dep-$(echo "$f" | sha1sum | cut -c1-16).rs"
  done || true
fi
"$out/make_seeds" "$seeds_entry" "$seeds_src"/*.rs >/dev/null

# ---- run -------------------------------------------------------------------
echo "== fuzzing ${targets[*]} for ${seconds}s each${FUZZ_SEED:+ from random seed $FUZZ_SEED} ($(ls "$seeds_src" | wc -l) source seeds, $(ls "$seeds_entry" | wc -l) entry seeds), built with $("$cxx" --version | head -n 1)"
run_pids=() corpora=()
# Input at the nesting limit takes up to about 3 KiB of stack a level in this
# sanitized build, 8 MiB at the limit (about 700 bytes a level optimised);
# the fuzzer runs it on its main thread, whose stack this sets.
ulimit -s 65536
for t in "${targets[@]}"; do
  [[ -x "$out/fuzz_$t" ]] || { echo "unknown target: $t" >&2; exit 2; }
  corpus="$root/fuzz/corpus-$t"
  fixed=()
  if [[ -n "${FUZZ_SEED:-}" ]]; then
    corpus="$out/corpus-seed$FUZZ_SEED-$t"
    rm -rf "$corpus"
    fixed=(-seed="$FUZZ_SEED")
  fi
  mkdir -p "$corpus"
  corpora+=("$corpus")
  dict=()
  [[ -f "$root/fuzz/$t.dict" ]] && dict=(-dict="$root/fuzz/$t.dict")
  ASAN_OPTIONS=detect_leaks=1 "$out/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 "${fixed[@]}" "${dict[@]}" -artifact_prefix="$root/fuzz/artifacts/$t-" \
    "$corpus" "$out/seeds-$t" >"$out/$t.log" 2>&1 &
  run_pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${run_pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$t.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$out/$t.log")
    echo "fuzz_$t: ${seconds}s, ${runs:-?} executions, ${rate:-?} exec/s, $(ls "${corpora[$i]}" | wc -l) corpus inputs, no finding"
  else
    status=1
    echo "fuzz_$t: FINDING (log: $out/$t.log)"
    grep -E "^fuzz_|ERROR|runtime error|SUMMARY|Test unit written" "$out/$t.log" | head -20
  fi
done
exit $status
