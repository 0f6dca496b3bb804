//! The body's `self` is the receiver as written: what the program prints of
//! it (`stringify!`, `dbg!`, assertion messages, string literals that hold
//! `{self}`), `self` inside macros whose tokens define a function, and a
//! parameter named `__self` give what the same default methods give in a
//! native trait, in a `Send` and a `?Send` rewritten trait alike.
#![deny(warnings)]

use corvane::corvane;
use std::fmt::Debug;
use std::future::Future;
use std::panic::{catch_unwind, AssertUnwindSafe};
use std::pin::{pin, Pin};
use std::task::{Context, Poll, Waker};

fn block_on<F: Future>(future: F) -> F::Output {
    let mut future = pin!(future);
    let mut cx = Context::from_waker(Waker::noop());
    loop {
        if let Poll::Ready(out) = future.as_mut().poll(&mut cx) {
            return out;
        }
    }
}

/// The message of the panic the future raises.
fn panic_message<F: Future>(future: F) -> String {
    let payload = catch_unwind(AssertUnwindSafe(|| block_on(future))).err().expect("a panic");
    match payload.downcast::<String>() {
        Ok(text) => *text,
        Err(payload) => payload.downcast::<&str>().map(|t| t.to_string()).unwrap(),
    }
}

// `dbg!`'s own text is `stringify!` of its argument.
macro_rules! shown {
    ($e:expr) => {
        format!("{} = {:?}", stringify!($e), $e)
    };
}

// Users' wrappers of `format!`, one named like a logging crate's macro.
macro_rules! info {
    ($($t:tt)*) => { format!($($t)*) };
}

macro_rules! say {
    ($($t:tt)*) => { format!($($t)*) };
}

macro_rules! text {
    ($($t:tt)*) => { stringify!($($t)*) };
}

// The same default methods in a native trait, a rewritten one and a
// rewritten `?Send` one.
macro_rules! twins {
    ($($methods:tt)*) => {
        trait Native: Debug + Sized {
            $($methods)*
        }

        #[corvane]
        trait Rewritten: Debug + Send + Sync {
            $($methods)*
        }

        #[corvane(?Send)]
        trait Local: Debug {
            $($methods)*
        }
    };
}

twins! {
    fn byte(&self) -> u8;

    async fn printed(&self) -> Vec<String> {
        let _ = dbg!(self);
        vec![
            stringify!(self).to_owned(),
            shown!(self),
            shown!(self.byte()),
            text!(self.byte() + 1).to_owned(),
            format!("{} {}", "{self}", "{self:?}"),
            info!("{}", "{self}"),
            info!("{self:?}"),
            format!("{self:?}"),
        ]
    }

    async fn literal_compared(&self) -> bool {
        let written = "{self}";
        assert_eq!(written, "{self}");
        written == "{self}"
    }

    async fn failed_assertion(&self) {
        assert!(self.byte() == 0);
    }

    async fn failed_assertion_with_message(&self) {
        assert_eq!(self.byte(), 0, "{self:?} is not empty");
    }

    async fn function_in_macro(self) -> Vec<u8>
    where
        Self: Sized,
    {
        vec![self.byte(), { fn one() -> u8 { 1 } one() }]
    }

    async fn captured_by_wrapper(self) -> String
    where
        Self: Sized,
    {
        say!("{self:?}")
    }

    async fn named_like_the_receiver(&self, __self: &u8) -> u8 {
        *__self
    }

    async fn boxed(self: Box<Self>) -> String {
        format!("{} {}", stringify!(self), shown!(self.byte()))
    }

    async fn mut_value(mut self) -> String
    where
        Self: Sized,
    {
        self = Self::clone_of(&self);
        text!(mut self).to_owned() + &format!("{self:?}")
    }

    async fn pinned(self: Pin<&mut Self>) -> String {
        shown!(self)
    }

    fn clone_of(&self) -> Self
    where
        Self: Sized;
}

#[derive(Debug, Clone)]
struct S(u8);

impl Native for S {
    fn byte(&self) -> u8 {
        self.0
    }
    fn clone_of(&self) -> Self {
        self.clone()
    }
}

#[corvane]
impl Rewritten for S {
    fn byte(&self) -> u8 {
        self.0
    }
    fn clone_of(&self) -> Self {
        self.clone()
    }
}

