// After `unsafe` only a visibility, `trait` or `impl` may follow.
use corvane::corvane;

#[corvane]
unsafe fn f() {}

#[corvane]
unsafe extern "C" {}

#[corvane]
unsafe auto trait A {}

fn main() {}
