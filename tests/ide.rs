//! The macro inside the toolchain's own proc-macro server and rust-analyzer's analysis:
//! tests/ide/run, with the cases under tests/ide/cases/. Its first run builds rust-analyzer's
//! library crates with the nightly toolchain (some minutes, cached under target/ide/), so it runs
//! only when asked for, as `.ci/run` does: `CORVANE_IDE=1 cargo test --test ide`.
use std::process::Command;

#[test]
fn rust_analyzer_shows_what_rustc_shows() {
    if std::env::var_os("CORVANE_IDE").is_none() {
        eprintln!("skipped: set CORVANE_IDE=1 to run tests/ide/run (needs nightly and rust-analyzer-proc-macro-srv)");
        return;
    }
    let script = concat!(env!("CARGO_MANIFEST_DIR"), "/tests/ide/run");
    let out = Command::new(script).output().expect("tests/ide/run starts");
    let report = String::from_utf8_lossy(&out.stdout);
    let progress = String::from_utf8_lossy(&out.stderr);
    assert!(out.status.success(), "tests/ide/run failed ({}):\n{report}\n{progress}", out.status);
    eprintln!("{progress}{report}");
}
