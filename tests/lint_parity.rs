//! The lints a user's code gets are the same with the attribute as without,
//! and the code the attribute generates gets none.
//!
//! The fixture crate `tests/lint_parity` holds one module per lint, each a
//! trait with its impl, and is checked by clippy twice under strict settings:
//! as written, with native `async fn`, and with the feature `attr`, which puts
//! `#[corvane]` on every trait and impl. The lints reported must be the same
//! both ways, lint by lint and place by place. A generated token placed at a
//! written one may carry a lint that natively is reported there (the missing
//! doc of a method, reported at its `fn`); any other lint reported on a token
//! of the expansion is a lint on generated code, a failure, and so is any
//! compile error.

use serde_json::Value;
use std::collections::BTreeSet;
use std::path::Path;
use std::process::Command;

/// On top of the fixture's own `deny` and `forbid` attributes.
const LINT_FLAGS: &[&str] = &[
    "-W",
    "clippy::all",
    "-W",
    "clippy::pedantic",
    "-W",
    "clippy::nursery",
    "-W",
    "clippy::absolute_paths",
    "-W",
    "clippy::implicit_return",
    "-W",
    "clippy::std_instead_of_core",
    "-W",
    "clippy::std_instead_of_alloc",
    "-W",
    "clippy::arithmetic_side_effects",
    // Named by the lint levels the attribute used to put on every method.
    "-W",
    "clippy::shadow_same",
];

/// Lints reported natively that the attribute may lose, as they differ by
/// what it is for, not by how it is written:
/// native `async fn` in a public trait is warned against because callers
/// cannot require its future to be `Send` (the attribute's reason to exist);
/// and a rewritten body is no longer the tail of the function, so the lints
/// about how a function returns its value do not look at it.
const DIFFER_BY_DESIGN: &[&str] = &["async_fn_in_trait", "clippy::implicit_return"];

/// Lints reported with the attribute at the attribute itself, for every
/// rewritten method: the method's value is the macro's `Box::pin(…)`, which
/// implicit_return would have returned explicitly; it stays the body's tail
/// expression, where other attributes on the method (`#[tracing::instrument]`)
/// look for the boxed future, and no lint level could be scoped to it alone.
const AT_THE_ATTRIBUTE: &[&str] = &["clippy::implicit_return"];

/// Lints the fixture is written to provoke in the user's code.
const EXERCISED: &[&str] = &[
    "clippy::used_underscore_binding",
    "clippy::no_effect_underscore_binding",
    "clippy::let_unit_value",
    "clippy::async_yields_async",
    "clippy::diverging_sub_expression",
    "clippy::shadow_same",
    "clippy::needless_return",
    "clippy::needless_arbitrary_self_type",
    "clippy::type_complexity",
    "clippy::absolute_paths",
    "clippy::std_instead_of_core",
    "clippy::std_instead_of_alloc",
    "clippy::arithmetic_side_effects",
    "mismatched_lifetime_syntaxes",
    "unused_variables",
    "unused_mut",
    "unused_qualifications",
    "single_use_lifetimes",
    "elided_lifetimes_in_paths",
    "missing_docs",
    "dead_code",
    "clippy::too_many_arguments",
    "clippy::must_use_candidate",
    "clippy::fn_params_excessive_bools",
];

/// A lint reported on a line whose comment says `native only: LINT` is
/// expected natively and not with the attribute; one whose comment says
/// `attribute only: LINT` is a known lint on generated code that no lint
/// level scoped to generated code can silence. The comment says why.
const NATIVE_ONLY_MARK: &str = "native only: ";
const ATTRIBUTE_ONLY_MARK: &str = "attribute only: ";

#[derive(Debug, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Reported {
    lint: String,
    line: u64,
    column: u64,
}

#[derive(Default)]
struct Check {
    reported: BTreeSet<Reported>,
    /// The rendered messages of those reported on tokens of the expansion.
    on_generated_tokens: Vec<(Reported, String)>,
    errors: Vec<String>,
}

fn clippy_is_installed(cargo: &str) -> bool {
    Command::new(cargo).args(["clippy", "--version"]).output().is_ok_and(|o| o.status.success())
}

fn check(cargo: &str, fixture: &Path, target: &Path, features: &[&str]) -> Check {
    let output = Command::new(cargo)
        .current_dir(fixture)
        .args(["clippy", "--quiet", "--message-format=json", "--target-dir"])
        .arg(target)
        .args(features)
        .arg("--")
        .args(LINT_FLAGS)
        .output()
        .expect("cargo clippy runs");
    let mut found = Check::default();
    for line in String::from_utf8_lossy(&output.stdout).lines() {
        let Ok(message) = serde_json::from_str::<Value>(line) else { continue };
        if message["reason"] != "compiler-message" {
            continue;
        }
        let diagnostic = &message["message"];
        let rendered = diagnostic["rendered"].as_str().unwrap_or_default().to_owned();
        let level = diagnostic["level"].as_str().unwrap_or_default();
        let code = diagnostic["code"]["code"].as_str().unwrap_or_default();
        if code.is_empty() || code.starts_with('E') {
            // Summaries ("aborting due to …") have no span; anything else
            // without a lint name is a compile error.
            if level == "error" && diagnostic["spans"].as_array().is_some_and(|s| !s.is_empty()) {
                found.errors.push(rendered);
            }
            continue;
        }
        let spans = diagnostic["spans"].as_array().cloned().unwrap_or_default();
        let Some(primary) = spans.iter().find(|s| s["is_primary"] == true) else { continue };
        let reported = Reported {
            lint: code.to_owned(),
            line: primary["line_start"].as_u64().unwrap_or_default(),
            column: primary["column_start"].as_u64().unwrap_or_default(),
        };
        if has_corvane_expansion(primary) {
            found.on_generated_tokens.push((reported.clone(), rendered));
        }
        found.reported.insert(reported);
    }
    found
}

