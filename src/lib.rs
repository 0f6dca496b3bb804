//! Async methods in traits that work as trait objects.
//!
//! Write `#[corvane]` on a trait with `async fn` methods and on each impl
//! block of it, and the trait can be used as `dyn Trait`:
//!
//! ```
//! use corvane::corvane;
//! use std::collections::HashMap;
//!
//! #[corvane]
//! trait Store: Send + Sync {
//!     async fn get(&self, key: &str) -> Option<String>;
//!     async fn put(&mut self, key: &str, value: String);
//!
//!     // A default method: it can call the others and use `self`.
//!     async fn get_or(&self, key: &str, fallback: &str) -> String {
//!         self.get(key).await.unwrap_or_else(|| fallback.to_owned())
//!     }
//! }
//!
//! #[derive(Default)]
//! struct Memory {
//!     map: HashMap<String, String>,
//! }
//!
//! #[corvane]
//! impl Store for Memory {
//!     async fn get(&self, key: &str) -> Option<String> {
//!         self.map.get(key).cloned()
//!     }
//!
//!     async fn put(&mut self, key: &str, value: String) {
//!         self.map.insert(key.to_owned(), value);
//!     }
//! }
//!
//! // Any store will do, chosen at run time.
//! async fn remember(store: &mut dyn Store) {
//!     store.put("colour", "teal".to_owned()).await;
//! }
//!
//! let runtime = tokio::runtime::Builder::new_current_thread().build().unwrap();
//! runtime.block_on(async {
//!     let mut store: Box<dyn Store> = Box::new(Memory::default());
//!     remember(store.as_mut()).await;
//!     assert_eq!(store.get("colour").await.as_deref(), Some("teal"));
//!     assert_eq!(store.get_or("size", "unknown").await, "unknown");
//! });
//! ```
//!
//! Add it to `Cargo.toml` with `corvane = "0.1"` under `[dependencies]`. It
//! builds on stable Rust (1.70 or newer) with a C++20 compiler on the machine
//! (see [Requirements](#requirements)).
//!
//! # What it writes
//!
//! Every `async fn` method becomes an ordinary method that returns a boxed
//! future. The trait definition
//!
//! ```
//! # use corvane::corvane;
//! #[corvane]
//! trait Store {
//!     async fn get(&self, key: &str) -> u8;
//! }
//! ```
//!
//! is compiled as
//!
//! ```
//! trait Store {
//!     fn get<'life0, 'life1, 'corvane>(
//!         &'life0 self,
//!         key: &'life1 str,
//!     ) -> ::core::pin::Pin<Box<dyn ::core::future::Future<Output = u8> + ::core::marker::Send + 'corvane>>
//!     where
//!         'life0: 'corvane,
//!         'life1: 'corvane,
//!         Self: 'corvane;
//! }
//! ```
//!
//! Every method now has a nameable return type, so the trait can be used as
//! `dyn Store`, behind `Box`, `&`, `&mut` or `Arc`. Callers do not change:
//! `store.get("k").await` reads the same before and after. In an impl block,
//! each body is moved into `Box::pin(async move { … })`: the arguments are
//! moved into the future, which borrows or owns them for as long as it runs
//! and drops them when and in the order a native `async fn` would; the body
//! itself, `self` included, stays exactly as written.
//!
//! Methods without `async`, associated types and constants are left as they
//! are.
//!
//! # `Send` futures, and `?Send`
//!
//! By default every future the trait's methods return is `Send`, so it can be
//! moved to another thread: spawned on a multi-threaded executor, or awaited
//! inside a task that is.
//!
//! ```
//! use corvane::corvane;
//! use std::sync::Arc;
//!
//! #[corvane]
//! trait Job: Send + Sync {
//!     async fn run(&self) -> u32;
//! }
//!
//! struct Answer;
//!
//! #[corvane]
//! impl Job for Answer {
//!     async fn run(&self) -> u32 {
//!         42
//!     }
//! }
//!
//! let runtime = tokio::runtime::Builder::new_current_thread().build().unwrap();
//! let job: Arc<dyn Job> = Arc::new(Answer);
//! let task = runtime.spawn(async move { job.run().await });
//! assert_eq!(runtime.block_on(task).unwrap(), 42);
//! ```
//!
//! The price is that every body must produce a `Send` future: holding an `Rc`,
//! a `RefCell` borrow or another non-`Send` value across an `.await` is an
//! error, "future cannot be sent between threads safely". For code that runs
//! on one thread (a single-threaded executor, WebAssembly in a browser) write
//! `#[corvane(?Send)]` on the trait and on every impl block of it: the `Send`
//! bound is then left out of every future type.
//!
//! ```
//! use corvane::corvane;
//! use std::cell::Cell;
//! use std::rc::Rc;
//!
//! #[corvane(?Send)]
//! trait Counter {
//!     async fn bump(&self) -> u32;
//! }
//!
//! struct Shared {
//!     count: Rc<Cell<u32>>,
//! }
//!
//! #[corvane(?Send)]
//! impl Counter for Shared {
//!     async fn bump(&self) -> u32 {
//!         self.count.set(self.count.get() + 1);
//!         self.count.get()
//!     }
//! }
//! ```
//!
//! The trait and its impl blocks must agree: an impl block written with
//! `#[corvane]` for a trait written with `#[corvane(?Send)]`, or the other way
//! round, does not match the trait's signatures and does not compile.
//!
//! # Bounds on `Self` in default methods
//!
//! A default method's body runs inside the future, so the future holds
//! whatever the body uses of `self`. For that future to be `Send`, `Self` must
//! be `Sync` when the method takes `&self`, `Send` when it takes `self`,
//! `&mut self`, `self: Box<Self>` or no receiver at all, and both for
//! `self: Arc<Self>`. The attribute adds exactly that bound to the method's
//! where clause, for example `where Self: ::core::marker::Sync`:
//!
//! ```
//! use corvane::corvane;
//!
//! #[corvane]
//! trait Greet {
//!     async fn name(&self) -> String;
//!
//!     // Compiled with `where Self: Sync`.
//!     async fn hello(&self) -> String {
//!         format!("hello, {}", self.name().await)
//!     }
//! }
//! ```
//!
//! The method can then only be called where `Self` has that bound, and a
//! plain `dyn Greet` does not:
//!
//! ```compile_fail,E0277
//! # use corvane::corvane;
//! # #[corvane]
//! # trait Greet {
//! #     async fn name(&self) -> String;
//! #     async fn hello(&self) -> String {
//! #         format!("hello, {}", self.name().await)
//! #     }
//! # }
//! async fn greet(greeter: &dyn Greet) -> String {
//!     greeter.hello().await // error: `dyn Greet` cannot be shared between threads safely
//! }
//! ```
//!
//! Either name the bound at the use (`&(dyn Greet + Sync)`), or, usually
//! better, make it a supertrait: `trait Greet: Sync` (or `Send + Sync`). When
//! the supertraits already say `Send` or `Sync` (also as `core::marker::Sync`
//! or `std::marker::Send`), the attribute adds nothing, and `dyn Greet` itself
//! is `Sync`. With `?Send` no such bound is ever added. Methods of impl blocks
//! never get one: there the compiler checks the concrete type.
//!
//! # Errors
//!
//! ## The attribute missing on one side
//!
//! The attribute goes on the trait *and* on every impl block of it. Left off
//! an impl block (or off the trait), the two sides no longer declare the same
//! method, and the compiler says so without naming the attribute:
//!
//! ```text
//! error[E0195]: lifetime parameters or bounds on method `get` do not match the trait declaration
//!   --> src/store.rs:13:17
//!    |
//!  5 | #[corvane]
//!    | ---------- this bound might be missing in the impl
//!  6 | trait Store {
//!  7 |     async fn get(&self, key: &str) -> u8;
//!    |              -----           - this bound might be missing in the impl
//!    |              |   |
//!    |              |   this bound might be missing in the impl
//!    |              lifetimes in impl do not match this method in trait
//! ...
//! 13 |     async fn get(&self, _key: &str) -> u8 {
//!    |                 ^ lifetimes do not match method in trait
//! ```
//!
//! The cure is to write the same attribute, `#[corvane]` or
//! `#[corvane(?Send)]`, on the side that lacks it. For most methods one label
//! points at the attribute that is there: "this bound might be missing in the
//! impl" at the trait's, or, with the attribute on the impl block only, "this
//! `where` clause might not match the one in the trait" at the impl block's.
//! An impl method written without `async`
//! (`fn get(&self) -> u8`) for an async trait method gets the same E0195:
//! write it `async fn` (natively the message would be "method should be
//! `async` or return a future, but it is synchronous").
//!
//! ```compile_fail,E0195
//! use corvane::corvane;
//!
//! #[corvane]
//! trait Store {
//!     async fn get(&self, key: &str) -> u8;
//! }
//!
//! struct Zeros;
//!
//! // The attribute is missing here: error[E0195]: lifetime parameters or
//! // bounds on method `get` do not match the trait declaration
//! impl Store for Zeros {
//!     async fn get(&self, _key: &str) -> u8 {
//!         0
//!     }
//! }
//! ```
//!
//! ## Errors of the attribute itself
//!
//! The attribute reports its own errors at the code they are about, and then
//! emits nothing else in place of the item:
//!
//! - on anything but a trait definition or a trait impl block: "expected one
//!   of: `unsafe`, `pub`, `trait`, `impl`" at the item's first keyword; after
//!   a visibility (`pub struct`, `pub(crate) fn`), where only a trait can
//!   follow, "expected `trait`" at the keyword after it; after `unsafe`
//!   (`unsafe fn`), "expected one of: `pub`, `trait`, `impl`";
//! - on an inherent impl block (`impl Memory { … }`, where plain `async fn`
//!   works anyway): "expected a trait impl";
//! - with an argument other than nothing or `?Send`: "expected
//!   `#[corvane]` or `#[corvane(?Send)]`";
//! - on an item that is not valid Rust: the syntax error, at the token where
//!   it occurs.
//!
//! The one exception is code being typed, which only editors hand to the
//! attribute: in a trait or impl block whose head parses but one of whose
//! members does not yet (`let found = ;`, `async fn ne` before its
//! parameters), the rest of the item comes with the error, every member that
//! parses rewritten, so that the other methods keep their types and
//! completions while the user types. The compiler gets the broken member as
//! written. An editor (rust-analyzer) shows the syntax error in the user's
//! file itself and gets no second one: the broken member is mended so that
//! it parses, its signature as written (with `()` when the parameters are not
//! typed yet) and its body's statements that parse, each other one replaced
//! by `loop {}`; a member that cannot be mended is left out, and an impl
//! whose head the editor cut short keeps that head with no members.
//!
//! ```compile_fail
//! #[corvane::corvane]
//! struct NotATrait; // error: expected one of: `unsafe`, `pub`, `trait`, `impl`
//! ```
//!
//! ## Other mistakes, as the compiler reports them
//!
//! Everything else is left to the compiler, which reports it on the
//! rewritten code, mostly as it would on the same `async fn` written
//! natively:
//!
//! - **`?Send` on one side only**: `error[E0053]` "method `get` has an
//!   incompatible type for trait", at the impl's signature: "expected
//!   trait `Future<Output = u8>`, found trait `Future<Output = u8> + Send`",
//!   and the two signatures as rewritten, "expected signature `fn(&'life0 S)
//!   -> Pin<Box<(dyn Future<Output = u8> + 'corvane)>>`", "found signature
//!   `fn(&'life0 S) -> Pin<Box<(dyn Future<Output = u8> + Send +
//!   'corvane)>>`". Write `?Send` on the trait and on every impl block, or on
//!   none.
//! - **A return type other than the trait's**: `error[E0053]` "method `count`
//!   has an incompatible type for trait", "expected `u32`, found `String`" at
//!   the impl's return type; the signatures are quoted as rewritten.
//! - **A body whose future is not `Send`** (an `Rc`, a `RefCell` borrow or a
//!   `MutexGuard` held across an `.await`): "future cannot be sent between
//!   threads safely" at the method's `async`, "future is not `Send` as this
//!   value is used across an await" at the value, and "required for the cast
//!   from `Pin<Box<{async block@…}>>` to
//!   `Pin<Box<dyn Future<Output = usize> + Send>>`". Drop the value before the
//!   `.await`, use a `Send` type (`Arc`, an async mutex), or write `?Send`.
//!   An argument of a generic type that the future holds must be `Send` too:
//!   "consider further restricting type parameter `T` with trait `Send`".
//! - **A borrow of a local returned**: as natively, `error[E0515]` "cannot
//!   return reference to local variable `owned`", at the borrow.
//! - **A generic method, or an `impl Trait` argument, used through `dyn`**:
//!   `error[E0038]` "the trait `Store` is not dyn compatible … because method
//!   `get` has generic type parameters", where `dyn Store` is written. Add
//!   `where Self: Sized` to that method (it is then left off the trait
//!   object), or take a trait object instead (`key: &dyn AsRef<str>`); see
//!   [Limitations](#limitations).
//! - **Patterns in a trait method without a body**
//!   (`async fn f(&self, (a, b): (u8, u8));`): as natively, `error[E0642]`
//!   "patterns aren't allowed in functions without bodies"; `mut x` there is
//!   refused by the lint `patterns_in_fns_without_body`. Name the parameter in
//!   the trait; the impl can still take it apart.
//! - **`self` in a function without a receiver**: as natively, `error[E0424]`
//!   "expected value, found module `self`".
//! - **A `no_std` crate without `Box` in scope**: `error[E0425]` "cannot find
//!   type `Box` in this scope" at the method's return type. The generated
//!   code names `Box` without a path, so that the crate's own import serves:
//!   write `extern crate alloc;` at the crate root and
//!   `use alloc::boxed::Box;` in each module where the attribute is used.
//!
//! The lifetimes the rewrite declares are named `'life0`, `'life1`, … and
//! `'corvane`, and messages quote them. Names the item already writes are
//! skipped (`'life1`, `'corvane1` instead), so a lifetime of the user's never
//! clashes with them; and a `'corvane` written without being declared is, as
//! natively, `error[E0261]` "use of undeclared lifetime name `'corvane`".
//!
//! Each call of a rewritten method allocates its future on the heap and calls
//! it through a vtable; for a few calls per request that cost is negligible.
//!
//! # Limitations
//!
//! - **Traits that cannot be objects.** The attribute rewrites generic async
//!   methods (`async fn load<T>(&self, t: T)`), methods with `impl Trait`
//!   arguments (which are generic too) and traits with associated constants,
//!   but such a trait is not dyn-compatible: `dyn Trait` is then
//!   `error[E0038]`, "the trait `Trait` is not dyn compatible … because method
//!   `load` has generic type parameters" (or "because it contains associated
//!   const"). A generic method can be kept off the trait object with `where
//!   Self: Sized`; a constant can become a method.
//! - **`no_std`.** The generated code names `Box` without a path, so a
//!   `no_std` crate needs `extern crate alloc;` and `use alloc::boxed::Box;`
//!   where the attribute is used; without them the error is "cannot find type
//!   `Box` in this scope" at the method's return type.
//! - **`#[mockall::automock]` goes below `#[corvane]`.** Attributes expand
//!   from the top down. Below, automock receives the rewritten trait, whose
//!   methods are ordinary methods returning boxed futures, and mocks them like
//!   any other (an expectation returns `Box::pin(async move { … })`). Above,
//!   it receives the `async fn`s and copies `#[corvane]` onto the mock struct
//!   and its inherent impl block, which the attribute refuses ("expected one
//!   of: `unsafe`, `pub`, `trait`, `impl`", "expected a trait impl").
//! - **`#[tracing::instrument]`** works on methods inside a rewritten impl
//!   block: the attribute keeps a method's attributes, and instrument then
//!   sees a method whose body is `Box::pin(async move { … })`, which it
//!   instruments as a future: the span is entered on every poll, so events
//!   after an `.await` still carry it.
//!
//! # Requirements
//!
//! - Rust 1.70 or newer, stable. That is what the crate's own code needs; the
//!   code it generates needs only `async` blocks and `.await` (1.39), and the
//!   bridge to the compiler only mixed-site spans (1.45).
//! - A C++20 compiler, run once per clean build by the build script: `$CXX`
//!   when it is set, else the first of `c++`, `g++` and `clang++` on `PATH`
//!   (`cl.exe` for MSVC targets). Tested on Linux x86-64 with GCC 11 and 12,
//!   clang 13 and 14 with libstdc++ and clang 14 with libc++ (as on macOS),
//!   and cross-compiled for Windows with MinGW-w64 GCC 12; not tested with
//!   MSVC or on macOS itself.
//! - No Rust dependencies.
//!
//! # Compared with native `async fn` in traits
//!
//! Stable Rust accepts `async fn` in traits by itself. Such a trait is
//! dispatched statically: each implementation's future is its own unnamed
//! type, nothing is allocated, and generic code over `T: Trait` is as fast as
//! it can be. But that is also why such a trait cannot be made into a trait
//! object: `dyn Trait` would need one future type for every implementation.
//! And callers cannot require that future to be `Send` (the trait itself
//! would have to spell out `-> impl Future<Output = R> + Send` instead of
//! `async fn`).
//!
//! | | native `async fn` in traits | `#[corvane]` |
//! |---|---|---|
//! | `dyn Trait`, `Box<dyn Trait>` | no | yes |
//! | future type | unnamed, one per impl | `Pin<Box<dyn Future + Send>>` |
//! | cost per call | none beyond the future itself | one allocation, one indirect call |
//! | `Send` futures | only if the trait spells it out | by default; `?Send` to opt out |
//! | written on | the trait only | the trait and each impl block |
//!
//! Use native `async fn` where every caller knows the concrete type; use the
//! attribute where a trait object is needed, such as a collection of
//! different implementations, a plug-in, or a type that should not be generic
//! over its back end.
//!
//! # Seeing the expansion
//!
//! `cargo install corvane --features expand` installs `corvane-expand`,
//! which prints every item of a crate (or of the files named) that carries
//! the attribute as the attribute rewrites it, on stable Rust; with
//! `--whole-file` it prints whole files that compile without the attribute.
//! The feature builds the tool alone, never the macro's users.

