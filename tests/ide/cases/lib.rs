//! The forms the README, the crate documentation and the demo show, as rust-analyzer sees them
//! through the macro (tests/ide/run). Markers in comments: `/*?type=T*/` the expression after it
//! has type T, `/*?complete=a,b*/` completions there include a and b, `/*?def=L*/` the identifier
//! after it is defined at the label `/*@L*/`, `/*?error*/` where the one error of a half-typed item
//! belongs.
pub mod control;
pub mod forms;
pub mod from_macro_rules;
#[cfg(rust_analyzer)]
pub mod typing;