fn has_corvane_expansion(span: &Value) -> bool {
    let mut expansion = &span["expansion"];
    while expansion.is_object() {
        if expansion["macro_decl_name"].as_str().is_some_and(|name| name.contains("corvane")) {
            return true;
        }
        expansion = &expansion["span"]["expansion"];
    }
    false
}

/// The marks of one kind in the fixture, by line.
fn marks(source: &str, kind: &str) -> BTreeSet<(String, u64)> {
    let mut marks = BTreeSet::new();
    for (index, line) in source.lines().enumerate() {
        let Some((_, lints)) = line.split_once(kind) else { continue };
        let lints = lints.split_once(" (").map_or(lints, |(names, _why)| names);
        for lint in lints.split(',') {
            marks.insert((lint.trim().to_owned(), index as u64 + 1));
        }
    }
    marks
}

fn list(reported: &BTreeSet<Reported>) -> String {
    reported.iter().map(|r| format!("\n  {}:{} {}", r.line, r.column, r.lint)).collect()
}

#[test]
fn lints_on_written_code_match_native_async_fn() {
    let cargo = std::env::var("CARGO").unwrap_or_else(|_| "cargo".to_owned());
    if !clippy_is_installed(&cargo) {
        eprintln!("skipped: `cargo clippy` is not installed");
        return;
    }
    let root = Path::new(env!("CARGO_MANIFEST_DIR"));
    let fixture = root.join("tests/lint_parity");
    // The published package leaves the fixture crate out, as cargo does with
    // every crate inside another.
    if !fixture.join("Cargo.toml").is_file() {
        eprintln!("skipped: the fixture crate tests/lint_parity is not here");
        return;
    }
    let target = root.join("target/lint-parity");
    let native = check(&cargo, &fixture, &target, &[]);
    let with_attribute = check(&cargo, &fixture, &target, &["--features", "attr"]);

    for (variant, found) in [("native", &native), ("with the attribute", &with_attribute)] {
        assert!(found.errors.is_empty(), "the fixture does not compile {variant}:\n{}", found.errors.join("\n"));
    }

    let source = std::fs::read_to_string(fixture.join("src/lib.rs")).expect("fixture source");
    let attribute_lines: BTreeSet<u64> = (1..)
        .zip(source.lines())
        .filter(|(_, line)| line.contains("corvane::corvane"))
        .map(|(number, _)| number)
        .collect();
    let at_the_attribute =
        |r: &Reported| AT_THE_ATTRIBUTE.contains(&r.lint.as_str()) && attribute_lines.contains(&r.line);
    let marks = marks(&source, NATIVE_ONLY_MARK);
    let known_on_generated = self::marks(&source, ATTRIBUTE_ONLY_MARK);
    let (expected_lost, expected): (BTreeSet<Reported>, BTreeSet<Reported>) =
        native.reported.iter().cloned().partition(|r| marks.contains(&(r.lint.clone(), r.line)));
    let unmatched_marks: Vec<_> =
        marks.iter().filter(|(lint, line)| !expected_lost.iter().any(|r| &r.lint == lint && r.line == *line)).collect();
    assert!(unmatched_marks.is_empty(), "marked `native only` but not reported natively: {unmatched_marks:?}");

    let (_known, on_generated): (Vec<_>, Vec<_>) = with_attribute
        .on_generated_tokens
        .iter()
        .filter(|(r, _)| !native.reported.contains(r) && !at_the_attribute(r))
        .partition(|(r, _)| known_on_generated.contains(&(r.lint.clone(), r.line)));
    let on_generated: Vec<&str> = on_generated.iter().map(|(_, rendered)| rendered.as_str()).collect();
    assert!(on_generated.is_empty(), "lints reported on generated code:\n{}", on_generated.join("\n"));
    let stale: Vec<_> = known_on_generated
        .iter()
        .filter(|(lint, line)| !with_attribute.reported.iter().any(|r| &r.lint == lint && r.line == *line))
        .collect();
    assert!(stale.is_empty(), "marked `attribute only` but not reported with the attribute: {stale:?}");

    let lost: BTreeSet<_> = expected
        .difference(&with_attribute.reported)
        .filter(|r| !DIFFER_BY_DESIGN.contains(&r.lint.as_str()))
        .cloned()
        .collect();
    let added: BTreeSet<_> = with_attribute
        .reported
        .difference(&expected)
        .filter(|r| !known_on_generated.contains(&(r.lint.clone(), r.line)) && !at_the_attribute(r))
        .cloned()
        .collect();
    assert!(
        lost.is_empty() && added.is_empty(),
        "lints on the written code differ from native async fn\nonly native:{}\nonly with the attribute:{}",
        list(&lost),
        list(&added)
    );
    // The fixture does exercise the lints it is about.
    let missing: Vec<_> = EXERCISED.iter().filter(|lint| !native.reported.iter().any(|r| r.lint == **lint)).collect();
    assert!(missing.is_empty(), "the fixture no longer provokes {missing:?} natively");
}