#![warn(clippy::incompatible_msrv)]

// The work is done by a core written in C++; this file only carries token
// streams across. Each stream crosses as flat records (one per token, groups
// as an open and a close record) with all texts in one arena. Spans stay here
// in a table and cross as indices: the core names the span of every output
// token by the index of an input token's span (0 is the call site) and may
// ask for it to be re-resolved at the mixed site or the call site. Groups the core copied
// unchanged, and an item it left unchanged, are handed back as the compiler's
// own: only those keep what a `macro_rules!` substitution meant (the
// precedence of an `$e:expr`, for one). Runs of generated tokens with the
// call-site span come as source text for the compiler to lex: this code runs
// unoptimised in users' builds, and one call per run costs far less than one
// per token.
//
// Every generic library function this code calls is compiled into the crate,
// with the functions it calls in turn, and runs unoptimised: plain loops and
// `match`es stand where the library's helpers (`collect`, `extend_from_slice`,
// `str::contains`, `unwrap_or_else` with a closure) would each add such a chain
// to the macro's own build, and cost more to run than the loop.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::ffi::c_void;
use std::mem::ManuallyDrop;
use std::sync::OnceLock;

/// Rewrites every `async fn` method of a trait definition or trait impl block
/// into a method returning
/// `Pin<Box<dyn Future<Output = R> + Send + 'corvane>>`, so that the trait can
/// be used as `dyn Trait`.
///
/// Write it on the trait and on every impl block of the trait, as
/// `#[corvane]`, or as `#[corvane(?Send)]` for futures that need not be
/// `Send`. See the [crate documentation](crate) for what it produces, the
/// bounds it adds to default methods, and its errors.
#[proc_macro_attribute]
pub fn corvane(args: TokenStream, item: TokenStream) -> TokenStream {
    let editor = host_is_editor();
    let mut host = HostTables {
        spans: vec![Span::call_site()],
        literals: Vec::new(),
        groups: Vec::new(),
        text: TextArena { bytes: Box::default(), len: 0 },
        editor,
    };
    let flat_args = FlatStream::from_stream(args, &mut host);
    let flat_item = FlatStream::from_stream(item.clone(), &mut host);
    let result = CoreResult::expand(
        &flat_args.raw(host.text.as_bytes()),
        &flat_item.raw(host.text.as_bytes()),
        if editor { HOST_EDITOR } else { HOST_COMPILER },
    );
    if result.0.fault.is_null() && result.0.item_unchanged != 0 {
        return item;
    }
    result.rebuild(&host)
}