#[corvane(?Send)]
impl Local for S {
    fn byte(&self) -> u8 {
        self.0
    }
    fn clone_of(&self) -> Self {
        self.clone()
    }
}

// Each method's result through the native trait, the rewritten one through
// `dyn`, and the `?Send` one through `dyn`: the same.
macro_rules! same {
    (|$s:ident| $native:expr, $rewritten:expr, $local:expr) => {{
        let native = {
            let $s = S(7);
            $native
        };
        let rewritten = {
            let $s = S(7);
            $rewritten
        };
        let local = {
            let $s = S(7);
            $local
        };
        assert_eq!(rewritten, native);
        assert_eq!(local, native);
        native
    }};
}

#[test]
fn printed_text_reads_as_written() {
    let printed = same!(
        |s| block_on(Native::printed(&s)),
        block_on((&s as &dyn Rewritten).printed()),
        block_on((&s as &dyn Local).printed())
    );
    assert_eq!(printed[0], "self");
    assert_eq!(printed[1], "self = S(7)");
    assert_eq!(printed[3], "self.byte() + 1");
    assert_eq!(printed[4], "{self} {self:?}");
    let boxed = same!(
        |s| block_on(Native::boxed(Box::new(s))),
        block_on((Box::new(s) as Box<dyn Rewritten>).boxed()),
        block_on((Box::new(s) as Box<dyn Local>).boxed())
    );
    assert_eq!(boxed, "self self.byte() = 7");
    same!(|s| block_on(Native::mut_value(s)), block_on(Rewritten::mut_value(s)), block_on(Local::mut_value(s)));
    let pinned = same!(
        |s| block_on(Native::pinned(Pin::new(&mut { s }))),
        block_on(Rewritten::pinned(Pin::new(&mut { s }) as Pin<&mut dyn Rewritten>)),
        block_on(Local::pinned(Pin::new(&mut { s }) as Pin<&mut dyn Local>))
    );
    assert_eq!(pinned, "self = S(7)");
}

#[test]
fn string_literals_are_left_alone() {
    assert!(same!(
        |s| block_on(Native::literal_compared(&s)),
        block_on((&s as &dyn Rewritten).literal_compared()),
        block_on((&s as &dyn Local).literal_compared())
    ));
}

#[test]
fn assertion_messages_name_self() {
    let bare = same!(
        |s| panic_message(Native::failed_assertion(&s)),
        panic_message((&s as &dyn Rewritten).failed_assertion()),
        panic_message((&s as &dyn Local).failed_assertion())
    );
    assert_eq!(bare, "assertion failed: self.byte() == 0");
    same!(
        |s| panic_message(Native::failed_assertion_with_message(&s)),
        panic_message((&s as &dyn Rewritten).failed_assertion_with_message()),
        panic_message((&s as &dyn Local).failed_assertion_with_message())
    );
}

#[test]
fn by_value_receiver_in_macros() {
    let bytes = same!(
        |s| block_on(Native::function_in_macro(s)),
        block_on(Rewritten::function_in_macro(s)),
        block_on(Local::function_in_macro(s))
    );
    assert_eq!(bytes, [7, 1]);
    same!(
        |s| block_on(Native::captured_by_wrapper(s)),
        block_on(Rewritten::captured_by_wrapper(s)),
        block_on(Local::captured_by_wrapper(s))
    );
}

#[test]
fn a_parameter_named_like_the_receiver_is_the_parameter() {
    let got = same!(
        |s| block_on(Native::named_like_the_receiver(&s, &3)),
        block_on((&s as &dyn Rewritten).named_like_the_receiver(&3)),
        block_on((&s as &dyn Local).named_like_the_receiver(&3))
    );
    assert_eq!(got, 3);
}

// Written out rather than stamped by a macro, in an impl block.
#[corvane]
trait Direct {
    async fn direct(&self, __self: u8) -> String;
}

#[corvane]
impl Direct for S {
    async fn direct(&self, __self: u8) -> String {
        format!("{} {} {} {}", stringify!(self), "{self}", __self, self.0)
    }
}

#[test]
fn written_out_in_an_impl() {
    assert_eq!(block_on((&S(7) as &dyn Direct).direct(3)), "self {self} 3 7");
}
