use corvane::corvane;
use std::rc::Rc;

async fn tick() {}

#[corvane]
trait Api {
    async fn run(&self) -> usize;
}

struct S;

#[corvane]
impl Api for S {
    async fn run(&self) -> usize {
        let shared = Rc::new(1);
        tick().await;
        *shared
    }
}

fn main() {}
