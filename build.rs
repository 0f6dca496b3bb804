//! Compiles the C++ core with the system compiler into a static archive and
//! links it with the C++ standard library. Every `.cpp` of `syntax/` and
//! `src/` is part of the core; new files need no edit here. Their subfolders
//! are not: the source lexer (`syntax/lexer/`), which the macro does not
//! need, is compiled only for the expansion viewer.
//!
//! Every unit parses the standard headers again (a sixth of its compile), so
//! the sources are compiled as two units (each a file of `#include`s): two
//! cores finish the core about as soon as more would, for much less CPU.
//! Names private to one source must therefore be unique across the core; the
//! CMake build compiles the core as one such unit, so it catches a clash
//! first.
//!
//! This script's own compile is on the critical path of every clean build,
//! and each generic helper of std it calls (sorts, iterator adapters,
//! closures, `vec!`, loops over arrays by value) is compiled again in it:
//! hence plain loops over slices.

#![warn(clippy::incompatible_msrv)]

use std::env;
use std::ffi::OsString;
use std::path::{Path, PathBuf};
use std::process::{exit, Child, Command, Output, Stdio};
use std::thread;

const SOURCE_DIRS: [&str; 2] = ["syntax", "src"];
/// The source lexer, which the expansion viewer reads files with; the macro
/// gets its tokens from the compiler and reads its templates itself.
const LEXER_DIR: &str = "syntax/lexer";
/// The sources of the expansion viewer's C++ half, under tools/.
const TOOL_SOURCES: [&str; 3] = ["expand.cpp", "attributed.cpp", "compile_errors.cpp"];
/// The entry's guard, compiled on its own with exception handling; see
/// GCC_NO_EXCEPTIONS.
const GUARD: &str = "entry_guard.cpp";
const ARCHIVE: &str = "corvane_core";
/// Units to compile (fewer when cargo allows fewer jobs). Measured with
/// bench/build_cost.sh: more units buy little wall time and cost a header
/// parse each.
const UNITS: usize = 2;

/// How one family of compilers is driven. The C++ is always optimised, as it
/// runs in every user's build whatever their profile, and again in every
/// check of the user's crate, where the build runs once. Measured with GCC
/// as clean `cargo build -j2` of the crate against expansions of 900 items:
/// -O0 builds in 0.88 times the wall time of -Og and expands 4 times slower;
/// -O1 builds in 1.4 times and expands in 0.84 times, -O2 in 1.9 and 0.72.
struct Toolchain {
    compile_flags: &'static [&'static str],
    /// Flag that names the object file; glued to the path when it ends in ':'.
    output_flag: &'static str,
    object_ext: &'static str,
    /// The standard library to link, if the linker does not add it itself.
    std_lib: Option<&'static str>,
    /// Whether to link the standard library's static archive into the macro
    /// where the compiler has one; see `link_std_lib`.
    static_std_lib: bool,
    /// What to install when the compiler is missing.
    install_hint: &'static str,
    /// Flag that adds an include directory, glued to the path.
    include_flag: &'static str,
    /// Flags added when the compiler says it is clang (GCC refuses them).
    clang_only_flags: &'static [&'static str],
}

/// Clang's -Og is its -O1, whose optimiser and code generator are most of a
/// unit's compile (the front end is an eighth). Inlining only what the
/// source marks inline (functions defined in their class, templates of the
/// syntax layer) compiles the units in a quarter less time, and the core
/// expands as fast: clang's code still expands in half the time of GCC's,
/// which is why clang compiles it slower, twice as long rather than 2.5
/// times (unoptimised, it would expand 7 times slower).
const CLANG_CHEAPER_INLINING: &[&str] = &["-finline-hint-functions"];

/// With GCC, the core is compiled without exception handling (its cleanup
/// paths are about a tenth of the compile) but with unwind tables, so that an
/// exception thrown inside it still unwinds through it to the guard, the one
/// source compiled with exception handling, which catches it. The core then
/// raises its faults through the guard (src/fault.hpp). Clang assumes that
/// such code never unwinds, so it keeps exception handling everywhere.
const GCC_NO_EXCEPTIONS: &[&str] = &["-fno-exceptions", "-funwind-tables"];

