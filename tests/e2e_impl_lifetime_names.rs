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
        if a < b {
            a
        } else {
            b
        }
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

// Lifetimes the user names like the generated ones: the generated ones take
// other names, so nothing clashes (E0403, E0496) and nothing is captured.
#[corvane]
trait Generated<'corvane>: Sync {
    async fn first<'life0>(&self, a: &'life0 str, b: &str) -> &'life0 str;

    async fn outer(&self, a: &'corvane str, b: &str) -> usize;

    async fn label(&self, n: u8) -> u8 {
        'life0: {
            if n > 0 {
                break 'life0 n;
            }
            0
        }
    }
}

struct G;

#[corvane]
impl<'corvane> Generated<'corvane> for G {
    async fn first<'life1>(&self, a: &'life1 str, _b: &str) -> &'life1 str {
        a
    }

    async fn outer(&self, a: &'corvane str, b: &str) -> usize {
        let pick: for<'life0> fn(&'life0 str) -> usize = str::len;
        pick(a) + pick(b)
    }
}

#[tokio::test]
async fn user_lifetimes_named_like_generated_ones() {
    let g: &dyn Generated<'_> = &G;
    assert_eq!(g.first("a", "b").await, "a");
    assert_eq!(g.outer("ab", "c").await, 3);
    assert_eq!(g.label(7).await, 7);
}
