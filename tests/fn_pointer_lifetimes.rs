//! Elided lifetimes inside function-pointer types and `Fn` sugar belong to
//! those types (they are higher-ranked). Each method below calls the
//! function it is given with a reference to one of its own locals, which
//! compiles only while those lifetimes stay unnamed after the rewrite.

use std::sync::atomic::{AtomicU32, Ordering};

use corvane::corvane;

#[corvane]
trait Apply {
    async fn through_pointer(&self, f: fn(&u8) -> &u8) -> u8;
    async fn through_dyn(&self, f: &(dyn Fn(&u8) -> u32 + Sync)) -> u32;
    async fn through_impl(&self, f: impl Fn(&u8) + Send)
    where
        Self: Sized;
    async fn doubled(&self, f: fn(&u8) -> &u8) -> u8 {
        let local = 21;
        *f(&local) * 2
    }
}

struct Offset(u8);

#[corvane]
impl Apply for Offset {
    async fn through_pointer(&self, f: fn(&u8) -> &u8) -> u8 {
        let local = 40;
        *f(&local) + self.0
    }

    async fn through_dyn(&self, f: &(dyn Fn(&u8) -> u32 + Sync)) -> u32 {
        let local = 40;
        f(&local) + u32::from(self.0)
    }

    async fn through_impl(&self, f: impl Fn(&u8) + Send)
    where
        Self: Sized,
    {
        let local = 40 + self.0;
        f(&local);
    }
}

fn identity(x: &u8) -> &u8 {
    x
}

#[tokio::test]
async fn function_pointers_and_fn_bounds_take_references_to_locals() {
    let object: &(dyn Apply + Sync) = &Offset(2);
    assert_eq!(object.through_pointer(identity).await, 42);
    assert_eq!(object.through_dyn(&|x: &u8| u32::from(*x) * 10).await, 402);
    assert_eq!(object.doubled(identity).await, 42);

    let seen = AtomicU32::new(0);
    Offset(2).through_impl(|x: &u8| seen.store(u32::from(*x), Ordering::SeqCst)).await;
    assert_eq!(seen.load(Ordering::SeqCst), 42);
}
