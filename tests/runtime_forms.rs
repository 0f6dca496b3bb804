//! Signature and body forms of async methods that must keep working once
//! rewritten: generics, `impl Trait` arguments, lifetimes, patterns, early
//! returns, associated types, `self` and `Self` in closures, macros and
//! nested items, recursion and cfg'd parameters.
#![deny(warnings)]

use corvane::corvane;
use std::fmt::{Debug, Display};

#[derive(Clone, Copy, Debug, PartialEq)]
struct Point {
    x: i32,
    y: i32,
}

#[corvane]
trait Shapes {
    const NAME: &'static str;
    type Unit: Display + Send;

    fn unit(&self) -> Self::Unit;

    // Patterns belong to bodies, as in any method without one.
    async fn area(&self, size: (i32, i32), _: u8, pair: [i32; 2], corner: Point) -> i32;

    async fn describe(&self, label: &str) -> String {
        let unit = || self.unit();
        format!("{} {label}: {}", Self::NAME, unit())
    }

    async fn scale(&self, mut factor: i32, ref offset: i32, (lo, mut hi): (i32, i32)) -> i32 {
        factor += *offset;
        hi -= 1;
        (factor + lo).min(hi)
    }

    async fn origin(&self) -> Point {
        Point { x: 0, y: 0 }
    }
}

struct Grid;

#[corvane]
impl Shapes for Grid {
    const NAME: &'static str = "grid";
    type Unit = &'static str;

    fn unit(&self) -> &'static str {
        "cells"
    }

    async fn area(&self, (w, h): (i32, i32), _: u8, [a, b]: [i32; 2], Point { x, .. }: Point) -> i32 {
        w * h + a * b + x
    }

    async fn origin(&self) -> Point {
        let base = Point { x: 1, ..Point { x: 0, y: 2 } };
        Point { y: base.y * 2, ..base }
    }
}

#[tokio::test(flavor = "multi_thread", worker_threads = 2)]
async fn patterns_associated_items_and_closures() {
    let shapes =
        tokio::spawn(async { (Grid.area((2, 3), 9, [4, 5], Point { x: 7, y: 8 }).await, Grid.origin().await) });
    assert_eq!(shapes.await.unwrap(), (33, Point { x: 1, y: 4 }));
    assert_eq!(Grid.scale(2, 3, (1, 10)).await, 6);
    assert_eq!(Grid.scale(2, 3, (1, 4)).await, 3);
    assert_eq!(Grid.describe("size").await, "grid size: cells");
}

/// Generic methods and `impl Trait` arguments; `where Self: Sized` keeps the
/// trait usable as `dyn Render` for its other methods.
#[corvane]
trait Render {
    async fn render_all<I>(&self, items: I) -> String
    where
        I: IntoIterator + Send,
        I::IntoIter: Send,
        I::Item: Display + Send,
        Self: Sized;

    async fn render_one(&self, item: impl Display + Send) -> String
    where
        Self: Sized;

    async fn render_ref(&self, item: &(impl Debug + Sync)) -> String
    where
        Self: Sized;

    async fn render_boxed(&self, item: Box<dyn Display + Send>) -> String;

    async fn render_pair<T: Display + Send, const N: usize>(&self, pair: [T; N]) -> String
    where
        Self: Sized,
    {
        let parts: Vec<String> = pair.iter().map(|p| self.wrap(p)).collect();
        parts.join("")
    }

    fn wrap(&self, item: &dyn Display) -> String;
}

struct Brackets;

#[corvane]
impl Render for Brackets {
    async fn render_all<I>(&self, items: I) -> String
    where
        I: IntoIterator + Send,
        I::IntoIter: Send,
        I::Item: Display + Send,
    {
        let mut out = String::new();
        for item in items {
            out += &self.wrap(&item);
        }
        out
    }

    async fn render_one(&self, item: impl Display + Send) -> String {
        self.wrap(&item)
    }

    async fn render_ref(&self, item: &(impl Debug + Sync)) -> String {
        format!("[{item:?}]")
    }

    async fn render_boxed(&self, item: Box<dyn Display + Send>) -> String {
        self.wrap(&item)
    }

    fn wrap(&self, item: &dyn Display) -> String {
        format!("[{item}]")
    }
}

#[tokio::test(flavor = "multi_thread", worker_threads = 2)]
async fn generic_methods_and_impl_trait_arguments() {
    assert_eq!(Brackets.render_all(vec![1, 2, 3]).await, "[1][2][3]");
    assert_eq!(Brackets.render_one("x").await, "[x]");
    assert_eq!(Brackets.render_ref(&Some(1)).await, "[Some(1)]");
    assert_eq!(Brackets.render_pair([4, 5]).await, "[4][5]");
    let render: &dyn Render = &Brackets;
    assert_eq!(render.render_boxed(Box::new(2.5)).await, "[2.5]");
}

