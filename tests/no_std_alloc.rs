//! A `no_std` crate with `alloc`: the generated code names `Box` without a
//! path, so the crate's own import of `alloc::boxed::Box` serves it.
#![no_std]
#![deny(warnings)]

extern crate alloc;
// For the test harness only: the prelude stays the one of `core`.
extern crate std;

use alloc::boxed::Box;
use alloc::string::String;
use core::future::Future;
use core::task::{Context, Poll, Waker};
use corvane::corvane;

#[corvane]
trait Store: Sync {
    async fn get(&self, key: &str) -> usize;

    async fn twice(&self, key: &str) -> usize {
        self.get(key).await * 2
    }
}

struct Lengths(String);

#[corvane]
impl Store for Lengths {
    async fn get(&self, key: &str) -> usize {
        self.0.len() + key.len()
    }
}

fn ready<F: Future>(future: F) -> F::Output {
    let mut future = core::pin::pin!(future);
    match future.as_mut().poll(&mut Context::from_waker(Waker::noop())) {
        Poll::Ready(value) => value,
        Poll::Pending => panic!("the future is not ready"),
    }
}

#[test]
fn boxed_futures_without_std_prelude() {
    let store: Box<dyn Store> = Box::new(Lengths(String::from("ab")));
    assert_eq!(ready(store.get("c")), 3);
    assert_eq!(ready(store.twice("c")), 6);
}
