// A trait method without a default body takes patterns as natively: only
// identifiers and `_` are allowed.
use corvane::corvane;

#[corvane]
trait Api {
    async fn pair(&self, (a, b): (u8, u8));
    async fn by_ref(&self, ref x: u8);
    async fn bound(&self, x @ _: u8);
    async fn deref(&self, &x: &u8);
    async fn mutable(&self, mut x: u8);
    async fn ignored(&self, _: u8, name: u8);
    async fn by_value(mut self);
}

fn main() {}
