// After a visibility only a trait may follow: the error points where `trait`
// was expected.
use corvane::corvane;

trait Tr {}
struct S;

#[corvane]
pub impl Tr for S {}

#[corvane]
pub struct P;

#[corvane]
pub(crate) unsafe fn f() {}

#[corvane]
pub(crate) mod m {}

fn main() {}
