use corvane::corvane;

#[corvane]
trait Api {
    async fn sum(&self, pair: (u8, u8)) -> u8;
}

struct S;

#[corvane]
impl Api for S {
    // The pattern's positional name belongs to the expansion: the body
    // cannot reach it.
    async fn sum(&self, (a, b): (u8, u8)) -> u8 {
        a + b + __arg1.0
    }
}

fn main() {}