const GNU: Toolchain = Toolchain {
    compile_flags: &["-std=c++20", "-Og", "-fPIC", "-fvisibility=hidden", "-c"],
    output_flag: "-o",
    object_ext: "o",
    std_lib: Some("stdc++"),
    static_std_lib: true,
    install_hint: "install g++ or clang",
    include_flag: "-I",
    clang_only_flags: CLANG_CHEAPER_INLINING,
};
const APPLE_CLANG: Toolchain = Toolchain {
    compile_flags: &["-std=c++20", "-stdlib=libc++", "-O1", "-fPIC", "-fvisibility=hidden", "-c"],
    output_flag: "-o",
    object_ext: "o",
    std_lib: Some("c++"),
    static_std_lib: false,
    install_hint: "install the Xcode command line tools (xcode-select --install)",
    include_flag: "-I",
    clang_only_flags: CLANG_CHEAPER_INLINING,
};
const MSVC: Toolchain = Toolchain {
    compile_flags: &["/nologo", "/std:c++20", "/EHsc", "/O2", "/MD", "/c"],
    output_flag: "/Fo:",
    object_ext: "obj",
    std_lib: None,
    static_std_lib: false,
    install_hint: "install the Visual Studio C++ build tools and build from their developer prompt",
    include_flag: "/I",
    clang_only_flags: &[],
};

fn main() {
    for dir in &SOURCE_DIRS {
        println!("cargo:rerun-if-changed={dir}");
    }
    for var in &["CXX", "CXXFLAGS", "AR"] {
        println!("cargo:rerun-if-env-changed={var}");
    }

    let target = env::var("TARGET").unwrap_or_default();
    let msvc = target.contains("msvc");
    let toolchain = if msvc {
        &MSVC
    } else if target.contains("apple") {
        &APPLE_CLANG
    } else {
        &GNU
    };
    let (compiler, family) = find_compiler(msvc, toolchain);
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let expand = env::var_os("CARGO_FEATURE_EXPAND").is_some();

    // Sources include each other from the crate root (`syntax/cst.hpp`), as in the CMake build.
    let mut guard_flags = Vec::new();
    guard_flags.push(format!("{}{}", toolchain.include_flag, root.display()));
    if family == Family::Clang {
        push_flags(&mut guard_flags, toolchain.clang_only_flags);
    }
    let mut unit_flags = guard_flags.clone();
    if family == Family::Gcc {
        push_flags(&mut unit_flags, GCC_NO_EXCEPTIONS);
    }
    // The user's flags come last, so that they win.
    let user_flags = env::var("CXXFLAGS").unwrap_or_default();
    for flag in user_flags.split_whitespace() {
        guard_flags.push(flag.to_owned());
        unit_flags.push(flag.to_owned());
    }
    // The expansion viewer's C++ half, compiled only for the binary that the
    // `expand` feature builds, includes headers by bare name.
    let mut tool_flags = guard_flags.clone();
    for dir in &["syntax", LEXER_DIR, "src", "tools"] {
        tool_flags.push(format!("{}{}", toolchain.include_flag, root.join(dir).display()));
    }

    let (sources, guard) = list_sources(&root);
    let compile = Compile { compiler: &compiler, toolchain, out_dir: &out_dir };
    let mut running = Vec::new();
    let mut objects = Vec::new();
    for unit in write_units(&sources, &out_dir) {
        running.push(compile.start(&unit, &unit_flags, &mut objects));
    }
    running.push(compile.start(&guard, &guard_flags, &mut objects));
    if expand {
        println!("cargo:rerun-if-changed=tools");
        for tool in &TOOL_SOURCES {
            running.push(compile.start(&root.join("tools").join(tool), &tool_flags, &mut objects));
        }
        for source in cpp_files(&root, LEXER_DIR) {
            running.push(compile.start(&source, &unit_flags, &mut objects));
        }
    }
    // A missing compiler fails every unit the same way; say it once.
    let mut failures = String::new();
    for run in running {
        if let Err(failure) = finish(run) {
            if !failures.contains(failure.as_str()) {
                failures.push_str(&failure);
                failures.push('\n');
            }
        }
    }
    if !failures.is_empty() {
        fatal(failures.trim_end());
    }
    archive(&objects, &out_dir, msvc);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={ARCHIVE}");
    if let Some(lib) = toolchain.std_lib {
        link_std_lib(&compiler, lib, toolchain.static_std_lib);
    }
    // Cargo hands the libraries above to the macro alone, not to the viewer.
    if expand {
        let name = if msvc { format!("{ARCHIVE}.lib") } else { format!("lib{ARCHIVE}.a") };
        println!("cargo:rustc-link-arg-bins={}", out_dir.join(name).display());
        if let Some(lib) = toolchain.std_lib {
            println!("cargo:rustc-link-arg-bins=-l{lib}");
        }
    }
}

/// Links the C++ standard library into the macro itself where the compiler
/// has its static archive. The compiler that loads the macro has no C++
/// runtime loaded (LLVM carries its own), so a shared one would be loaded
/// and relocated in every compiler process that expands the macro: about as
/// much work as expanding ten methods. Only the few runtime pieces the
/// core calls are taken from the archive, and they stay private to the macro.
fn link_std_lib(compiler: &OsString, lib: &str, static_first: bool) {
    if static_first {
        let archive = format!("lib{lib}.a");
        let asked = Command::new(compiler).arg(format!("-print-file-name={archive}")).stderr(Stdio::null()).output();
        if let Ok(out) = asked {
            let path = PathBuf::from(String::from_utf8_lossy(&out.stdout).trim());
            // The compiler prints the bare name back when it has no such archive.
            if let (true, Some(dir)) = (path.is_absolute() && path.is_file(), path.parent()) {
                println!("cargo:rustc-link-search=native={}", dir.display());
                println!("cargo:rustc-link-lib=static={lib}");
                return;
            }
        }
    }
    println!("cargo:rustc-link-lib=dylib={lib}");
}

