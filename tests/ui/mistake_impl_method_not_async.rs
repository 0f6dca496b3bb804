// An impl method written without `async` for an async trait method.
use corvane::corvane;

#[corvane]
trait Store {
    async fn get(&self) -> u8;
}

struct Zeros;

#[corvane]
impl Store for Zeros {
    fn get(&self) -> u8 {
        0
    }
}

fn main() {}
