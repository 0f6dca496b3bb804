// The future's lifetime is the attribute's own: a `'corvane` the user writes
// without declaring it is undeclared, as natively.
use corvane::corvane;

#[corvane]
trait Api {
    async fn get(&self, key: &'corvane str) -> u8;
}

struct S;

#[corvane]
impl Api for S {
    async fn get(&self, key: &'corvane str) -> u8 {
        key.len() as u8
    }
}

fn main() {}
