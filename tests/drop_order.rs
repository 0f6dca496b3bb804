//! When the receiver and each argument drop, for every shape of parameter
//! pattern: the rewritten method called through `dyn` logs exactly what the
//! native `async fn` of a trait called through generics logs, run to
//! completion, cancelled after one poll and dropped unpolled; and run to
//! completion, both log what the same body in a plain `fn` logs.
#![deny(warnings)]

use corvane::corvane;
use std::cell::RefCell;
use std::future::Future;
use std::pin::Pin;
use std::task::{Context, Poll, Waker};

thread_local! {
    static LOG: RefCell<Vec<String>> = const { RefCell::new(Vec::new()) };
}

fn log(line: &str) {
    LOG.with(|l| l.borrow_mut().push(line.to_owned()));
}

fn take_log() -> Vec<String> {
    LOG.with(|l| std::mem::take(&mut *l.borrow_mut()))
}

/// An argument, or a part of one, that logs its drop.
struct D(&'static str);

impl Drop for D {
    fn drop(&mut self) {
        log(&format!("drop {}", self.0));
    }
}

// Their fields are held for their drops.
#[allow(dead_code)]
struct Pair(D, D);

#[allow(dead_code)]
struct Named {
    a: D,
    b: D,
}

/// Ready at the second poll: a body awaiting it is suspended once.
struct PendingOnce(bool);

impl Future for PendingOnce {
    type Output = ();
    fn poll(mut self: Pin<&mut Self>, _: &mut Context<'_>) -> Poll<()> {
        if self.0 {
            Poll::Ready(())
        } else {
            self.0 = true;
            Poll::Pending
        }
    }
}

#[derive(Clone, Copy, PartialEq)]
enum Run {
    ToCompletion,
    CancelledAfterOnePoll,
    NeverPolled,
}

/// Polls the future to completion, drops it after one poll, or drops it
/// without polling it; every line logged until then, the drop of the future
/// included, ends up in the log.
fn drive<F: Future<Output = ()>>(future: F, run: Run) {
    let mut future = Box::pin(future);
    let mut cx = Context::from_waker(Waker::noop());
    match run {
        Run::ToCompletion => while future.as_mut().poll(&mut cx).is_pending() {},
        Run::CancelledAfterOnePoll => {
            assert!(future.as_mut().poll(&mut cx).is_pending());
            log("cancel");
        }
        Run::NeverPolled => log("made"),
    }
    drop(future);
    log("done");
}

/// The plain `fn`'s counterpart of `drive`.
fn finish(_: ()) {
    log("done");
}

// How each version takes the receiver, by the receiver's form.
macro_rules! receiver {
    (value, $r:expr) => {
        $r
    };
    (shared, $r:expr) => {
        &$r
    };
    (unique, $r:expr) => {
        &mut $r
    };
    (boxed, $r:expr) => {
        Box::new($r)
    };
    (pinned, $r:expr) => {
        Box::pin($r).as_mut()
    };
}

macro_rules! dyn_receiver {
    (value, $r:expr) => {
        $r
    };
    (shared, $r:expr) => {
        &$r as &dyn Rewritten
    };
    (unique, $r:expr) => {
        &mut $r as &mut dyn Rewritten
    };
    (boxed, $r:expr) => {
        Box::new($r) as Box<dyn Rewritten>
    };
    (pinned, $r:expr) => {
        (Box::pin($r) as Pin<Box<dyn Rewritten>>).as_mut()
    };
}

// One case: a module with a receiver type `R`, a plain method, and the
// implementations of a native trait and of a rewritten one, all with the
// same parameters and body, and a test comparing their logs. The patterns are written in brackets so that
// they arrive as the tokens written here (or as one `$p:pat` fragment where
// a case passes one on).
macro_rules! case {
    (
        $name:ident: $form:ident $($mut:ident)? ($($receiver:tt)*) $(, [$($pat:tt)*]: $ty:ty = $arg:expr)*;
        $([$($bound:tt)*])? { $($body:tt)* }
    ) => {
        mod $name {
            // Clippy finds a boxed receiver unusual in an inherent method,
            // and `ref` parameters in any.
            #![allow(clippy::boxed_local, clippy::toplevel_ref_arg, clippy::unit_arg)]
            use super::*;

            struct R(&'static str);

            impl Drop for R {
                fn drop(&mut self) {
                    log(&format!("drop {}", self.0));
                }
            }

            impl R {
                fn plain($($mut)? $($receiver)* $(, $($pat)*: $ty)*) {
                    $($body)*
                    log("body");
                    log("end");
                }
            }

            trait Native: Sized {
                fn new(name: &'static str) -> Self;
                async fn method($($receiver)* $(, _: $ty)*) $($($bound)*)?;
            }

            impl Native for R {
                fn new(name: &'static str) -> Self {
                    R(name)
                }
                async fn method($($mut)? $($receiver)* $(, $($pat)*: $ty)*) $($($bound)*)? {
                    $($body)*
                    log("body");
                    PendingOnce(false).await;
                    log("end");
                }
            }

            #[corvane]
            trait Rewritten {
                async fn method($($receiver)* $(, _: $ty)*) $($($bound)*)?;
            }

            #[corvane]
            impl Rewritten for R {
                async fn method($($mut)? $($receiver)* $(, $($pat)*: $ty)*) $($($bound)*)? {
                    $($body)*
                    log("body");
                    PendingOnce(false).await;
                    log("end");
                }
            }

            fn native<T: Native>(run: Run) -> Vec<String> {
                drive(T::method(receiver!($form, T::new("self")), $($arg),*), run);
                take_log()
            }

            #[test]
            fn logs_as_natively() {
                finish(R::plain(receiver!($form, R("self")), $($arg),*));
                let plain = take_log();
                for run in [Run::ToCompletion, Run::CancelledAfterOnePoll, Run::NeverPolled] {
                    drive(Rewritten::method(dyn_receiver!($form, R("self")), $($arg),*), run);
                    let rewritten = take_log();
                    assert_eq!(rewritten, native::<R>(run));
                    if run == Run::ToCompletion {
                        assert_eq!(rewritten, plain);
                    }
                }
                // Nothing the parameters hold is dropped before the body ends.
                let first_drop = plain.iter().position(|l| l.starts_with("drop"));
                assert!(first_drop > plain.iter().position(|l| l == "end"), "{plain:?}");
            }
        }
    };
}

case!(ident: boxed (self: Box<Self>), [_x]: D = D("x"); {});
case!(wild: boxed (self: Box<Self>), [_]: D = D("_"); {});
case!(tuple_wild: boxed (self: Box<Self>), [(_a, _)]: (D, D) = (D("a"), D("_")); {});
case!(tuple_rest: boxed (self: Box<Self>), [(_a, ..)]: (D, D, D) = (D("a"), D("b"), D("c")); {});
case!(struct_rest: boxed (self: Box<Self>), [Named { a: _a, .. }]: Named = Named { a: D("a"), b: D("b") }; {});
case!(tuple_struct_wild: boxed (self: Box<Self>), [Pair(_, _b)]: Pair = Pair(D("_"), D("b")); {});
case!(array_wild: boxed (self: Box<Self>), [[_a, _, _c]]: [D; 3] = [D("a"), D("_"), D("c")]; {});
case!(by_ref: boxed (self: Box<Self>), [ref _r]: D = D("r"); {});
case!(by_ref_mut: boxed (self: Box<Self>), [ref mut r]: D = D("r"); { r.0 = "r2"; log(r.0); });
case!(tuple_by_ref_mut: boxed (self: Box<Self>), [(ref mut a, ref _b, _)]: (D, D, D) = (D("a"), D("b"), D("_"));
    { a.0 = "a2"; log(a.0); });
case!(by_ref_at: boxed (self: Box<Self>), [ref _x @ (ref _a, _)]: (D, D) = (D("a"), D("_")); {});
case!(by_mut: boxed (self: Box<Self>), [mut m]: D = D("m"); { m.0 = "m2"; log(m.0); });
case!(tuple_by_mut: boxed (self: Box<Self>), [(mut m, _)]: (D, D) = (D("m"), D("_")); { m.0 = "m2"; log(m.0); });
case!(several: boxed (self: Box<Self>), [_x]: D = D("x"), [(_a, _)]: (D, D) = (D("a"), D("_")), [_]: D = D("w"),
    [_y]: D = D("y"); {});
case!(value_receiver: value (self), [(_a, _)]: (D, D) = (D("a"), D("_")); [where Self: Sized] {});
case!(mut_value_receiver: value mut (self), [_x]: D = D("x"); [where Self: Sized] { self.0 = "self2"; log(self.0); });
case!(shared_receiver: shared (&self), [(_a, _)]: (D, D) = (D("a"), D("_")); {});
case!(unique_receiver: unique (&mut self), [_]: D = D("_"); { self.0 = "self2"; log(self.0); });
case!(pinned_receiver: pinned (self: Pin<&mut Self>), [_x]: D = D("x"); {});
case!(unused_receiver: boxed (self: Box<Self>); {});

// A pattern arriving as one `$p:pat` fragment.
macro_rules! pat_fragment {
    ($name:ident, $p:pat) => {
        case!($name: boxed (self: Box<Self>), [$p]: (D, D) = (D("a"), D("b")); {});
    };
}

pat_fragment!(fragment_wild, _);
pat_fragment!(fragment_tuple_wild, (_a, _));
