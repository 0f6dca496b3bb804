// `?Send` on the trait or on the impl block only: the future types differ
// by their `Send` bound.
use corvane::corvane;

#[corvane(?Send)]
trait Local {
    async fn get(&self) -> u8;
}

#[corvane]
trait Shared {
    async fn get(&self) -> u8;
}

struct S;

#[corvane]
impl Local for S {
    async fn get(&self) -> u8 {
        1
    }
}

#[corvane(?Send)]
impl Shared for S {
    async fn get(&self) -> u8 {
        2
    }
}

fn main() {}
