//! Traits and impls that macro_rules! writes from fragments, called through
//! trait objects.
#![deny(warnings)]

use corvane::corvane;

macro_rules! counter_trait {
    ($name:ident, $step:ident, $self_:ident, $by:ident, $body:block) => {
        #[corvane]
        trait $name: Sync {
            fn base(&self) -> u32;

            async fn $step(&$self_, $by: u32) -> u32 $body
        }
    };
}

counter_trait!(Counter, step, self, by, { self.base() + by });

macro_rules! counter_impl {
    ($t:ty, $self_:ident, $by:ident, $body:block) => {
        #[corvane]
        impl Counter for $t {
            fn base(&self) -> u32 {
                self.0
            }

            async fn step(&$self_, $by: u32) -> u32 $body
        }
    };
}

struct Plain(u32);

#[corvane]
impl Counter for Plain {
    fn base(&self) -> u32 {
        self.0
    }
}

struct Doubling(u32);

counter_impl!(Doubling, self, by, { 2 * (self.0 + by) });

#[tokio::test]
async fn block_fragments_as_method_bodies() {
    let counters: [&dyn Counter; 2] = [&Plain(1), &Doubling(1)];
    let mut results = Vec::new();
    for c in counters {
        results.push(c.step(3).await);
    }
    assert_eq!(results, [4, 8]);
}

macro_rules! borrowing {
    ($l:lifetime, $self_:ident) => {
        #[corvane]
        trait Prefix<$l> {
            async fn prefix(&$l $self_, n: usize) -> &$l str;
        }

        struct Text<$l>(&$l str);

        #[corvane]
        impl<$l> Prefix<$l> for Text<$l> {
            async fn prefix(&$l $self_, n: usize) -> &$l str {
                &$self_.0[..n]
            }
        }
    };
}

borrowing!('t, self);

#[tokio::test]
async fn lifetime_fragments_on_impls_and_receivers() {
    let text = Text("hello");
    let p: &dyn Prefix<'_> = &text;
    assert_eq!(p.prefix(2).await, "he");
}
