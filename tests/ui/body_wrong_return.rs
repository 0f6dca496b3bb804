use corvane::corvane;

#[corvane]
trait Api {
    async fn count(&self) -> u32;
    async fn name(&self) -> String;
}

struct S;

#[corvane]
impl Api for S {
    async fn count(&self) -> String {
        String::new()
    }

    async fn name(&self) {}
}

fn main() {}
