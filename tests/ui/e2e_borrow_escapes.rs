use corvane::corvane;

#[corvane]
trait Api {
    async fn name(&self, key: &str) -> &str;
}

struct S;

#[corvane]
impl Api for S {
    async fn name(&self, key: &str) -> &str {
        let owned = key.to_uppercase();
        &owned
    }
}

fn main() {}
