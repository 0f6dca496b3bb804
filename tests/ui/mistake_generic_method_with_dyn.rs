// A generic method, or one with an `impl Trait` argument, keeps the trait
// from being used as `dyn Trait`, unless `where Self: Sized` keeps the
// method off the trait object.
use corvane::corvane;

#[corvane]
trait Store {
    async fn get<K: AsRef<str> + Send>(&self, key: K) -> u8;
    async fn put(&self, value: impl Into<u8> + Send);
}

#[corvane]
trait Cured {
    async fn get<K: AsRef<str> + Send>(&self, key: K) -> u8
    where
        Self: Sized;
    async fn len(&self) -> usize;
}

fn store(_: &dyn Store) {}
fn cured(_: &dyn Cured) {}

fn main() {}
