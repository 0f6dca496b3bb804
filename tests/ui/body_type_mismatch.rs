use corvane::corvane;

#[corvane]
trait Api {
    async fn count(&self) -> u32;
    async fn first(&self, items: &[u32]) -> u32;
}

struct S;

#[corvane]
impl Api for S {
    async fn count(&self) -> u32 {
        "three"
    }

    async fn first(&self, items: &[u32]) -> u32 {
        if items.is_empty() {
            return "none";
        }
        items[0]
    }
}

fn main() {}
