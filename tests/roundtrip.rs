//! Traits and impls of every shape the attribute accepts compile and behave
//! as they would without it: whatever the attribute does not rewrite comes
//! back exactly as written.
//!
//! Left out because rustc refuses them on stable whatever the attribute does
//! (the C++ tests cover their parsing and printing): `auto trait`,
//! `impl !Trait`, `default fn` and `default impl`, associated type defaults,
//! and methods without a body in an impl block.
#![deny(non_snake_case, unused_must_use)]
// Items here carry outer and inner attributes together on purpose.
#![allow(clippy::mixed_attributes_style)]

use corvane::corvane;
use std::fmt::Debug;

/// A trait with generics of every kind, supertraits, a where clause and
/// members of every kind.
#[corvane]
#[allow(dead_code)]
pub(crate) trait Store<'a, K: ?Sized + 'a, const N: usize>: Clone + Debug
where
    K: Debug,
{
    // Were this inner attribute lost, `Odd_Name` would break the build.
    #![allow(non_snake_case)]

    /// A constant without and one with a default.
    const NAME: &'static str;
    const LIMIT: usize = N * 2;

    type Value: Clone + Into<u64>;
    type Iter<'b>: Iterator<Item = &'b Self::Value>
    where
        Self: 'b,
        Self::Value: 'b;

    #[must_use]
    fn get(&self, key: &K) -> Option<Self::Value>;
    fn values(&self) -> Self::Iter<'_>;

    fn Odd_Name(&self) -> usize {
        Self::LIMIT
    }

    fn sum(&self) -> u64
    where
        Self: Sized,
    {
        self.values().cloned().map(Into::into).sum()
    }

    fn pick<F>(&self, f: F) -> u64
    where
        F: for<'b> Fn(&'b [u8]) -> u64,
    {
        f(&[1, 2, 3])
    }

    fn widen(&self, x: impl Into<u64>) -> impl Iterator<Item = u64> {
        std::iter::once(x.into())
    }

    #[cfg(any())]
    fn configured_out(&self) -> NoSuchType;

    provided_method!();
}

macro_rules! provided_method {
    () => {
        fn provided(&self) -> u8 {
            7
        }
    };
}
use provided_method;

#[derive(Clone, Debug)]
struct Table<T, const N: usize>([T; N]);

#[corvane]
/// Documented impl with a where clause.
impl<'a, T, const N: usize> Store<'a, str, N> for Table<T, N>
where
    T: Clone + Debug + Into<u64> + 'a,
{
    #![allow(clippy::all)]

    const NAME: &'static str = "table";

    type Value = T;
    type Iter<'b>
        = std::slice::Iter<'b, T>
    where
        Self: 'b,
        T: 'b;

    #[inline]
    fn get(&self, key: &str) -> Option<T> {
        key.parse::<usize>().ok().and_then(|i| self.0.get(i).cloned())
    }

    fn values(&self) -> Self::Iter<'_> {
        self.0.iter()
    }

    provided_method!();
}

/// An unsafe trait and its unsafe impl.
///
/// # Safety
/// Implementors read nothing but themselves.
#[corvane]
pub unsafe trait Raw {
    /// # Safety
    /// Always safe here; the `unsafe` is what is tested.
    unsafe fn read(&self) -> u8;
}

#[corvane]
unsafe impl Raw for u8 {
    unsafe fn read(&self) -> u8 {
        *self
    }
}

mod nested {
    // A visibility with a path, and the attribute named by its path.
    #[corvane::corvane]
    pub(in crate::nested) trait Inner {
        fn inner(&self) -> u8 {
            9
        }
    }
    impl Inner for () {}

    pub fn call() -> u8 {
        Inner::inner(&())
    }
}

/// A blanket impl over a self type that is a reference to a slice.
#[corvane]
trait Len {
    fn len_of(&self) -> usize;
}

#[corvane]
impl<T> Len for &[T] {
    fn len_of(&self) -> usize {
        self.len()
    }
}

/// Async methods, declared and with default bodies.
#[corvane]
trait Fetch {
    async fn fetch(&self, key: &str) -> usize;
    async fn twice(&self, key: &str) -> usize {
        self.fetch(key).await * 2
    }
}

struct Lengths;

#[corvane]
impl Fetch for Lengths {
    async fn fetch(&self, key: &str) -> usize {
        key.len()
    }
}

#[corvane(?Send)]
trait LocalFetch {
    async fn local(&self) -> u8;
}

#[corvane(?Send)]
impl LocalFetch for Lengths {
    async fn local(&self) -> u8 {
        1
    }
}

// Items assembled by `macro_rules!`: the trait path and the self type
// arrive as invisible groups, and so does a whole `$item`.
macro_rules! impl_named {
    ($tr:path, $ty:ty, $value:expr) => {
        #[corvane]
        impl $tr for $ty {
            fn name(&self) -> &'static str {
                $value
            }
        }
    };
}

macro_rules! define_trait {
    ($vis:vis $name:ident) => {
        #[corvane]
        $vis trait $name {
            fn name(&self) -> &'static str;
        }
    };
}

macro_rules! annotate {
    ($item:item) => {
        #[corvane]
        $item
    };
}

define_trait!(pub Named);
define_trait!(Unnamed);
impl_named!(crate::Named, Vec<u8>, "vec");
impl_named!(Unnamed, Option<(u8, u16)>, "option");
annotate! {
    trait Wrapped {
        fn wrapped(&self) -> u8 { 5 }
    }
}
annotate! {
    impl Wrapped for u16 {}
}

#[test]
fn members_keep_their_meaning() {
    let table = Table([1u8, 2, 3]);
    assert_eq!(<Table<u8, 3> as Store<str, 3>>::NAME, "table");
    assert_eq!(<Table<u8, 3> as Store<str, 3>>::LIMIT, 6);
    assert_eq!(table.get("1"), Some(2));
    assert_eq!(table.get("x"), None);
    assert_eq!(table.Odd_Name(), 6);
    assert_eq!(table.sum(), 6);
    assert_eq!(table.pick(|s| s.len() as u64), 3);
    assert_eq!(table.widen(4u8).collect::<Vec<_>>(), [4]);
    assert_eq!(Store::provided(&table), 7);

    assert_eq!(unsafe { 4u8.read() }, 4);
    assert_eq!(nested::call(), 9);
    assert_eq!((&[1, 2][..]).len_of(), 2);
}

#[test]
fn macro_generated_items() {
    assert_eq!(Named::name(&vec![1u8]), "vec");
    assert_eq!(Unnamed::name(&Some((1u8, 2u16))), "option");
    assert_eq!(3u16.wrapped(), 5);
}

#[tokio::test]
async fn async_methods_run() {
    assert_eq!(Lengths.fetch("abc").await, 3);
    assert_eq!(Lengths.twice("abcd").await, 8);
    assert_eq!(Lengths.local().await, 1);
}