fn push_flags(flags: &mut Vec<String>, extra: &[&str]) {
    for flag in extra {
        flags.push(flag.to_string());
    }
}

/// Which compiler it is, as far as the flags care.
#[derive(Clone, Copy, PartialEq, Eq)]
enum Family {
    Gcc,
    Clang,
    Other,
}

/// The compiler `CXX` names, or else the first of the usual names that
/// starts; and its family. Fails naming every compiler it tried.
fn find_compiler(msvc: bool, toolchain: &Toolchain) -> (OsString, Family) {
    let cxx = env::var_os("CXX");
    let usual: &[&str] = if msvc { &["cl.exe"] } else { &["c++", "g++", "clang++"] };
    let mut candidates = Vec::new();
    match &cxx {
        Some(cxx) => candidates.push(cxx.clone()),
        None => {
            for name in usual {
                candidates.push(OsString::from(name));
            }
        }
    }
    let mut tried = String::new();
    for candidate in &candidates {
        if let Some(family) = probe(candidate) {
            return (candidate.clone(), family);
        }
        if !tried.is_empty() {
            tried.push_str(", ");
        }
        tried.push_str(&format!("`{}`", candidate.to_string_lossy()));
    }
    let source = if cxx.is_some() { "set in CXX" } else { "CXX unset; looked on PATH" };
    fatal(&format!(
        "corvane is partly written in C++ and found no C++ compiler: tried {tried} ({source}): {}, or set CXX to one.",
        toolchain.install_hint
    ))
}

/// Whether the compiler starts (`None` if not), and its family, by its
/// `--version`: GCC's copyright line, or clang's name (also Apple's).
fn probe(compiler: &OsString) -> Option<Family> {
    let out = Command::new(compiler).arg("--version").stdin(Stdio::null()).stderr(Stdio::null()).output().ok()?;
    let version = String::from_utf8_lossy(&out.stdout);
    Some(if version.contains("Free Software Foundation") {
        Family::Gcc
    } else if version.contains("clang version") {
        Family::Clang
    } else {
        Family::Other
    })
}

/// The sources of the units, and the guard: the syntax layer's, then the
/// macro's, each directory in name order. A fixed order keeps the archive,
/// and so the build, reproducible.
fn list_sources(root: &Path) -> (Vec<PathBuf>, PathBuf) {
    let mut sources = Vec::new();
    let mut guard = None;
    for dir in &SOURCE_DIRS {
        for path in cpp_files(root, dir) {
            if path.file_name() == Some(GUARD.as_ref()) {
                guard = Some(path);
            } else {
                sources.push(path);
            }
        }
    }
    match guard {
        Some(guard) => (sources, guard),
        None => fatal(&format!("src/{GUARD} is missing")),
    }
}

/// The `.cpp` files of one directory (not of its subfolders), in name order.
fn cpp_files(root: &Path, dir: &str) -> Vec<PathBuf> {
    let entries = match std::fs::read_dir(root.join(dir)) {
        Ok(entries) => entries,
        Err(e) => fatal(&format!("cannot read {dir}/: {e}")),
    };
    let mut files: Vec<PathBuf> = Vec::new();
    for entry in entries {
        let Ok(entry) = entry else { continue };
        let path = entry.path();
        if path.extension() == Some("cpp".as_ref()) {
            // A directory holds a few dozen sources: inserting each in place
            // costs nothing here, where std's sort is a twelfth of this
            // script's own compile.
            let at = files.partition_point(|file| *file < path);
            files.insert(at, path);
        }
    }
    files
}

