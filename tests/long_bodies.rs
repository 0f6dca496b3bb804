//! Long chains and deep nesting in method bodies, through the attribute:
//! thousands of operator terms, `else if` branches and chained calls, and a
//! thousand levels of blocks, parentheses, closures and nested `?`. Written
//! out, the program would be tens of kilobytes; it is generated here, then
//! compiled under `deny(warnings)` and run as a pass case, each method
//! checked against the same body in a native `async fn` of a twin trait.

use std::fmt::Write;
use std::path::PathBuf;

// Above what rustc itself is known to compile (5 000 terms, 2 000 branches,
// 2 000 calls) and the thousand levels of nesting a host's stack must hold.
const TERMS: usize = 6000;
const BRANCHES: usize = 2500;
const CALLS: usize = 2500;
const NESTING: usize = 1000;

/// The methods, as (signature, body); every body reads the receiver at the
/// far end of its chain or at the bottom of its nesting.
fn methods() -> Vec<(&'static str, String)> {
    let mut else_ifs = String::from("if x == 0 { self.0 }");
    for i in 1..BRANCHES {
        write!(else_ifs, " else if x == {i} {{ {i} }}").unwrap();
    }
    else_ifs.push_str(" else { 0 }");
    vec![
        ("async fn terms(&self) -> u32", format!("self.0{}", " + 1".repeat(TERMS))),
        ("async fn mixed(&self) -> u32", format!("self.0{}", " * 1 + 2 - 1".repeat(TERMS / 3))),
        ("async fn branches(&self, x: u32) -> u32", else_ifs),
        ("async fn calls(&self) -> u32", format!("self.0{}", ".wrapping_add(1)".repeat(CALLS))),
        ("async fn fields(&self) -> u32", format!("let p = Pair(self.0); p{}.0", ".clone()".repeat(CALLS))),
        (
            "async fn blocks(&self) -> u32",
            format!("{}self.0{}", "{ let _level = (); ".repeat(NESTING), " }".repeat(NESTING)),
        ),
        ("async fn parens(&self) -> u32", format!("{}1 + self.0{}", "1 + (".repeat(NESTING), ")".repeat(NESTING))),
        ("async fn closures(&self) -> u32", format!("{}self.0{}", "(|| ".repeat(NESTING), ")()".repeat(NESTING))),
        (
            "async fn tries(&self) -> Option<u32>",
            format!("Some({}self.0{})", "some(".repeat(NESTING), ")?".repeat(NESTING)),
        ),
    ]
}

fn program() -> String {
    let methods = methods();
    let mut out = String::from(
        "#![deny(warnings)]\n\
         use corvane::corvane;\n\
         #[derive(Clone)]\n\
         struct Pair(u32);\n\
         fn some(x: u32) -> Option<u32> { Some(x) }\n\
         struct S(u32);\n",
    );
    for (attr, name) in [("#[corvane]\n", "Long"), ("", "Native")] {
        writeln!(out, "{attr}trait {name} {{").unwrap();
        for (sig, _) in &methods {
            writeln!(out, "    {sig};").unwrap();
        }
        writeln!(out, "}}\n{attr}impl {name} for S {{").unwrap();
        for (sig, body) in &methods {
            writeln!(out, "    {sig} {{ {body} }}").unwrap();
        }
        out.push_str("}\n");
    }
    out.push_str(
        "fn run<F: std::future::Future>(f: F) -> F::Output {\n\
         \x20   let mut f = std::pin::pin!(f);\n\
         \x20   let mut cx = std::task::Context::from_waker(std::task::Waker::noop());\n\
         \x20   match f.as_mut().poll(&mut cx) {\n\
         \x20       std::task::Poll::Ready(v) => v,\n\
         \x20       std::task::Poll::Pending => unreachable!(),\n\
         \x20   }\n\
         }\n\
         fn main() {\n\
         \x20   let s = S(7);\n\
         \x20   let object: &dyn Long = &s;\n",
    );
    for (sig, _) in &methods {
        let name = &sig["async fn ".len()..sig.find('(').unwrap()];
        let args = if name == "branches" { "1234" } else { "" };
        writeln!(out, "    assert_eq!(run(object.{name}({args})), run(Native::{name}(&s, {args})), \"{name}\");")
            .unwrap();
    }
    writeln!(out, "    assert_eq!(run(object.terms()), 7 + {TERMS});").unwrap();
    writeln!(out, "    assert_eq!(run(object.branches(1234)), 1234);").unwrap();
    writeln!(out, "    assert_eq!(run(object.tries()), Some(7));").unwrap();
    out.push_str("}\n");
    out
}

#[test]
fn long_chains_and_deep_nesting_compile_and_behave_as_native() {
    // rustc itself overflows its default stack at about 800 nested blocks
    // and 600 nested closures, written natively; it gets a larger one, so
    // that what is tested here is the attribute. (The core's own tests show
    // these depths expand within the 8 MiB thread rustc expands macros on.)
    std::env::set_var("RUST_MIN_STACK", (32 << 20).to_string());
    let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("long_bodies");
    std::fs::create_dir_all(&dir).unwrap();
    let path = dir.join("long_bodies.rs");
    std::fs::write(&path, program()).unwrap();
    trybuild::TestCases::new().pass(&path);
}
