//! The forms the README, the crate documentation and the demo show, as rust-analyzer sees them
//! through the macro (tests/ide/run; its headless/src/main.rs describes the markers in comments).
//! control.rs holds the same code without the macro, typing.rs half-typed code and
//! typing_native.rs the same without the macro.
pub mod control;
pub mod forms;
pub mod from_macro_rules;
pub mod long;
pub mod receiver;
#[cfg(rust_analyzer)]
pub mod typing;
#[cfg(rust_analyzer)]
pub mod typing_native;
