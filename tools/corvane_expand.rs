//! `corvane-expand`: prints what `#[corvane]` makes of the annotated items of
//! a crate or of the files named, formatted with rustfmt when it is on PATH.
//! The expansion is the macro's own C++ core (tools/expand.cpp), linked in;
//! this file finds and reads the files and formats what the core prints.

#![warn(clippy::incompatible_msrv)]

use std::ffi::c_void;
use std::io::Write;
use std::path::{Path, PathBuf};
use std::process::{exit, Command, Stdio};

const USAGE: &str = "\
corvane-expand: prints what #[corvane] makes of the annotated items of Rust code

Usage: corvane-expand [OPTIONS] [PATH]...

With no PATH, expands the crate of the current directory (the nearest
Cargo.toml at or above it): every .rs file under its src/, examples/, tests/
and benches/. A PATH is a Rust file, or a directory searched for .rs files
(target/ and hidden directories left out).

Each rewritten item is printed after a `// path:line:col` comment naming its
attribute, formatted with rustfmt when rustfmt is on PATH.

Options:
      --whole-file          Print each file whole, its annotated items rewritten
                            and its imports from corvane removed: the text
                            compiles without the attribute
      --edition YEAR        Parse as edition 2015, 2018, 2021 or 2024 (default:
                            the edition in the crate's Cargo.toml, else 2021)
      --manifest-path FILE  Expand the crate of this Cargo.toml
  -h, --help                Print this help
  -V, --version             Print the version

Errors (the files' syntax errors and the attribute's compile errors) print as
`path:line:col: message`, and the exit status is 1. A named file without an
annotated item is said to have none.
";

#[repr(C)]
struct ToolResult {
    out: *const u8,
    out_len: usize,
    errors: *const u8,
    errors_len: usize,
    items: u32,
    ok: u32,
    owner: *mut c_void,
}

extern "C" {
    fn corvane_tool_expand(
        path: *const u8,
        path_len: usize,
        text: *const u8,
        text_len: usize,
        edition: u32,
        whole_file: u32,
        result: *mut ToolResult,
    );
    fn corvane_tool_free(result: *mut ToolResult);
}

/// What the core made of one file.
struct Expansion {
    out: String,
    errors: String,
    items: u32,
    ok: bool,
}

fn expand(path: &str, text: &str, edition: u32, whole_file: bool) -> Expansion {
    let mut raw = ToolResult {
        out: std::ptr::null(),
        out_len: 0,
        errors: std::ptr::null(),
        errors_len: 0,
        items: 0,
        ok: 0,
        owner: std::ptr::null_mut(),
    };
    // SAFETY: both texts outlive the call; the core catches every C++
    // exception and keeps what it returns until freed below.
    unsafe {
        corvane_tool_expand(
            path.as_ptr(),
            path.len(),
            text.as_ptr(),
            text.len(),
            edition,
            u32::from(whole_file),
            &mut raw,
        );
    }
    // SAFETY: the core keeps `*_len` bytes at each pointer until freed.
    let take = |data: *const u8, len: usize| {
        if data.is_null() {
            String::new()
        } else {
            String::from_utf8_lossy(unsafe { std::slice::from_raw_parts(data, len) }).into_owned()
        }
    };
    let expansion = Expansion {
        out: take(raw.out, raw.out_len),
        errors: take(raw.errors, raw.errors_len),
        items: raw.items,
        ok: raw.ok != 0,
    };
    // SAFETY: filled by corvane_tool_expand and not freed yet.
    unsafe { corvane_tool_free(&mut raw) };
    if !expansion.ok && expansion.errors.is_empty() {
        return Expansion { errors: format!("{path}: internal error: out of memory\n"), ..expansion };
    }
    expansion
}

struct Options {
    whole_file: bool,
    edition: Option<u32>,
    manifest: Option<PathBuf>,
    paths: Vec<PathBuf>,
}

fn usage_error(message: &str) -> ! {
    eprintln!("corvane-expand: {message}\nRun `corvane-expand --help` for how to use it.");
    exit(2)
}

fn parse_options() -> Options {
    let mut options = Options { whole_file: false, edition: None, manifest: None, paths: Vec::new() };
    let mut args = std::env::args_os().skip(1);
    while let Some(arg) = args.next() {
        match arg.to_str() {
            Some("-h" | "--help") => {
                print!("{USAGE}");
                exit(0)
            }
            Some("-V" | "--version") => {
                println!("corvane-expand {}", env!("CARGO_PKG_VERSION"));
                exit(0)
            }
            Some("--whole-file") => options.whole_file = true,
            Some("--edition") => {
                let year = args.next().and_then(|y| y.to_str().and_then(|y| y.parse().ok()));
                match year {
                    Some(year @ (2015 | 2018 | 2021 | 2024)) => options.edition = Some(year),
                    _ => usage_error("--edition needs 2015, 2018, 2021 or 2024"),
                }
            }
            Some("--manifest-path") => match args.next() {
                Some(path) => options.manifest = Some(PathBuf::from(path)),
                None => usage_error("--manifest-path needs the path of a Cargo.toml"),
            },
            Some(flag) if flag.starts_with('-') && flag != "-" => usage_error(&format!("unknown option `{flag}`")),
            _ => options.paths.push(PathBuf::from(arg)),
        }
    }
    if options.manifest.is_some() && !options.paths.is_empty() {
        usage_error("--manifest-path expands a whole crate: name no files with it");
    }
    options
}

/// The nearest Cargo.toml at or above the directory.
fn find_manifest(start: &Path) -> Option<PathBuf> {
    start.ancestors().map(|dir| dir.join("Cargo.toml")).find(|manifest| manifest.is_file())
}

/// The `edition` of the manifest's `[package]` table, if it names one.
fn manifest_edition(manifest: &Path) -> Option<u32> {
    let text = std::fs::read_to_string(manifest).ok()?;
    let mut in_package = false;
    for line in text.lines().map(str::trim) {
        if line.starts_with('[') {
            in_package = line == "[package]";
        } else if let (true, Some(value)) = (in_package, line.strip_prefix("edition")) {
            let value = value.trim_start().strip_prefix('=')?.trim();
            return value.trim_matches(|c| c == '"' || c == '\'').parse().ok();
        }
    }
    None
}

/// Every .rs file under the directory, in a fixed order; build output and
/// hidden directories are left out.
fn rust_files(dir: &Path, found: &mut Vec<PathBuf>) {
    let Ok(entries) = std::fs::read_dir(dir) else { return };
    let mut paths: Vec<PathBuf> = entries.flatten().map(|e| e.path()).collect();
    paths.sort();
    for path in paths {
        let name = path.file_name().map(|n| n.to_string_lossy().into_owned()).unwrap_or_default();
        if path.is_dir() {
            if !name.starts_with('.') && name != "target" {
                rust_files(&path, found);
            }
        } else if name.ends_with(".rs") {
            found.push(path);
        }
    }
}

/// The path as the user would name it: relative to the current directory
/// when it lies below it.
fn shown(path: &Path, cwd: &Path) -> String {
    path.strip_prefix(cwd).unwrap_or(path).display().to_string()
}

/// The text formatted by rustfmt, or as it is when rustfmt is not on PATH or
/// cannot format it (said on stderr then).
fn formatted(text: String, edition: u32, what: &str) -> String {
    let child = Command::new("rustfmt")
        .args(["--edition", &edition.to_string()])
        .stdin(Stdio::piped())
        .stdout(Stdio::piped())
        .stderr(Stdio::null())
        .spawn();
    let Ok(mut child) = child else { return text };
    if let Some(mut stdin) = child.stdin.take() {
        // A failed write shows as rustfmt's failure below.
        let _ = stdin.write_all(text.as_bytes());
    }
    match child.wait_with_output() {
        Ok(out) if out.status.success() => String::from_utf8(out.stdout).unwrap_or(text),
        _ => {
            eprintln!("corvane-expand: rustfmt could not format the output for {what}; printed as is");
            text
        }
    }
}

fn main() {
    let options = parse_options();
    let cwd = std::env::current_dir().unwrap_or_else(|e| usage_error(&format!("no current directory: {e}")));
    let named = !options.paths.is_empty();
    let mut files = Vec::new();
    let manifest = if named {
        for path in &options.paths {
            if path.is_dir() {
                rust_files(path, &mut files);
            } else {
                files.push(path.clone());
            }
        }
        find_manifest(&cwd)
    } else {
        let manifest = match &options.manifest {
            Some(manifest) if manifest.is_file() => manifest.clone(),
            Some(manifest) => usage_error(&format!("{} is not a file", manifest.display())),
            None => find_manifest(&cwd).unwrap_or_else(|| {
                usage_error("no Cargo.toml in this directory or above it: name the files or directories to expand")
            }),
        };
        let root = manifest.parent().map(Path::to_path_buf).unwrap_or_default();
        for dir in ["src", "examples", "tests", "benches"] {
            rust_files(&root.join(dir), &mut files);
        }
        Some(manifest)
    };
    let edition = options.edition.or_else(|| manifest.as_deref().and_then(manifest_edition)).unwrap_or(2021);
    // A file named alone is printed exactly as the core gives it; among
    // several, each whole file follows a comment naming it.
    let single = named && files.len() == 1;

    let mut all_ok = true;
    let mut items = 0;
    let mut printed = false;
    let stdout = std::io::stdout();
    let mut stdout = stdout.lock();
    for file in &files {
        let path = shown(file, &cwd);
        let text = match std::fs::read(file) {
            Ok(bytes) => String::from_utf8_lossy(&bytes).into_owned(),
            Err(e) => {
                eprintln!("{path}: cannot read the file: {e}");
                all_ok = false;
                continue;
            }
        };
        let expansion = expand(&path, &text, edition, options.whole_file);
        eprint!("{}", expansion.errors);
        all_ok &= expansion.ok;
        items += expansion.items;
        if expansion.items == 0 {
            if options.paths.contains(file) {
                eprintln!("corvane-expand: {path}: no item carries #[corvane]");
            }
            if !(options.whole_file && single) {
                continue;
            }
        }
        if expansion.out.is_empty() {
            continue;
        }
        let mut out = formatted(expansion.out, edition, &path);
        if options.whole_file && !single {
            out = format!("// {path}\n{out}");
        }
        // A blank line between files, as between the items of one.
        if printed {
            out.insert(0, '\n');
        }
        printed = true;
        if stdout.write_all(out.as_bytes()).is_err() {
            exit(1);
        }
    }
    let _ = stdout.flush();
    // Each file named was answered for above; a crate or directory is here.
    if items == 0 && !(named && options.paths.iter().all(|p| !p.is_dir())) {
        let place = if named {
            options.paths.iter().map(|p| p.display().to_string()).collect::<Vec<_>>().join(", ")
        } else {
            "this crate".to_owned()
        };
        eprintln!("corvane-expand: no item in {place} carries #[corvane]");
    }
    exit(if all_ok { 0 } else { 1 })
}