/// Whether the host is an editor's proc-macro server rather than the
/// compiler: the compiler gives the tokens it lexes from text the call-site
/// span, rust-analyzer ranges them by their offset in the text. An editor also
/// calls the attribute on half-typed items, and shows their syntax errors
/// itself. The host stays the same while the macro is loaded, so it is probed
/// once.
fn host_is_editor() -> bool {
    static EDITOR: OnceLock<bool> = OnceLock::new();
    *EDITOR.get_or_init(probe_host_is_editor)
}

fn probe_host_is_editor() -> bool {
    let call_site = format!("{:?}", Span::call_site());
    let Ok(probe) = "x".parse::<TokenStream>() else { internal_error("`x` does not lex") };
    match probe.into_iter().next() {
        Some(first) => format!("{:?}", first.span()) != call_site,
        None => false,
    }
}

/// Whether rust-analyzer made up the punctuation: before it calls an
/// attribute on a half-typed item it adds what makes the item parse (a `;` at
/// the end of a `let`, `{}` after an `if`) with a placeholder span, and takes
/// every token with that span out of the expansion again, which then does not
/// parse. Given the call-site span instead, such a token stays.
fn made_up_by_editor(punct: &Punct) -> bool {
    matches!(punct.as_char(), ';' | '{' | '}') && {
        let debug = format!("{:?}", punct.span());
        has_part(&debug, "kind: Fixup") && has_part(&debug, "range: 0..0,")
    }
}

