//! Every accepted argument form compiles on a trait and its impl, and the
//! methods run.

use corvane::corvane;

#[corvane]
trait Bare {
    async fn value(&self) -> u8;
}

#[corvane()]
trait EmptyParens {
    async fn value(&self) -> u8;
}

#[corvane(?Send)]
trait Local {
    async fn value(&self) -> u8;
}

#[corvane(? Send)]
trait LocalSpaced {
    async fn value(&self) -> u8;
}

struct S;

#[corvane]
impl Bare for S {
    async fn value(&self) -> u8 {
        1
    }
}

#[corvane()]
impl EmptyParens for S {
    async fn value(&self) -> u8 {
        2
    }
}

#[corvane(?Send)]
impl Local for S {
    async fn value(&self) -> u8 {
        3
    }
}

#[corvane(? Send)]
impl LocalSpaced for S {
    async fn value(&self) -> u8 {
        4
    }
}

#[tokio::test]
async fn accepted_forms_run() {
    assert_eq!(
        [Bare::value(&S).await, EmptyParens::value(&S).await, Local::value(&S).await, LocalSpaced::value(&S).await],
        [1, 2, 3, 4]
    );
}
