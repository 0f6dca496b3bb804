// The attribute is written on the impl block but not on the trait.
use corvane::corvane;

trait Store {
    async fn get(&self, key: &str) -> u8;
}

struct Zeros;

#[corvane]
impl Store for Zeros {
    async fn get(&self, _key: &str) -> u8 {
        0
    }
}

fn main() {}
