// A `no_std` crate has no `Box` in its prelude, and the generated code names
// `Box` without a path: the crate must import it from `alloc`.
#![no_std]

extern crate alloc;
extern crate std;

use corvane::corvane;

#[corvane]
trait Store {
    async fn get(&self) -> u8;
}

fn main() {}