/// Whether `part` occurs in `text`, with plain loops: the library's substring
/// search is a dozen generic functions compiled into this crate for this one
/// use.
fn has_part(text: &str, part: &str) -> bool {
    let (text, part) = (text.as_bytes(), part.as_bytes());
    let mut start = 0;
    while start + part.len() <= text.len() {
        let mut i = 0;
        while i < part.len() && text[start + i] == part[i] {
            i += 1;
        }
        if i == part.len() {
            return true;
        }
        start += 1;
    }
    false
}

/// What stays on this side: every input span by handle, every input
/// literal and every input group by the handle of its (whole) span (handles
/// only grow, so both are sorted by it), and the texts of both input
/// streams' tokens. The groups are never dropped here: the host frees every
/// handle of an expansion when the expansion returns, and dropping each group
/// would cost a call into the host per group.
struct HostTables {
    spans: Vec<Span>,
    literals: Vec<InputLiteral>,
    groups: Vec<(u32, ManuallyDrop<Group>)>,
    text: TextArena,
    editor: bool,
}

/// The texts of the input tokens, one after another, each copied in as one
/// slice: this code runs unoptimised, where `String::push_str` costs a few
/// hundred instructions a call, several times what a slice copy takes.
struct TextArena {
    bytes: Box<[u8]>,
    len: usize,
}

impl TextArena {
    #[inline(always)]
    fn push_byte(&mut self, byte: u8) {
        if self.len == self.bytes.len() {
            self.grow(1);
        }
        self.bytes[self.len] = byte;
        self.len += 1;
    }

    #[inline(never)]
    fn grow(&mut self, more: usize) {
        // Zeroed memory comes from the allocator as it is, where a resize
        // would fill it byte by byte.
        let mut bytes = vec![0; (self.len + more).max(2 * self.len).max(4096)].into_boxed_slice();
        bytes[..self.len].copy_from_slice(&self.bytes[..self.len]);
        self.bytes = bytes;
    }

    fn as_bytes(&self) -> &[u8] {
        &self.bytes[..self.len]
    }
}

/// Where `fmt::write` puts a token's text: it comes as the pieces the
/// token's `Display` writes.
impl std::fmt::Write for TextArena {
    fn write_str(&mut self, text: &str) -> std::fmt::Result {
        let text = text.as_bytes();
        let end = self.len + text.len();
        if end > self.bytes.len() {
            self.grow(text.len());
        }
        self.bytes[self.len..end].copy_from_slice(text);
        self.len = end;
        Ok(())
    }
}

/// An input literal and where its text is. An output literal with its span
/// handle and its text is a copy of it, since a literal made from text is a
/// call into the compiler, which lexes it.
struct InputLiteral {
    handle: u32,
    literal: Literal,
    text_offset: u32,
    text_len: u32,
}

impl HostTables {
    #[inline(always)]
    fn handle(&mut self, span: Span) -> RawSpan {
        let index = self.spans.len() as u32;
        self.spans.push(span);
        RawSpan { lo: index, hi: index, hygiene: AS_GIVEN }
    }

    /// Appends a token's text to the arena, and returns where it is.
    fn push_text(&mut self, text: &dyn std::fmt::Display) -> (u32, u32) {
        let start = self.text.len;
        // The library's `fmt::write` itself: `write!` reaches it through
        // generic glue, which runs unoptimised here.
        if std::fmt::write(&mut self.text, format_args!("{text}")).is_err() {
            internal_error("token text");
        }
        (start as u32, (self.text.len - start) as u32)
    }

    /// The input literal at the handle, if its text is `text`.
    fn same_literal(&self, handle: u32, text: &str) -> Option<&Literal> {
        let found = find_sorted(&self.literals, handle, |l| l.handle)?;
        let start = found.text_offset as usize;
        let own = self.text.as_bytes().get(start..start + found.text_len as usize)?;
        if own == text.as_bytes() {
            Some(&found.literal)
        } else {
            None
        }
    }
}

#[repr(C)]
#[derive(Clone, Copy)]
struct RawSpan {
    lo: u32,
    hi: u32,
    hygiene: u32,
}

