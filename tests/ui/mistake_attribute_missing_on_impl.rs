// The attribute is written on the trait but not on the impl block: the
// impl's native `async fn` does not match the rewritten trait method.
use corvane::corvane;

#[corvane]
trait Store {
    async fn get(&self, key: &str) -> u8;
}

struct Zeros;

impl Store for Zeros {
    async fn get(&self, _key: &str) -> u8 {
        0
    }
}

fn main() {}
