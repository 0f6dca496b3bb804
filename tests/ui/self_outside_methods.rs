// `self` where no receiver is in scope, and the name `__self`, which the
// expansion does not bind: the same errors as natively.
use corvane::corvane;

macro_rules! first {
    () => {
        self.0
    };
}

#[corvane]
trait Api {
    async fn make() -> u8 {
        self.0
    }
    async fn show() -> String;
    async fn get(&self) -> u8;
    async fn hidden(&self) -> u8;
}

struct S(u8);

#[corvane]
impl Api for S {
    async fn show() -> String {
        format!("{self:?}")
    }

    async fn get(&self) -> u8 {
        first!()
    }

    async fn hidden(&self) -> u8 {
        __self.0
    }
}

fn main() {}