#[repr(C)]
#[derive(Clone, Copy)]
struct RawToken {
    kind: u8,
    delimiter: u8,
    spacing: u8,
    copied: u8,
    text_offset: u32,
    text_len: u32,
    span: RawSpan,
    group_span: RawSpan,
}

#[repr(C)]
struct RawStream {
    tokens: *const RawToken,
    len: usize,
    text: *const u8,
    text_len: usize,
}

#[repr(C)]
struct RawResult {
    output: RawStream,
    item_unchanged: u32,
    fault: *const u8,
    fault_len: usize,
    owner: *mut c_void,
}

/// The byte offset of a field of a `repr(C)` record, in a constant (the
/// standard `offset_of!` is newer than the crate's `rust-version`).
macro_rules! field_offset {
    ($record:ty, $field:ident) => {{
        let record = core::mem::MaybeUninit::<$record>::uninit();
        let base = record.as_ptr();
        // SAFETY: the field's address is taken inside the record's own
        // allocation without reading it or making a reference.
        unsafe { (core::ptr::addr_of!((*base).$field) as *const u8).offset_from(base as *const u8) as usize }
    }};
}

// The records' layout, pinned with the same figures as src/entry_abi.hpp pins
// the core's: a field changed on one side only fails to compile on that side.
const _: () = {
    use core::mem::size_of;
    const PTR: usize = size_of::<usize>();
    assert!(size_of::<RawSpan>() == 12 && field_offset!(RawSpan, hi) == 4 && field_offset!(RawSpan, hygiene) == 8);
    assert!(size_of::<RawToken>() == 36);
    assert!(field_offset!(RawToken, delimiter) == 1 && field_offset!(RawToken, spacing) == 2);
    assert!(field_offset!(RawToken, copied) == 3 && field_offset!(RawToken, text_offset) == 4);
    assert!(field_offset!(RawToken, text_len) == 8 && field_offset!(RawToken, span) == 12);
    assert!(field_offset!(RawToken, group_span) == 24);
    assert!(size_of::<RawStream>() == 4 * PTR && field_offset!(RawStream, len) == PTR);
    assert!(field_offset!(RawStream, text) == 2 * PTR && field_offset!(RawStream, text_len) == 3 * PTR);
    assert!(size_of::<RawResult>() == 8 * PTR && field_offset!(RawResult, item_unchanged) == 4 * PTR);
    assert!(field_offset!(RawResult, fault) == 5 * PTR && field_offset!(RawResult, fault_len) == 6 * PTR);
    assert!(field_offset!(RawResult, owner) == 7 * PTR);
};

extern "C" {
    fn corvane_expand(args: *const RawStream, item: *const RawStream, result: *mut RawResult, host: u32);
    fn corvane_free(result: *mut RawResult);
}

const IDENT: u8 = 0;
const PUNCT: u8 = 1;
const LITERAL: u8 = 2;
const OPEN: u8 = 3;
const CLOSE: u8 = 4;
/// A run of tokens as source text, all with the call-site span.
const SOURCE: u8 = 5;

/// Who calls the attribute (src/entry_abi.hpp).
const HOST_COMPILER: u32 = 0;
const HOST_EDITOR: u32 = 1;

/// How an output span resolves, at the location of its handle's span.
const AS_GIVEN: u32 = 0;
const MIXED_SITE: u32 = 1;
const CALL_SITE: u32 = 2;

fn delimiter_code(d: Delimiter) -> u8 {
    match d {
        Delimiter::Parenthesis => 0,
        Delimiter::Brace => 1,
        Delimiter::Bracket => 2,
        Delimiter::None => 3,
    }
}

fn delimiter_from(code: u8) -> Delimiter {
    match code {
        0 => Delimiter::Parenthesis,
        1 => Delimiter::Brace,
        2 => Delimiter::Bracket,
        3 => Delimiter::None,
        _ => internal_error(&format!("unknown delimiter {code}")),
    }
}

/// A level of the input being walked: its trees still to come, its group's
/// delimiter and close span (none at the top), the group's index in
/// host.groups, and whether it holds a token the editor made up.
type Level = (proc_macro::token_stream::IntoIter, Option<(u8, Span)>, usize, bool);

/// One input stream as the core reads it: its texts are in the host's
/// arena, which both streams share.
struct FlatStream {
    tokens: Vec<RawToken>,
}

impl FlatStream {
    /// Flattens with an explicit stack, so that no nesting depth can exhaust
    /// the compiler's stack.
    fn from_stream(stream: TokenStream, host: &mut HostTables) -> FlatStream {
        let mut flat = FlatStream { tokens: Vec::new() };
        // The level being walked is kept in locals and only the outer ones on
        // a stack, so that a tree costs no look-up of its level.
        let mut iter = stream.into_iter();
        let mut close: Option<(u8, Span)> = None;
        let mut group_index = usize::MAX;
        let mut made_up = false;
        let mut outer: Vec<Level> = Vec::new();
        let mut holding_made_up = Vec::new();
        loop {
            let Some(tree) = iter.next() else {
                if let Some((delimiter, span)) = close {
                    let span = host.handle(span);
                    flat.push(CLOSE, delimiter, 0, (0, 0), span, span);
                }
                if made_up && group_index != usize::MAX {
                    holding_made_up.push(group_index);
                }
                let inner_made_up = made_up;
                let Some(level) = outer.pop() else { break };
                (iter, close, group_index, made_up) = level;
                made_up |= inner_made_up;
                continue;
            };
            match tree {
                TokenTree::Ident(ident) => {
                    let text = host.push_text(&ident);
                    let span = host.handle(ident.span());
                    flat.push(IDENT, 0, 0, text, span, span);
                }
                TokenTree::Punct(punct) => {
                    let is_made_up = host.editor && made_up_by_editor(&punct);
                    made_up |= is_made_up;
                    let span = host.handle(if is_made_up { Span::call_site() } else { punct.span() });
                    let joint = u8::from(punct.spacing() == Spacing::Joint);
                    // Every punctuation character is ASCII.
                    let start = host.text.len as u32;
                    host.text.push_byte(punct.as_char() as u8);
                    flat.push(PUNCT, 0, joint, (start, 1), span, span);
                }
                TokenTree::Literal(literal) => {
                    let text = host.push_text(&literal);
                    let span = host.handle(literal.span());
                    flat.push(LITERAL, 0, 0, text, span, span);
                    let (text_offset, text_len) = text;
                    host.literals.push(InputLiteral { handle: span.lo, literal, text_offset, text_len });
                }
                TokenTree::Group(group) => {
                    let delimiter = delimiter_code(group.delimiter());
                    let open = host.handle(group.span_open());
                    let whole = host.handle(group.span());
                    flat.push(OPEN, delimiter, 0, (0, 0), open, whole);
                    let trees = std::mem::replace(&mut iter, group.stream().into_iter());
                    outer.push((trees, close, group_index, made_up));
                    (close, group_index, made_up) = (Some((delimiter, group.span_close())), host.groups.len(), false);
                    host.groups.push((whole.lo, ManuallyDrop::new(group)));
                }
            }
        }
        // Handles and text offsets are counted in 32 bits.
        if host.spans.len() > u32::MAX as usize || host.text.len > u32::MAX as usize {
            internal_error("input over 4 GiB");
        }
        // A group the core copies is handed back as the host's own: one
        // holding a made-up token gets it at the call-site span there too.
        let mut k = 0;
        while k < holding_made_up.len() {
            let group = &mut host.groups[holding_made_up[k]].1;
            k += 1;
            let mut mended = Group::new(group.delimiter(), with_made_up_at_call_site(group.stream()));
            mended.set_span(group.span());
            **group = mended;
        }
        flat
    }