/// Elided, anonymous and named lifetimes, on the method and on the impl.
#[corvane]
trait Words<'src> {
    async fn first<'a>(&self, text: &'a str) -> &'a str;
    async fn longest<'a>(&self, a: &'a str, b: &'a str) -> &'a str;
    async fn source(&self) -> &'src str;
    async fn joined(&self, parts: &[&str], sep: &'_ str) -> String;
    async fn borrowed(&self) -> &str;
}

struct Splitter<'s> {
    source: &'s str,
}

#[corvane]
impl<'s> Words<'s> for Splitter<'s> {
    async fn first<'a>(&self, text: &'a str) -> &'a str {
        text.split_whitespace().next().unwrap_or("")
    }

    async fn longest<'a>(&self, a: &'a str, b: &'a str) -> &'a str {
        if b.len() > a.len() {
            b
        } else {
            a
        }
    }

    async fn source(&self) -> &'s str {
        self.source
    }

    async fn joined(&self, parts: &[&str], sep: &'_ str) -> String {
        parts.join(sep)
    }

    async fn borrowed(&self) -> &str {
        &self.source[..3]
    }
}

#[tokio::test(flavor = "multi_thread", worker_threads = 2)]
async fn lifetimes_elided_and_named() {
    let text = String::from("alpha beta");
    let splitter = Splitter { source: &text };
    let words: &dyn Words<'_> = &splitter;
    let first = {
        let local = String::from("gamma delta");
        words.first(&local).await.to_owned()
    };
    assert_eq!(first, "gamma");
    assert_eq!(words.longest("ab", "abc").await, "abc");
    assert_eq!(words.source().await, "alpha beta");
    assert_eq!(words.joined(&["a", "b"], "-").await, "a-b");
    assert_eq!(words.borrowed().await, "alp");
}

#[derive(Debug, PartialEq)]
enum Parsed {
    Zero,
    Number(u32),
}

/// Early `return`, `?`, recursion, macros and nested items.
#[corvane]
trait Calc: Sync {
    fn base(&self) -> u32;

    async fn parse(&self, text: &str) -> Result<Parsed, std::num::ParseIntError> {
        let n: u32 = text.trim().parse()?;
        if n == 0 {
            return Ok(Parsed::Zero);
        }
        Ok(Parsed::Number(n + self.base()))
    }

    async fn factorial(&self, n: u64) -> u64 {
        if n <= 1 {
            1
        } else {
            n * self.factorial(n - 1).await
        }
    }

    async fn in_macros(&self) -> Vec<u32> {
        macro_rules! base_plus {
            ($n:expr) => {
                self.base() + $n
            };
        }
        let listed = vec![self.base(); 2];
        let mut out = vec![base_plus!(1)];
        out.extend(listed);
        assert!(self.base() < 100, "base {} too large", self.base());
        out
    }

    async fn nested(&self) -> u32 {
        struct Helper(u32);
        impl Helper {
            fn doubled(&self) -> u32 {
                self.0 * 2
            }
        }
        fn triple(n: u32) -> u32 {
            n * 3
        }
        triple(Helper(self.base()).doubled())
    }

    async fn first_even(&self, items: &[u32]) -> Option<u32> {
        for &item in items {
            if item % 2 == 0 {
                return Some(item + self.base());
            }
        }
        None
    }

    async fn cfgd(&self, #[cfg(not(test))] never: u8, #[cfg(test)] kept: u32) -> u32 {
        kept + self.base()
    }
}

struct Ten;

#[corvane]
impl Calc for Ten {
    fn base(&self) -> u32 {
        10
    }
}

#[tokio::test(flavor = "multi_thread", worker_threads = 2)]
async fn control_flow_macros_and_nested_items() {
    let calc: &dyn Calc = &Ten;
    assert_eq!(calc.parse("0").await, Ok(Parsed::Zero));
    assert_eq!(calc.parse(" 5 ").await, Ok(Parsed::Number(15)));
    assert!(calc.parse("x").await.is_err());
    assert_eq!(calc.factorial(10).await, 3_628_800);
    assert_eq!(calc.in_macros().await, [11, 10, 10]);
    assert_eq!(calc.nested().await, 60);
    assert_eq!(calc.first_even(&[1, 3, 4, 6]).await, Some(14));
    assert_eq!(calc.first_even(&[1]).await, None);
    assert_eq!(calc.cfgd(1).await, 11);
}
