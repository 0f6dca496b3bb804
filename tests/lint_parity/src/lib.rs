//! One module per lint: each trait and impl is compiled as written and with
//! `#[corvane]`, and the lints reported on the code as written must be the
//! same both ways.
#![deny(warnings)]
#![forbid(unsafe_code)]
#![forbid(unreachable_code, unknown_lints, renamed_and_removed_lints)]
#![deny(missing_docs)]
#![deny(rust_2018_idioms, unused_qualifications, single_use_lifetimes, elided_lifetimes_in_paths)]

/// Every case's implementing type.
pub struct S;

/// Nothing but ordinary code.
pub mod clean {
    use super::S;
    use std::collections::HashMap;

    /// A store.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait Store: Send + Sync {
        /// Reads.
        async fn get(&self, key: &str) -> Option<String>;
        /// Writes.
        async fn put(&mut self, key: &str, value: String);
        /// A default method.
        async fn len_of(&self, key: &str) -> usize {
            self.get(key).await.map_or(0, |v| v.len())
        }
        /// Takes its argument by value and a pattern.
        async fn take(&self, (a, mut b): (u8, u8), mut name: String, ref mut tail: String) -> String { // native only: clippy::toplevel_ref_arg (natively on the `let` that binds the pattern in the async body; the rewrite's `let` must name the future's own variable, so it is the macro's)
            b += 1;
            name.push_str(tail);
            tail.push('.');
            format!("{name}{a}{b}{tail}")
        }
    }

    /// A map.
    #[derive(Default)]
    pub struct Memory {
        map: HashMap<String, String>,
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl Store for Memory {
        async fn get(&self, key: &str) -> Option<String> {
            self.map.get(key).cloned()
        }

        async fn put(&mut self, key: &str, value: String) {
            self.map.insert(key.to_owned(), value);
        }
    }

    /// Generic parameters and `impl Trait`.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait Generic {
        /// With a type parameter.
        async fn show<T: core::fmt::Display + Send>(&self, t: T) -> String;
        /// With `impl Trait`.
        async fn count(&self, items: impl Iterator<Item = u8> + Send) -> usize;
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl Generic for S {
        async fn show<T: core::fmt::Display + Send>(&self, t: T) -> String {
            t.to_string()
        }

        async fn count(&self, items: impl Iterator<Item = u8> + Send) -> usize {
            items.count()
        }
    }
}

/// `ref` arguments the body uses or not
pub mod ref_arguments {
    use super::S;

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T {
        /// A method.
        async fn f(&self, x: u8, y: u8, z: String, w: u8) -> u8;
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl T for S {
        async fn f(&self, ref x: u8, ref _y: u8, ref mut _z: String, ref _w: u8) -> u8 { // native only: clippy::toplevel_ref_arg (natively on the `let` that binds the pattern in the async body; the rewrite's `let` must name the future's own variable, so it is the macro's)
            _z.push('.');
            *x + *_y
        }
    }
}

/// `clippy::used_underscore_binding`
pub mod used_underscore_binding {
    use super::S;

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T {
        /// A method.
        async fn f(&self, _x: u32) -> u32;
        /// A default method.
        async fn g(&self, _y: u32) -> u32 {
            _y + 1
        }
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl T for S {
        async fn f(&self, _x: u32) -> u32 {
            _x
        }
    }
}

/// `clippy::no_effect_underscore_binding`
pub mod no_effect_underscore_binding {
    use super::S;

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T {
        /// A method.
        async fn f(&self);
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl T for S {
        async fn f(&self) {
            let _y = 1_u8;
        }
    }
}

/// `clippy::let_unit_value`
pub mod let_unit_value {
    use super::S;

    fn noop() {}

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T {
        /// A method.
        async fn f(&self) -> u8;
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl T for S {
        async fn f(&self) -> u8 {
            let v = noop();
            core::mem::drop(v);
            1
        }
    }
}

/// `clippy::async_yields_async`
pub mod async_yields_async {
    use super::S;

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T {
        /// A method.
        async fn f(&self) -> u8;
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl T for S {
        async fn f(&self) -> u8 {
            let fut = async { async { 1_u8 } };
            fut.await.await
        }
    }
}

/// An `async fn` whose value is itself a future: natively not
/// `clippy::async_yields_async`, which is about async blocks; the rewritten
/// future is one
pub mod yields_a_future {
    use super::S;
    use core::future::{ready, Ready};

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T {
        /// A method.
        async fn f(&self) -> Ready<u8>;
    }

