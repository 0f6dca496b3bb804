// An inherent impl block is refused as a whole, at the attribute, however
// well formed it is.
use corvane::corvane;

struct S<T>(T);

#[corvane]
impl<T> S<T> {
    async fn get(&self) {}
}

#[corvane]
impl<T: Copy> S<T> where T: Send {}

fn main() {}
