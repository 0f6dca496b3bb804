// Anything but a trait definition or an impl block is refused at its first
// token, after the attributes.
use corvane::corvane;

#[corvane]
struct S;

#[corvane]
/// Documented.
#[allow(dead_code)]
enum E {}

#[corvane]
fn f() {}

#[corvane]
mod m {}

#[corvane]
const C: u8 = 0;

#[corvane]
type A = u8;

#[corvane]
use std::fmt;

#[corvane]
extern crate core;

#[corvane]
auto trait Auto {}

macro_rules! visible_struct {
    ($vis:vis $name:ident) => {
        #[corvane]
        $vis struct $name;
    };
}

visible_struct!(V);

fn main() {}