    #[cfg_attr(feature = "attr", corvane::corvane)] // attribute only: clippy::async_yields_async (the future is an async block, whose value is the user's; an allow would cover the body)
    impl T for S {
        async fn f(&self) -> Ready<u8> {
            ready(1)
        }
    }
}

/// `clippy::diverging_sub_expression`
pub mod diverging_sub_expression {
    use super::S;

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T {
        /// A method.
        async fn f(&self, b: bool) -> u8;
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl T for S {
        async fn f(&self, b: bool) -> u8 {
            let x = b || return 0;
            u8::from(x)
        }
    }
}

/// `clippy::shadow_same`
pub mod shadow_same {
    use super::S;

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T {
        /// A method.
        async fn f(&self, x: u8) -> u8;
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl T for S {
        async fn f(&self, x: u8) -> u8 {
            let x = &x;
            *x
        }
    }
}

/// `clippy::needless_return`
pub mod needless_return {
    use super::S;

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T {
        /// A method.
        async fn f(&self) -> u8;
        /// A method without a value.
        async fn g(&self, v: &mut Vec<u8>);
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl T for S {
        async fn f(&self) -> u8 {
            return 1;
        }

        async fn g(&self, v: &mut Vec<u8>) {
            v.push(1);
            return;
        }
    }
}

/// `clippy::type_complexity`
pub mod type_complexity {
    use super::S;

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T {
        /// A method.
        async fn f(&self, _x: Vec<Vec<Box<(u32, u32, u32, u32)>>>) -> Option<Box<dyn Fn(Vec<(u8, u8)>, Option<Vec<Box<dyn Fn(u8) -> Vec<u8>>>>) -> Vec<Vec<(u8, u16, u32)>>>>;
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl T for S {
        async fn f(&self, _x: Vec<Vec<Box<(u32, u32, u32, u32)>>>) -> Option<Box<dyn Fn(Vec<(u8, u8)>, Option<Vec<Box<dyn Fn(u8) -> Vec<u8>>>>) -> Vec<Vec<(u8, u16, u32)>>>> {
            None
        }
    }
}

/// `clippy::needless_arbitrary_self_type`
pub mod needless_arbitrary_self_type {
    use super::S;

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T {
        /// A method.
        async fn f(self: &Self) -> u8;
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl T for S {
        async fn f(self: &Self) -> u8 {
            1
        }
    }
}

/// `mismatched_lifetime_syntaxes`
pub mod mismatched_lifetime_syntaxes {
    use super::S;

    /// Borrows a name.
    pub struct Name<'a>(pub &'a str);

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T {
        /// A method.
        async fn f<'a>(&'a self) -> Name<'_>; // native only: clippy::needless_lifetimes (the future type's `+ 'corvane` and the bound `'a: 'corvane` make clippy leave the signature alone)
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl T for S {
        async fn f<'a>(&'a self) -> Name<'_> { // native only: clippy::needless_lifetimes (the future type's `+ 'corvane` and the bound `'a: 'corvane` make clippy leave the signature alone)
            Name("s")
        }
    }
}

/// `clippy::must_use_candidate`, and the lints of generic code
pub mod must_use_candidate {
    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T: Sync {
        /// A default method that returns a value.
        async fn total(&self) -> u32 {
            1
        }
        /// No receiver.
        async fn make() -> u32 {
            2
        }
    }
}

/// `clippy::absolute_paths`, `clippy::std_instead_of_core`,
/// `clippy::std_instead_of_alloc`, `unused_qualifications`
pub mod paths {
    use super::S;

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T {
        /// A method.
        async fn f(&self) -> usize;
        /// A method.
        async fn g(&self, v: Vec<u8>) -> std::vec::Vec<u8>;
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl T for S {
        async fn f(&self) -> usize {
            std::mem::size_of::<u64>()
        }

        async fn g(&self, v: Vec<u8>) -> std::vec::Vec<u8> {
            let w: Vec<u8> = std::vec::Vec::new();
            core::mem::drop(w);
            v
        }
    }
}

/// `clippy::arithmetic_side_effects`, `clippy::implicit_return`
pub mod arithmetic {
    use super::S;

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T {
        /// A method.
        async fn f(&self, a: u32, b: u32) -> u32;
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl T for S {
        async fn f(&self, a: u32, b: u32) -> u32 {
            a + b
        }
    }
}

/// rustc's `unused_variables`, `unused_mut`, `single_use_lifetimes`,
/// `elided_lifetimes_in_paths`
pub mod rustc_lints {
    use super::S;

