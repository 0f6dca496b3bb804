//! Trait objects with an anonymous lifetime bound (`dyn Trait + '_`) as
//! parameters borrow like references do.
#![deny(warnings)]

use corvane::corvane;
use std::future::Future;
use std::pin::Pin;

#[corvane]
trait Exec: Sync {
    async fn run(&self, job: Pin<Box<dyn Future<Output = u8> + Send + '_>>) -> u8;

    async fn each(&self, items: &[u8], mut visit: Box<dyn FnMut(u8) + Send + '_>) {
        for item in items {
            visit(*item);
        }
    }
}

struct Inline;

#[corvane]
impl Exec for Inline {
    async fn run(&self, job: Pin<Box<dyn Future<Output = u8> + Send + '_>>) -> u8 {
        job.await
    }
}

#[tokio::test]
async fn borrowed_trait_objects() {
    let exec: &dyn Exec = &Inline;
    let base = 40u8;
    assert_eq!(exec.run(Box::pin(async { base + 2 })).await, 42);
    let mut seen = Vec::new();
    exec.each(&[1, 2], Box::new(|item| seen.push(item))).await;
    assert_eq!(seen, [1, 2]);
}
