//! An impl may name a lifetime that the trait leaves elided, or elide one the
//! trait names, as with plain methods.
#![deny(warnings)]

use corvane::corvane;

#[corvane]
trait Text: Sync {
    async fn len(&self, s: &str) -> usize;

    async fn pick<'a>(&self, a: &'a str, b: &'a str) -> &'a str;

    async fn head<'s>(&self, s: &'s str, n: usize) -> &'s str;
}

struct T;

#[corvane]
impl Text for T {
    async fn len<'x>(&self, s: &'x str) -> usize {
        s.len()
    }

    async fn pick<'b>(&self, a: &'b str, b: &'b str) -> &'b str {
        if a < b { a } else { b }
    }

    async fn head<'s>(&self, s: &'s str, n: usize) -> &'s str {
        &s[..n]
    }
}

#[tokio::test]
async fn lifetimes_named_differently() {
    let t: &dyn Text = &T;
    assert_eq!(t.len("abc").await, 3);
    assert_eq!(t.pick("b", "a").await, "a");
    assert_eq!(t.head("hello", 2).await, "he");
}
