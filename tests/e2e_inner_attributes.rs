//! Inner attributes at the head of an async method's body keep working: they
//! cover the body as they do in a plain function.
#![deny(warnings)]

use corvane::corvane;

#[corvane]
trait Quiet: Sync {
    async fn value(&self) -> u8 {
        #![allow(unused_variables)]
        let unused = 1;
        2
    }

    async fn nothing(&self) {
        #![allow(unused_variables)]
        //! An inner doc comment is an inner attribute too.
        let unused = 1;
    }

    async fn add(&self, x: u8) -> u8;
}

struct Q;

#[corvane]
impl Quiet for Q {
    async fn add(&self, x: u8) -> u8 {
        #![allow(clippy::let_and_return)]
        let sum = x + 1;
        sum
    }
}

#[tokio::test]
async fn inner_attributes_cover_the_body() {
    let q: &dyn Quiet = &Q;
    q.nothing().await;
    assert_eq!(q.value().await + q.add(1).await, 4);
}