/// Splits the sources, in their fixed order, into runs of about as many
/// sources each and writes one unit file per run. A source left over goes to
/// a later run. Which run takes it moves the larger unit by about one
/// percent, one way or the other as the sources change (measured with
/// bench/build_instructions.sh: 37 sources as 18 + 19 compile in 6.07G +
/// 6.39G instructions, as 19 + 18 in 6.34G + 6.12G; the round before, 6.17G
/// + 6.28G against 6.44G + 6.02G), so the split stays by count alone.
fn write_units(sources: &[PathBuf], out_dir: &Path) -> Vec<PathBuf> {
    let count = UNITS.min(jobs()).min(sources.len()).max(1);
    let mut units = Vec::new();
    let mut start = 0;
    for index in 0..count {
        let end = start + (sources.len() - start) / (count - index);
        let run = &sources[start..end];
        start = end;
        let mut text = String::from("// Generated by build.rs: one unit of the C++ core.\n");
        for source in run {
            // Forward slashes are understood by every compiler, Windows ones included.
            text.push_str("#include \"");
            for c in source.display().to_string().chars() {
                text.push(if c == '\\' { '/' } else { c });
            }
            text.push_str("\"\n");
        }
        let unit = out_dir.join(format!("unit{index}.cpp"));
        // Rewriting an unchanged unit would only cost a rebuild of it.
        if !matches!(std::fs::read_to_string(&unit), Ok(old) if old == text) {
            if let Err(e) = std::fs::write(&unit, text) {
                fatal(&format!("cannot write {}: {e}", unit.display()));
            }
        }
        units.push(unit);
    }
    units
}

fn jobs() -> usize {
    if let Ok(n) = env::var("NUM_JOBS") {
        if let Ok(n) = n.parse() {
            return n;
        }
    }
    match thread::available_parallelism() {
        Ok(n) => n.get(),
        Err(_) => 1,
    }
}

/// How each source becomes an object: one compiler process each, all
/// started at once, since there are never more units than cargo allows this
/// build script jobs (the guard beside them is quick). The processes run side
/// by side without threads here.
struct Compile<'a> {
    compiler: &'a OsString,
    toolchain: &'a Toolchain,
    out_dir: &'a Path,
}

impl Compile<'_> {
    /// Starts compiling `source` with `flags`, and adds its object to `objects`.
    fn start(&self, source: &Path, flags: &[String], objects: &mut Vec<PathBuf>) -> Started {
        let stem = source.file_stem().unwrap_or_default().to_string_lossy();
        let object = self.out_dir.join(format!("{stem}.{}", self.toolchain.object_ext));
        let mut cmd = Command::new(self.compiler);
        cmd.args(self.toolchain.compile_flags).args(flags).arg(source);
        if self.toolchain.output_flag.ends_with(':') {
            let mut flag = OsString::from(self.toolchain.output_flag);
            flag.push(&object);
            cmd.arg(flag);
        } else {
            cmd.arg(self.toolchain.output_flag).arg(&object);
        }
        objects.push(object);
        let missing = format!(
            "corvane is partly written in C++ and found no C++ compiler `{}`: {}, or set CXX to one.",
            self.compiler.to_string_lossy(),
            self.toolchain.install_hint
        );
        start(cmd, &missing)
    }
}

/// A started tool and how it was called, or what to say when it could not start.
type Started = Result<(Command, Child), String>;

/// Starts a tool with its output captured; `missing` is the failure when the
/// tool does not exist.
fn start(mut cmd: Command, missing: &str) -> Started {
    match cmd.stdout(Stdio::piped()).stderr(Stdio::piped()).spawn() {
        Ok(child) => Ok((cmd, child)),
        Err(e) if e.kind() == std::io::ErrorKind::NotFound => Err(missing.to_owned()),
        Err(e) => Err(format!("{cmd:?} could not start: {e}")),
    }
}

/// Waits for a started tool; what it printed when it failed.
fn finish(run: Started) -> Result<(), String> {
    let (cmd, child) = run?;
    match child.wait_with_output() {
        Ok(Output { status, stdout, stderr }) if !status.success() => Err(format!(
            "{cmd:?} failed ({status}):\n{}{}",
            String::from_utf8_lossy(&stdout),
            String::from_utf8_lossy(&stderr)
        )),
        Ok(_) => Ok(()),
        Err(e) => Err(format!("{cmd:?} could not be waited for: {e}")),
    }
}

fn archive(objects: &[PathBuf], out_dir: &Path, msvc: bool) {
    let (tool, name) = if msvc {
        (OsString::from("lib.exe"), format!("{ARCHIVE}.lib"))
    } else {
        (env::var_os("AR").unwrap_or_else(|| OsString::from("ar")), format!("lib{ARCHIVE}.a"))
    };
    let path = out_dir.join(name);
    // `ar` adds to an existing archive; start from nothing so that a removed
    // source leaves no stale object behind.
    let _ = std::fs::remove_file(&path);
    let mut cmd = Command::new(&tool);
    if msvc {
        let mut out = OsString::from("/OUT:");
        out.push(&path);
        cmd.arg("/NOLOGO").arg(out);
    } else {
        cmd.arg("crs").arg(&path);
    }
    cmd.args(objects);
    let missing = format!(
        "corvane found no archiver `{}`: install binutils (or the C++ build tools), or set AR to one.",
        tool.to_string_lossy()
    );
    if let Err(failure) = finish(start(cmd, &missing)) {
        fatal(&failure);
    }
}

fn fatal(message: &str) -> ! {
    eprintln!("error: {message}");
    exit(1);
}
