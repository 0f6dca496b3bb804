use corvane::corvane;

#[corvane]
trait Api {
    async fn count(&self) -> u32;
}

struct S;

#[corvane]
impl Api for S {
    async fn count(&self) -> String {
        String::new()
    }
}

fn main() {}