    #[inline(always)]
    fn push(&mut self, kind: u8, delimiter: u8, spacing: u8, text: (u32, u32), span: RawSpan, group_span: RawSpan) {
        let (text_offset, text_len) = text;
        self.tokens.push(RawToken { kind, delimiter, spacing, copied: 0, text_offset, text_len, span, group_span });
    }

    fn raw(&self, text: &[u8]) -> RawStream {
        RawStream { tokens: self.tokens.as_ptr(), len: self.tokens.len(), text: text.as_ptr(), text_len: text.len() }
    }
}

/// The core's answer; freed by the core when dropped, also while a panic
/// unwinds through here.
struct CoreResult(RawResult);

impl Drop for CoreResult {
    fn drop(&mut self) {
        // SAFETY: the record was filled by corvane_expand and not freed yet.
        unsafe { corvane_free(&mut self.0) }
    }
}

impl CoreResult {
    fn expand(args: &RawStream, item: &RawStream, host: u32) -> CoreResult {
        let mut result = CoreResult(RawResult {
            output: RawStream { tokens: std::ptr::null(), len: 0, text: std::ptr::null(), text_len: 0 },
            item_unchanged: 0,
            fault: std::ptr::null(),
            fault_len: 0,
            owner: std::ptr::null_mut(),
        });
        // SAFETY: both streams point into live vectors for the whole call, and
        // the core catches every C++ exception before it returns.
        unsafe { corvane_expand(args, item, &mut result.0, host) };
        result
    }

    fn rebuild(&self, host: &HostTables) -> TokenStream {
        let r = &self.0;
        if !r.fault.is_null() {
            // SAFETY: the core keeps `fault_len` bytes at `fault` until freed.
            let message = unsafe { std::slice::from_raw_parts(r.fault, r.fault_len) };
            internal_error(&String::from_utf8_lossy(message));
        }
        let out = &r.output;
        // SAFETY: the core keeps `len` tokens and `text_len` bytes until freed.
        let (tokens, text) = unsafe { (slice_or_empty(out.tokens, out.len), slice_or_empty(out.text, out.text_len)) };
        // The text is checked once, and each token's text then only where it
        // starts and ends.
        let Ok(text) = std::str::from_utf8(text) else { internal_error("output text is not UTF-8") };
        rebuild(tokens, text, host)
    }
}

unsafe fn slice_or_empty<'a, T>(data: *const T, len: usize) -> &'a [T] {
    if len == 0 {
        &[]
    } else {
        std::slice::from_raw_parts(data, len)
    }
}

/// A group being rebuilt: where its trees start among the trees made so far,
/// what of it the host already holds as one stream, and its delimiter and
/// span. The trees of every open group share one vector, innermost last, and
/// leave it in one piece when they are handed to the host: in one call per
/// group, or per stretch between two long runs, since each call into the host
/// costs more than many trees sent in one. A group that starts with a long run
/// takes the run's stream as its own, without a call.
struct OpenGroup {
    start: usize,
    stream: TokenStream,
    delimiter: Delimiter,
    span: Span,
}

/// Hands the trees from `start` on to the host, after what `stream` holds.
fn flush_trees(stream: &mut TokenStream, trees: &mut Vec<TokenTree>, start: usize) {
    if trees.len() > start {
        stream.extend(TreesFrom::new(trees, start));
    }
}

/// The trees of a vector from `start` on, moved out one by one as the host
/// takes them, in place: `split_off` would move them to a new vector first,
/// and the vector's own iterator reaches the host's closure through a
/// wrapper of its own, a call more per tree in unoptimised code.
struct TreesFrom<'a> {
    trees: &'a mut Vec<TokenTree>,
    next: usize,
    end: usize,
}

impl<'a> TreesFrom<'a> {
    fn new(trees: &'a mut Vec<TokenTree>, start: usize) -> TreesFrom<'a> {
        let end = trees.len();
        if start > end {
            internal_error("trees out of range");
        }
        // SAFETY: a shorter length, so the vector keeps its elements before
        // `start` and leaves those after it, still in its buffer, to this
        // iterator, which moves out or drops each of them once.
        unsafe { trees.set_len(start) };
        TreesFrom { trees, next: start, end }
    }
}

impl Iterator for TreesFrom<'_> {
    type Item = TokenTree;

    fn next(&mut self) -> Option<TokenTree> {
        if self.next == self.end {
            return None;
        }
        // SAFETY: `next` is below `end`, within the buffer, and its tree is
        // this iterator's (see `new`) and not moved out yet.
        let tree = unsafe { std::ptr::read(self.trees.as_ptr().add(self.next)) };
        self.next += 1;
        Some(tree)
    }

    fn size_hint(&self) -> (usize, Option<usize>) {
        (self.end - self.next, Some(self.end - self.next))
    }

    fn for_each<F: FnMut(TokenTree)>(mut self, mut f: F) {
        let base = self.trees.as_ptr();
        while self.next < self.end {
            // SAFETY: as in `next`; the vector's buffer does not move while
            // this iterator borrows the vector.
            let tree = unsafe { std::ptr::read(base.add(self.next)) };
            self.next += 1;
            f(tree);
        }
    }
}

impl Drop for TreesFrom<'_> {
    /// Drops the trees not moved out, if the host stopped early or panicked.
    fn drop(&mut self) {
        while self.next < self.end {
            // SAFETY: as in `next`.
            drop(unsafe { std::ptr::read(self.trees.as_ptr().add(self.next)) });
            self.next += 1;
        }
    }
}