    /// Borrows.
    pub struct Holder<'a>(pub &'a u8);

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T {
        /// A method.
        async fn f(&self, x: u8, y: u8, ab: (u8, u8)) -> u8;
        /// A method.
        async fn g<'a>(&self, h: &'a u8) -> u8; // native only: clippy::needless_lifetimes (the future type's `+ 'corvane` and the bound `'a: 'corvane` make clippy leave the signature alone)
        /// A method.
        async fn h(&self, h: Holder<'_>) -> u8;
        /// A default method.
        async fn unused(&self, z: String) {}
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl T for S {
        async fn f(&self, x: u8, mut y: u8, (a, b): (u8, u8)) -> u8 {
            a
        }

        async fn g<'a>(&self, h: &'a u8) -> u8 { // native only: clippy::needless_lifetimes (the future type's `+ 'corvane` and the bound `'a: 'corvane` make clippy leave the signature alone)
            *h
        }

        async fn h(&self, h: Holder<'_>) -> u8 {
            let all: Vec<Holder> = vec![h];
            *all[0].0
        }
    }
}

/// `missing_docs` and `unreachable_code`
pub mod undocumented {
    use super::S;

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T {
        async fn f(&self) -> u8;
        /// A method.
        async fn g(&self) -> u8 {
            todo!()
        }
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl T for S {
        async fn f(&self) -> u8 {
            panic!("no");
        }
    }
}

/// Receivers, generics, where clauses and `?Send`: nothing but ordinary code
pub mod forms {
    use super::S;
    use std::sync::Arc;

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait Forms: Send + Sync {
        /// By value.
        async fn by_value(self) -> u8
        where
            Self: Sized;
        /// Boxed.
        async fn boxed(self: Box<Self>) -> u8;
        /// Shared.
        async fn shared(self: Arc<Self>) -> u8 {
            1
        }
        /// Mutable.
        async fn by_mut(&mut self, n: &mut u8);
        /// Generic, with its bounds both inline and in a where clause.
        async fn generic<T: Clone + Send, U>(&self, t: T, u: U) -> (T, U)
        where
            U: Send + Sync;
        /// A lifetime of its own.
        async fn first<'a>(&self, items: &'a [u8], more: &'a [u8]) -> Option<&'a u8>;
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl Forms for S {
        async fn by_value(self) -> u8 {
            2
        }

        async fn boxed(self: Box<Self>) -> u8 {
            3
        }

        async fn by_mut(&mut self, n: &mut u8) {
            *n += 1;
        }

        async fn generic<T: Clone + Send, U>(&self, t: T, u: U) -> (T, U)
        where
            U: Send + Sync,
        {
            (t.clone(), u)
        }

        async fn first<'a>(&self, items: &'a [u8], more: &'a [u8]) -> Option<&'a u8> {
            items.first().or_else(|| more.first())
        }
    }

    /// Futures that need not be `Send`.
    #[cfg_attr(feature = "attr", corvane::corvane(?Send))]
    pub trait Local {
        /// A method.
        async fn count(&self, items: Vec<u8>) -> usize;
        /// A default method.
        async fn twice(&self, items: Vec<u8>) -> usize {
            self.count(items.clone()).await + self.count(items).await
        }
    }

    #[cfg_attr(feature = "attr", corvane::corvane(?Send))]
    impl Local for S {
        async fn count(&self, items: Vec<u8>) -> usize {
            items.len()
        }
    }
}

/// `dead_code` on a private trait's method nobody calls
mod private {
    use super::S;

    #[cfg_attr(feature = "attr", corvane::corvane)]
    trait Hidden {
        async fn called(&self) -> u8;
        async fn never_called(&self) -> u8;
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl Hidden for S {
        async fn called(&self) -> u8 {
            1
        }

        async fn never_called(&self) -> u8 {
            2
        }
    }

    /// Calls the one method.
    pub async fn call() -> u8 {
        S.called().await
    }
}

/// Uses the private module.
pub async fn call_private() -> u8 {
    private::call().await
}

/// Lints on a whole method: `clippy::too_many_arguments`
pub mod whole_methods {
    use super::S;

    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T: Sync {
        /// Many arguments.
        async fn many(&self, a: u8, b: u8, c: u8, d: u8, e: u8, f: u8, g: u8) -> u8 {
            a ^ b ^ c ^ d ^ e ^ f ^ g
        }
        /// Many arguments and no receiver: a signature without a where clause.
        async fn many_free(a: u8, b: u8, c: u8, d: u8, e: u8, f: u8, g: u8, h: u8) -> u8 {
            a ^ b ^ c ^ d ^ e ^ f ^ g ^ h
        }
        /// Fallible.
        async fn fallible(&self, v: Vec<u8>, n: &u8) -> Result<usize, String> {
            if v.is_empty() { Err(String::new()) } else { Ok(v.len() + usize::from(*n)) }
        }
        /// A method.
        async fn implemented(&self, v: Vec<u8>) -> Result<usize, String>;
    }

    #[cfg_attr(feature = "attr", corvane::corvane)]
    impl T for S {
        async fn implemented(&self, v: Vec<u8>) -> Result<usize, String> {
            if v.is_empty() { Err(String::new()) } else { Ok(v.len()) }
        }
    }
}

/// More lints on whole methods
pub mod whole_methods_more {
    /// A trait.
    #[cfg_attr(feature = "attr", corvane::corvane)]
    pub trait T: Sync {
        /// Bools.
        async fn bools(&self, a: bool, b: bool, c: bool, d: bool) -> u8 {
            u8::from(a) + u8::from(b) + u8::from(c) + u8::from(d)
        }
        /// Panics.
        async fn panics(&self, v: Option<u8>) -> u8 {
            v.unwrap()
        }
        /// A reference to an option.
        async fn ref_option(&self, v: &Option<u8>) -> u8 {
            v.unwrap_or(0)
        }
    }
}