/// Rebuilds the output stream with an explicit stack of open groups.
fn rebuild(tokens: &[RawToken], text: &str, host: &HostTables) -> TokenStream {
    let mut spans = SpanTable::new(&host.spans);
    let mut lexed = LexedRuns { runs: Vec::new(), respan: host.editor };
    // The identifiers made so far, by the place of their text, which the core
    // gives every identifier of the same name: copying one costs far less
    // than making it again from its text. A slot is picked by that place, and
    // a newer name takes the slot of an older one.
    let names_len = tokens.len() / 16 + 1;
    let mut names_table = vec![(0, 0, None::<Ident>); names_len];
    // Indexed as a slice: indexing a vector is a call in unoptimised code.
    let names: &mut [(u32, u32, Option<Ident>)] = &mut names_table;
    // A punct made so far of each character and spacing, by character and
    // then spacing: copying one costs less than making it, which checks the
    // character against the list of those allowed. An array of a constant
    // rather than `vec!`, whose library code would be compiled for it.
    const NO_PUNCT: Option<Punct> = None;
    let mut puncts = [NO_PUNCT; 256];
    let mut trees: Vec<TokenTree> = Vec::with_capacity(tokens.len());
    let mut open: Vec<OpenGroup> = Vec::new();
    // The innermost open group's start and stream so far.
    let mut start = 0;
    let mut stream = TokenStream::new();
    let bytes = text.as_bytes();
    let mut i = 0;
    while i < tokens.len() {
        let token = &tokens[i];
        i += 1;
        match token.kind {
            PUNCT => {
                // One byte of UTF-8 text is an ASCII character.
                let at = token.text_offset as usize;
                if token.text_len != 1 || at >= bytes.len() || bytes[at] >= 0x80 {
                    internal_error("punctuation is not one character");
                }
                // Casts, which unoptimised code does inline, unlike `usize::from`.
                let slot = &mut puncts[(bytes[at] as usize) << 1 | (token.spacing == 1) as usize];
                let mut punct = match slot {
                    Some(punct) => punct.clone(),
                    None => {
                        let spacing = if token.spacing == 1 { Spacing::Joint } else { Spacing::Alone };
                        let punct = Punct::new(char::from(bytes[at]), spacing);
                        *slot = Some(punct.clone());
                        punct
                    }
                };
                punct.set_span(spans.resolve(token.span));
                trees.push(TokenTree::Punct(punct));
            }
            IDENT => {
                let span = spans.resolve(token.span);
                let slot = &mut names[token.text_offset as usize % names_len];
                let ident = match slot {
                    (offset, len, Some(ident)) if *offset == token.text_offset && *len == token.text_len => {
                        let mut ident = ident.clone();
                        ident.set_span(span);
                        ident
                    }
                    _ => {
                        let body = token_text(text, token);
                        let raw = body.len() > 2 && body.as_bytes()[0] == b'r' && body.as_bytes()[1] == b'#';
                        let ident = if raw { Ident::new_raw(&body[2..], span) } else { Ident::new(body, span) };
                        *slot = (token.text_offset, token.text_len, Some(ident.clone()));
                        ident
                    }
                };
                trees.push(TokenTree::Ident(ident));
            }
            LITERAL => {
                let body = token_text(text, token);
                let mut literal = match host.same_literal(token.span.lo, body) {
                    Some(literal) => literal.clone(),
                    _ => match body.parse() {
                        Ok(literal) => literal,
                        Err(_) => internal_error(&format!("`{body}` is not a literal")),
                    },
                };
                literal.set_span(spans.resolve(token.span));
                trees.push(TokenTree::Literal(literal));
            }
            SOURCE => match lexed.get(token.text_offset, token_text(text, token)) {
                Run::Trees(run) => {
                    let mut k = 0;
                    while k < run.len() {
                        trees.push(run[k].clone());
                        k += 1;
                    }
                }
                // Appended to a stream that holds nothing yet (a group's
                // first tokens), a run becomes that stream without a call.
                Run::Stream(run) => {
                    flush_trees(&mut stream, &mut trees, start);
                    stream.extend(std::iter::once(run.clone()));
                }
            },
            OPEN if token.copied != 0 => trees.push(TokenTree::Group(copied_group(host, token.group_span.lo))),
            OPEN => {
                let span = spans.resolve(token.group_span);
                open.push(OpenGroup {
                    start,
                    stream: std::mem::take(&mut stream),
                    delimiter: delimiter_from(token.delimiter),
                    span,
                });
                start = trees.len();
            }
            CLOSE => {
                let Some(outer) = open.pop() else { internal_error("unbalanced group") };
                flush_trees(&mut stream, &mut trees, start);
                let inner = std::mem::replace(&mut stream, outer.stream);
                start = outer.start;
                let mut group = Group::new(outer.delimiter, inner);
                group.set_span(outer.span);
                trees.push(TokenTree::Group(group));
            }
            kind => internal_error(&format!("unknown token kind {kind}")),
        }
    }
    if !open.is_empty() {
        internal_error("unclosed group");
    }
    flush_trees(&mut stream, &mut trees, 0);
    stream
}

/// The text of a record, a range of the output text, which is valid UTF-8: a
/// range that starts and ends at character boundaries is too. Inlined even in
/// unoptimised code, as it runs for every token with a text.
#[inline(always)]
fn token_text<'a>(text: &'a str, token: &RawToken) -> &'a str {
    let (start, end) = (token.text_offset as usize, token.text_offset as usize + token.text_len as usize);
    let bytes = text.as_bytes();
    // A byte that starts a character is not 10xxxxxx.
    if start >= end
        || end > bytes.len()
        || (bytes[start] as i8) < -0x40
        || (end < bytes.len() && (bytes[end] as i8) < -0x40)
    {
        internal_error("token text out of range");
    }
    // SAFETY: the range starts and ends at character boundaries of valid UTF-8.
    unsafe { std::str::from_utf8_unchecked(&bytes[start..end]) }
}

/// Every run text lexed so far, by its offset: the core sends each distinct
/// text once, at offsets that only grow, and names it again by that offset.
/// `respan`: whether the host's lexed tokens need the call-site span set one
/// by one (in an editor, see `host_is_editor`). rustc gives them that span
/// itself; rust-analyzer ranges each token by its offset in the text, which
/// would point at an arbitrary place of the user's file.
struct LexedRuns {
    runs: Vec<(u32, Run)>,
    respan: bool,
}

/// A lexed run, kept as the host's stream when it is long, else as its trees.
/// Appending a stream costs a few calls into the host (a copy of it, and the
/// trees before it sent on their own); every tree sent costs the host more
/// than one it copies, so a short run's trees go with the group's other trees.
enum Run {
    Trees(Vec<TokenTree>),
    Stream(TokenStream),
}

/// The fewest spaces in the text of a run kept as a stream. The core writes
/// one before the run and one after every token but a joint punct, so they
/// tell about how many trees it has without asking the host for them.
const LONG_RUN: usize = 6;

/// Whether a run's text is that of a long run, with a plain loop (this code
/// runs unoptimised) that stops at the space that makes it long.
fn is_long_run(text: &str) -> bool {
    let bytes = text.as_bytes();
    let (mut count, mut i) = (0, 0);
    while i < bytes.len() && count < LONG_RUN {
        if bytes[i] == b' ' {
            count += 1;
        }
        i += 1;
    }
    count == LONG_RUN
}

impl LexedRuns {
    fn get(&mut self, offset: u32, text: &str) -> &Run {
        if let Some(index) = find_sorted_index(&self.runs, offset, |(o, _)| *o) {
            return &self.runs[index].1;
        }
        let Ok(mut run) = text.parse::<TokenStream>() else { internal_error(&format!("`{text}` does not lex")) };
        if let Some((last, _)) = self.runs.last() {
            if *last > offset {
                internal_error("run texts out of order");
            }
        }
        if self.respan {
            run = at_call_site(run);
        }
        let run = if is_long_run(text) {
            Run::Stream(run)
        } else {
            let mut trees = Vec::new();
            for tree in run {
                trees.push(tree);
            }
            Run::Trees(trees)
        };
        self.runs.push((offset, run));
        &self.runs[self.runs.len() - 1].1
    }
}

/// The stream with every token and group at the call-site span, rebuilt with
/// an explicit stack.
fn at_call_site(stream: TokenStream) -> TokenStream {
    respanned(stream, |_| true)
}

/// The stream with the punctuation an editor made up at the call-site span.
fn with_made_up_at_call_site(stream: TokenStream) -> TokenStream {
    respanned(stream, |tree| matches!(tree, TokenTree::Punct(p) if made_up_by_editor(p)))
}

/// The stream with the trees `pick` chooses (and, if it chooses groups, the
/// groups) at the call-site span, rebuilt with an explicit stack.
fn respanned(stream: TokenStream, pick: fn(&TokenTree) -> bool) -> TokenStream {
    let site = Span::call_site();
    let mut levels = vec![(stream.into_iter(), Vec::new(), None::<(Delimiter, Span)>)];
    loop {
        let Some((iter, trees, _)) = levels.last_mut() else { internal_error("no level to respan") };
        match iter.next() {
            Some(TokenTree::Group(group)) => {
                let span = if pick(&TokenTree::Group(group.clone())) { site } else { group.span() };
                levels.push((group.stream().into_iter(), Vec::new(), Some((group.delimiter(), span))));
            }
            Some(mut tree) => {
                if pick(&tree) {
                    tree.set_span(site);
                }
                trees.push(tree);
            }
            None => {
                let Some((_, mut trees, group)) = levels.pop() else { internal_error("no level to respan") };
                let mut inner = TokenStream::new();
                inner.extend(TreesFrom::new(&mut trees, 0));
                match (group, levels.last_mut()) {
                    (Some((delimiter, span)), Some((_, parent, _))) => {
                        let mut group = Group::new(delimiter, inner);
                        group.set_span(span);
                        parent.push(TokenTree::Group(group));
                    }
                    _ => return inner,
                }
            }
        }
    }
}

fn copied_group(host: &HostTables, handle: u32) -> Group {
    match find_sorted(&host.groups, handle, |(h, _)| *h) {
        Some(found) => Group::clone(&found.1),
        None => internal_error("copied group not found"),
    }
}

/// The item whose key is `key` in items sorted by key: a plain loop, since
/// this code runs unoptimised and the library's search calls a closure per
/// step.
fn find_sorted<T>(items: &[T], key: u32, key_of: fn(&T) -> u32) -> Option<&T> {
    let index = find_sorted_index(items, key, key_of)?;
    Some(&items[index])
}

fn find_sorted_index<T>(items: &[T], key: u32, key_of: fn(&T) -> u32) -> Option<usize> {
    let (mut lo, mut hi) = (0, items.len());
    while lo < hi {
        let mid = lo + (hi - lo) / 2;
        let found = key_of(&items[mid]);
        if found == key {
            return Some(mid);
        }
        if found < key {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    None
}

/// Every input span by handle, and the spans re-resolved from them so far.
/// `join` is not available on stable Rust, so a span range resolves to its
/// first token's span. A re-resolved span keeps that location and takes the
/// expansion's own context, by which the compiler tells generated tokens
/// from the user's; each (handle, context) is resolved once, since every
/// resolution is a call into the compiler and the core names the same
/// handles again and again.
struct SpanTable<'a> {
    spans: &'a [Span],
    /// Per handle, its span re-resolved at the mixed site and at the call
    /// site, valid where `*_done` says so (copies of `spans` to begin with,
    /// so that a look-up is a plain index).
    at_mixed_site: Box<[Span]>,
    at_call_site: Box<[Span]>,
    /// Bytes rather than `bool`s: the text arena's byte arrays already bring
    /// the library functions that make them.
    mixed_site_done: Box<[u8]>,
    call_site_done: Box<[u8]>,
}

impl<'a> SpanTable<'a> {
    fn new(spans: &'a [Span]) -> SpanTable<'a> {
        SpanTable {
            spans,
            at_mixed_site: spans.into(),
            at_call_site: spans.into(),
            mixed_site_done: vec![0; spans.len()].into_boxed_slice(),
            call_site_done: vec![0; spans.len()].into_boxed_slice(),
        }
    }

    /// Inlined even in unoptimised code: every output token's span is looked
    /// up here, and only the first look-up of each is a call into the host.
    #[inline(always)]
    fn resolve(&mut self, span: RawSpan) -> Span {
        let index = span.lo as usize;
        if index >= self.spans.len() {
            internal_error("span handle out of range");
        }
        match span.hygiene {
            MIXED_SITE if self.mixed_site_done[index] != 0 => self.at_mixed_site[index],
            CALL_SITE if self.call_site_done[index] != 0 => self.at_call_site[index],
            MIXED_SITE | CALL_SITE => self.resolve_first(span.hygiene, index),
            _ => self.spans[index],
        }
    }

    fn resolve_first(&mut self, hygiene: u32, index: usize) -> Span {
        let base = self.spans[index];
        if hygiene == MIXED_SITE {
            self.at_mixed_site[index] = Span::mixed_site().located_at(base);
            self.mixed_site_done[index] = 1;
            self.at_mixed_site[index]
        } else {
            self.at_call_site[index] = Span::call_site().located_at(base);
            self.call_site_done[index] = 1;
            self.at_call_site[index]
        }
    }
}

fn internal_error(message: &str) -> ! {
    panic!("corvane: internal error: {message}")
}
