/*
 * Parses short Rust sources and checks the outcome in one of three ways: the tree prints back the
 * lexed tokens, part of its dump has the expected shape, or the error has the expected position
 * and message. Many tests are tables walked by a loop, which streams the source into the failure
 * message to identify the row. Where a dump is compared, the round trip is checked first, so a
 * shape is judged after the tokens are known to be kept. Two tests take other paths: one asks the
 * parser directly whether an item starts, and one calls the lexer and parse_file on cut-off text.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace corvane_test {
namespace {

using syntax::Edition;
using syntax::NodeKind;

// Items that must parse into their own nodes (no raw item, type or
// pattern anywhere) and print back token for token.
TEST(ParseItem, RoundTripsWithoutRawNodes) {
  // Several rows put look-alikes next to each other, so splitting or trimming them loses coverage.
  // `union` opens a data type and also names a function, and the `<` after `impl` opens generics
  // in `impl<T: Clone>` but a qualified path in `impl <T as Tr>::A`.
  const char* cases[] = {
      // attributes
      "#![allow(dead_code)] #![doc = \"x\"] fn f() {}",
      "/// doc\n/** block */ #[derive(Debug, Clone)] #[path = \"a.rs\"] #[rustfmt::skip] mod m;",
      "#[unsafe(no_mangle)] #[unsafe(export_name = \"x\")] pub extern \"C\" fn f() {}",
      "#[cfg_attr(test, derive(Debug))] #[r#try] #[a::b::c[x]] #[x{}] struct S;",
      // visibility
      "pub fn a() {} pub(crate) fn b() {} pub(self) fn c() {} pub(super) fn d() {} pub(in crate::m) fn e() {}",
      "struct S(pub (u8, u8), pub(crate) u8, crate::T, pub(in super::x) u8);",
      // functions
      "const async unsafe extern \"C\" fn f<'a, T: ?Sized, const N: usize>(x: &'a T) -> [u8; N] where T: Send {}",
      "extern fn f() {} unsafe extern fn g() {} async fn h() {} const unsafe fn i() {}",
      "fn f(self: Box<Self>) {} fn g(mut self) {} fn h(&'a mut self, #[x] y: u8, (a, b): (u8, u8)) {}",
      "fn f(_: u8, mut x: u8, ref y: u8, &z: &u8, S { a, .. }: S, [x, ..]: [u8; 2]) -> impl Iterator<Item = u8> + '_ {}",
      "unsafe extern \"C\" fn v(fmt: *const u8, mut args: ...) {}",
      // data types
      "struct U; struct T(u8, T); struct N { a: u8, pub b: Vec<u8>, }",
      "struct W<T> where T: Copy { t: T } struct X<T>(T) where T: Copy; struct Y<T> where T: Copy;",
      "union U<T: Copy> where T: Send { a: T, b: f32 } pub(crate) union V { a: u8 } fn union() {}",
      "enum E<T> { A, B(T, u8), C { x: u8, y: T }, #[cfg(x)] D = 1, E = 2, }",
      "struct S { unsafe f: u8 }",
      // traits
      "pub unsafe trait T<A>: Clone + for<'a> Fn(&'a A) -> u8 + ?Sized + 'static where A: Send {}",
      "auto trait Marker {} pub unsafe auto trait M {}",
      "trait T { const N: usize; const M: u8 = 1; type A; type B: Send + ?Sized where Self: Sized; type G<'a>: Iterator<Item = &'a u8> where Self: 'a; }",
      "trait T { fn f(&self); async fn g(&mut self) -> u8; fn h(&self) {} m!(); n! {} }",
      // impls
      "impl<T: Clone> Tr<T> for Vec<T> where T: Send { fn f(&self) {} type A = u8; const N: u8 = 1; }",
      "unsafe impl Send for S {} impl !Sync for S {} default impl<T> X for T {} impl<T> dyn Tr<T> + Send {}",
      "impl S { pub const fn new() -> Self { S } default fn f() {} } impl<'a> T for &'a mut S {}",
      "impl <T as Tr>::A {} impl <'a + Tr>::A {} impl<const N: usize> T for [u8; N] {} impl X for fn(u8) -> u8 {}",
      "impl T for for<'a> fn(&'a u8) {} impl T for S { type G<'a> = &'a u8 where Self: 'a; }",
      // modules, use, extern
      "mod m; pub mod n { #![allow(x)] fn f() {} } unsafe mod u {}",
      "use a; use ::a::b; use a::{self, b as c, d::{*, e}, _x as _}; use {a, b}; use ::{a}; pub(crate) use super::*;",
      "use crate::a as b; use self::a; use r#async::x; use a::{};",
      "extern crate alloc; extern crate self as me; extern crate core as _; pub extern crate std;",
      "extern \"C\" { fn f(x: u8, ...) -> i32; static X: u8; static mut Y: u8; type Opaque; pub fn g(); }",
      "unsafe extern \"C\" { pub safe fn s(x: f64) -> f64; pub unsafe fn u(); safe static A: u8; unsafe static B: u8; }",
      "extern { fn f(); } extern \"system\" {}",
      // const, static, type
      "const X: u8 = 1; const _: () = (); pub static S: &str = \"x\"; static mut M: u32 = 0;",
      "type A = u8; type B<T> where T: Copy = T; type C<T> = T where T: Copy; pub type D<'a, T> = &'a T;",
      // macros
      "macro_rules! m { ($x:expr) => { $x }; } m!(x); m![x]; m! { x } a::b!(); ::c::d! {}",
      "macro_rules! r { () => () }",
      // generics in every position
      "fn f<'a: 'b + 'c, 'b, T: 'a + Clone + ?Sized, U = u8, #[cfg(x)] V, const N: usize = 3, const M: bool = { true }>() {}",
      "fn f<T>() where T: Iterator<Item: Send>, for<'a> &'a T: IntoIterator, 'a: 'b, T:, dyn A + 'a: A, {}",
      "fn f<T: ~const Clone + const Default + async Fn() + !Send + (Copy) + for<'a> Tr<'a>>() {}",
      "fn f() -> impl Sized + use<'a, T, Self> {}",
  };
  // Both checks are EXPECT, so a bad row is reported and the remaining rows still run.
  for (const char* source : cases) {
    Parsed p = parse_as(source, Rule::File);
    EXPECT_TRUE(round_trips(p)) << source;
    // The round trip alone would not prove that an item was understood: a raw node keeps its
    // tokens and prints them back exactly, so a rule that fell back to one would pass the line
    // above. The dump in the message shows which part stayed raw.
    EXPECT_FALSE(holds_raw_nodes(p.node)) << source << "\n" << syntax::dump(p.node);
  }
}

// Syntax rustc accepts only in old editions.
TEST(ParseItem, Edition2015Forms) {
  // `dyn` appears in both of its 2015 roles within one row: it introduces a trait object in
  // `Box<dyn Fn() + Send>` and is a plain name in `fn dyn() {}`. The parser has to tell them apart
  // by context, not by the word alone.
  const char* cases[] = {
      "trait T { fn f(u8, &str); fn g(&self, Vec<u8>) -> u8; fn h(x: u8, _: u8); }",
      "type A = Box<dyn Fn() + Send>; type B = Box<Fn(u8) -> u8 + Send>; fn dyn() {}",
      "crate fn f() {} crate struct S;",
      "fn f(x: u8) { } type T = &'static (Tr + Send);",
  };
  for (const char* source : cases) {
    // The edition has to be passed here, because it decides whether words such as `dyn` and
    // `async` may serve as names.
    Parsed p = parse_as(source, Rule::File, Edition::E2015);
    EXPECT_TRUE(round_trips(p)) << source;
    EXPECT_FALSE(holds_raw_nodes(p.node)) << source << "\n" << syntax::dump(p.node);
  }
  // Identifiers that later editions reserve.
  EXPECT_TRUE(round_trips(parse_as("fn async() {} fn try() {} struct dyn;", Rule::File, Edition::E2015)));
  // This line and the next pin the edition in which `gen` becomes reserved. The same text passes
  // in 2021 and fails in 2024 at column 4, where the name stands after `fn` and a space.
  EXPECT_TRUE(round_trips(parse_as("fn gen() {}", Rule::File, Edition::E2021)));
  EXPECT_EQ(parse_as("fn gen() {}", Rule::File, Edition::E2024).error, "1:4: expected identifier");
}

// Unstable or unknown syntax at an item boundary is kept raw, and the items
// around it still parse.
TEST(ParseItem, UnknownSyntaxIsKeptRaw) {
  struct Case {
    const char* source;
    const char* raw;  // the dump of the first raw node
  };
  // The rows also fix how far a raw node reaches. Leading attributes and visibility belong to it,
  // as in `#[a] pub impl T for S {}`, but neighbours do not: in `fn f() {}; struct S;` only the
  // stray `;` is raw. Its contents stay a flat run of tokens, with no Name or Path nodes inside.
  const Case cases[] = {
      {"macro m($x:expr) { $x } fn f() {}", "(Verbatim macro m ( $ x : expr ) { $ x })"},
      {"pub macro m { () => {} }", "(Verbatim pub macro m { ( ) = > { } })"},
      {"const impl T for S {}", "(Verbatim const impl T for S { })"},
      {"async gen fn f() {}", "(Verbatim async gen fn f ( ) { })"},
      {"fn f() {}; struct S;", "(Verbatim ;)"},
      {"#[a] pub impl T for S {}", "(Verbatim # [ a ] pub impl T for S { })"},
      {"trait A = B + C;", "(TraitAlias trait A = B + C ;)"},
      {"pub trait A<T> = B<T> where T: C;", "(TraitAlias pub trait A < T > = B < T > where T : C ;)"},
  };
  for (const Case& c : cases) {
    Parsed p = parse_as(c.source, Rule::File);
    EXPECT_TRUE(round_trips(p)) << c.source;
    // Trait aliases have a kind of their own, so a search for Verbatim alone would find nothing in
    // the last two rows. The second search runs only when the first comes back null.
    const syntax::Node* raw = find_first(p.node, NodeKind::Verbatim);
    if (raw == nullptr) raw = find_first(p.node, NodeKind::TraitAlias);
    // This has to be an ASSERT because the next line dereferences the pointer. A failure here
    // leaves the test, so later rows are not run.
    ASSERT_NE(raw, nullptr) << c.source;
    EXPECT_EQ(syntax::dump(*raw), c.raw) << c.source;
  }
}

// A method without a body is a Fn wherever it stands, in an impl block too
// (where the compiler refuses it).
TEST(ParseItem, BodylessFunctionsByContext) {
  // The bodyless method comes first on purpose: dump_first returns the first Fn in source order,
  // so the dump below describes `f` and not `g`, which has a body.
  Parsed impl = parse_as("impl T for S { #[a] pub async fn f(&self) -> u8; fn g(&self) {} }", Rule::File);
  ASSERT_TRUE(round_trips(impl));
  EXPECT_EQ(find_first(impl.node, NodeKind::Verbatim), nullptr);
  // With no body, the `;` is a direct child of the Fn, in the place where a Block would stand
  // after the Signature.
  EXPECT_EQ(dump_first(impl.node, NodeKind::Fn),
            "(Fn (Attr # [ (Path a) ]) (Visibility pub) (Signature async fn (Name f) (ParamList ( "
            "(SelfParam & self) )) (RetType - > (TypePath u8))) ;)");

  // The trait and extern cases below expect the same layout as the impl case, a Signature followed
  // by `;`, so code that reads a Fn need not know which block it came from.
  Parsed trait = parse_as("trait T { async fn f(&self); }", Rule::File);
  ASSERT_TRUE(round_trips(trait));
  EXPECT_EQ(dump_first(trait.node, NodeKind::Fn), "(Fn (Signature async fn (Name f) (ParamList ( (SelfParam & self) ))) ;)");

  Parsed ext = parse_as("extern \"C\" { fn f(); }", Rule::File);
  ASSERT_TRUE(round_trips(ext));
  EXPECT_EQ(dump_first(ext.node, NodeKind::Fn), "(Fn (Signature fn (Name f) (ParamList ( ))) ;)");
}

// Shows which node owns which part when a method has every kind of prefix. Attributes, visibility,
// `default` and the body are children of the Fn itself, while `const async unsafe`, the ABI,
// generics, parameters, return type and where clause sit inside the Signature.
TEST(ParseItem, FunctionLayout) {
  Parsed p = parse_as(
      "impl T for S { #[a] pub(crate) default const async unsafe extern \"C\" fn f<'a, T>(&'a mut self, x: T) -> u8 "
      "where T: Send {} }",
      Rule::File);
  ASSERT_TRUE(round_trips(p));
  EXPECT_EQ(dump_first(p.node, NodeKind::Fn),
            "(Fn (Attr # [ (Path a) ]) (Visibility pub ( crate )) default (Signature const async unsafe "
            "(Abi extern \"C\") fn (Name f) (GenericParams < (LifetimeParam (Lifetime 'a)) , (TypeParam T) >) "
            "(ParamList ( (SelfParam & (Lifetime 'a) mut self) , (Param (PatIdent x) : (TypePath "
            "T)) )) (RetType - > (TypePath u8)) (WhereClause where (WherePred (TypePath "
            "T) : (TraitBound (Path Send))))) (Block { }))");
}

TEST(ParseItem, Receivers) {
  struct Case {
    const char* param;
    const char* dump;
  };
  // The shorthand and typed forms have different shapes. In `&'a mut self` the `&`, lifetime and
  // `mut` are direct children of SelfParam, whereas `self: &Self` has a `:` followed by a full
  // type node, here a TypeRef.
  const Case cases[] = {
      {"self", "(SelfParam self)"},
      {"mut self", "(SelfParam mut self)"},
      {"&self", "(SelfParam & self)"},
      {"&mut self", "(SelfParam & mut self)"},
      {"&'a self", "(SelfParam & (Lifetime 'a) self)"},
      {"&'a mut self", "(SelfParam & (Lifetime 'a) mut self)"},
      {"self: &Self", "(SelfParam self : (TypeRef & (TypePath Self)))"},
      {"mut self: Box<Self>",
       "(SelfParam mut self : (TypePath (PathSegment Box (GenericArgs < (TypeArg (TypePath "
       "Self)) >))))"},
      {"#[a] self", "(SelfParam (Attr # [ (Path a) ]) self)"},
  };
  for (const Case& c : cases) {
    // The extra `x: u8` makes the receiver end at a comma instead of at the closing parenthesis. A
    // trait method may end in `;`, so the source needs no body.
    std::string source = std::string("trait T { fn f(") + c.param + ", x: u8); }";
    Parsed p = parse_as(source, Rule::File);
    ASSERT_TRUE(round_trips(p)) << source;
    EXPECT_EQ(dump_first(p.node, NodeKind::SelfParam), c.dump) << source;
  }
  // `self::x` is a path pattern's start, not a receiver; a receiver only comes first.
  Parsed later = parse_as("fn f(x: u8, self: u8) {}", Rule::File);
  // Only the absence of a SelfParam is checked; whether this source parses at all is not part of
  // the expectation.
  EXPECT_EQ(find_first(later.node, NodeKind::SelfParam), nullptr);
}

// Each source parses as a file and prints back exactly, and the first node
// of the kind dumps as given.
struct KindDump {
  // A row for expect_first_dumps. The kind selects the first matching node in source order, and
  // expressions inside it are dumped as an empty `(ExprVerbatim)`, so the expected text does not
  // change with the expression rules.
  const char* source;
  NodeKind kind;
  const char* dump;
};

// Taking the array by reference lets the compiler deduce its length, so a caller can add rows
// without passing a count.
template <size_t N>
void expect_first_dumps(const KindDump (&cases)[N]) {
  for (const KindDump& c : cases) {
    Parsed p = parse_as(c.source, Rule::File);
    // ASSERT leaves only this helper, not the test that called it. The remaining rows are skipped,
    // but the caller's code after the call still runs.
    ASSERT_TRUE(round_trips(p)) << c.source;
    EXPECT_EQ(dump_first(p.node, c.kind), c.dump) << c.source;
  }
}

TEST(ParseItem, HeadersKeepTheirParts) {
  // Multi-character operators are dumped as single punctuation tokens, so `::` reads `: :` in the
  // expected text. The `pub (u8,)` row guards an ambiguity: parentheses after `pub` may hold a
  // restriction such as `(crate)`, but here they are the field's tuple type.
  const KindDump cases[] = {
      {"pub unsafe auto trait T<A>: B + 'a where A: C {}", NodeKind::Trait,
       "(Trait (Visibility pub) unsafe auto trait (Name T) (GenericParams < (TypeParam A) >) : (TraitBound (Path "
       "B)) + (LifetimeBound (Lifetime 'a)) (WhereClause where (WherePred (TypePath "
       "A) : (TraitBound (Path C)))) { })"},
      {"default unsafe impl<T> !Tr for S<T> {}", NodeKind::Impl,
       "(Impl default unsafe impl (GenericParams < (TypeParam T) >) ! (TypePath Tr) for "
       "(TypePath (PathSegment S (GenericArgs < (TypeArg (TypePath T)) >))) { })"},
      {"impl S { #![a] }", NodeKind::Impl,
       "(Impl impl (TypePath S) { (Attr # ! [ (Path a) ]) })"},
      {"struct S<T>(T) where T: C;", NodeKind::Struct,
       "(Struct struct (Name S) (GenericParams < (TypeParam T) >) (TupleFields ( (TupleField (TypePath "
       "T)) )) (WhereClause where (WherePred (TypePath T) : (TraitBound (Path "
       "C)))) ;)"},
      {"use a::{self, b::*, c as _};", NodeKind::Use,
       "(Use use (UseTree a : : { (UseTree self) , (UseTree b : : *) , (UseTree c as _) }) ;)"},
      {"const _: u8 = 1;", NodeKind::Const, "(Const const _ : (TypePath u8) = (ExprVerbatim) ;)"},
      {"m!(x);", NodeKind::MacroItem, "(MacroItem (MacroCall (Path m) ! (TokenTree ( x ))) ;)"},
      {"enum E { A(u8) = 1 }", NodeKind::Variant,
       "(Variant (Name A) (TupleFields ( (TupleField (TypePath u8)) )) = (ExprVerbatim))"},
      {"struct S(pub (u8,));", NodeKind::TupleField,
       "(TupleField (Visibility pub) (TypeTuple ( (TypePath u8) , )))"},
      {"pub(in a::b) struct S;", NodeKind::Visibility,
       "(Visibility pub ( in (Path a : : b) ))"},
  };
  expect_first_dumps(cases);
  // No visibility written, no Visibility node.
  EXPECT_EQ(find_first(parse_as("struct S { a: u8 }", Rule::File).node, NodeKind::Visibility), nullptr);
}

TEST(ParseItem, InvisibleGroups) {
  const KindDump cases[] = {
      {"$(pub(crate)) fn f() {}", NodeKind::Visibility, "(Visibility \u27e6 pub ( crate ) \u27e7)"},
      {"$() fn f() {}", NodeKind::Visibility, "(Visibility \u27e6 \u27e7)"},
      {"#[a] $(fn f() {})", NodeKind::Fn,
       "(Fn (Attr # [ (Path a) ]) \u27e6 (Signature fn (Name f) (ParamList ( ))) (Block { }) \u27e7)"},
      {"struct S<'a>(&$('a) u8);", NodeKind::TypeRef,
       "(TypeRef & (Lifetime \u27e6 'a \u27e7) (TypePath u8))"},
      {"fn f<T: $(Clone)>() {}", NodeKind::TraitBound, "(TraitBound \u27e6 (Path Clone) \u27e7)"},
  };
  expect_first_dumps(cases);
}

// Positions follow the place where tokens ran out. At the end of the whole input there is no token
// to point at, so the error says 0:0. At the end of a group it points at the closing delimiter: in
// `fn f(x) {}` the `:` is missed at column 7, the `)`.
TEST(ParseItem, Errors) {
  struct Case {
    Rule rule;
    const char* source;
    const char* error;
  };
  // The trait rows show what is consumed before the keyword is missed. `unsafe` is taken first, so
  // `pub(crate) unsafe fn` fails at column 19, on `fn`. `auto` is not, so `pub auto struct S;`
  // fails at column 5, on `auto` itself.
  const Case cases[] = {
      // the trait rule names the keyword it wanted
      {Rule::Trait, "pub struct S;", "1:5: expected `trait`"},
      {Rule::Trait, "pub(crate) unsafe fn f() {}", "1:19: expected `trait`"},
      {Rule::Trait, "#[a] pub impl T for S {}", "1:10: expected `trait`"},
      {Rule::Trait, "pub auto struct S;", "1:5: expected `trait`"},
      {Rule::Trait, "pub trait", "0:0: unexpected end of input, expected identifier"},
      // items
      {Rule::File, "fn f(x) {}", "1:7: unexpected end of input, expected `:`"},
      {Rule::File, "fn f() -> {}", "1:11: expected type"},
      {Rule::File, "fn f<T,, U>() {}", "1:8: expected one of: lifetime, `const`, identifier, `>`"},
      {Rule::File, "fn 1() {}", "1:4: expected identifier"},
      {Rule::File, "struct S { a u8 }", "1:14: expected `:`"},
      {Rule::File, "struct S", "0:0: unexpected end of input, expected one of: `{`, `(`, `where`, `;`"},
      {Rule::File, "struct S<T> where T: A [T];", "1:24: expected `{` or `;`"},
      {Rule::File, "enum E { A B }", "1:12: unexpected token, expected `}`"},
      {Rule::File, "impl !T {}", "1:9: expected `for`"},
      {Rule::File, "impl<T> X for Y where T {}", "1:25: expected `:`"},
      {Rule::File, "use a::;", "1:8: expected one of: identifier, `*`, `{`"},
      {Rule::File, "use a", "0:0: unexpected end of input, expected `;`"},
      {Rule::File, "pub(in) fn f() {}", "1:7: unexpected end of input, expected identifier"},
      {Rule::File, "type A = *u8;", "1:11: expected `const` or `mut`"},
      {Rule::File, "mod m", "0:0: unexpected end of input, expected `;` or `{`"},
      {Rule::File, "extern crate;", "1:13: expected identifier"},
      {Rule::File, "#[a b] fn f() {}", "1:5: unexpected token, expected `]`"},
      {Rule::File, "static X: u8 = 1", "0:0: unexpected end of input, expected `;`"},
      {Rule::File, "trait T { fn f(&self) -> ; }", "1:26: expected type"},
      {Rule::File, "pub", "0:0: unexpected end of input, expected item"},
      {Rule::File, "impl T for S { fn f(&self) }", "1:28: unexpected end of input, expected `;`"},
  };
  for (const Case& c : cases) {
    // The whole string is compared, so a change in either the position or the wording of a message
    // shows up here.
    EXPECT_EQ(parse_as(c.source, c.rule).error, c.error) << c.source;
  }
}

TEST(ParseItem, ItemStartsInBlocks) {
  // Many entries are only the beginning of an item, such as `fn f` or `const _`, because the check
  // looks ahead and does not parse the item.
  const char* items[] = {"fn f", "pub x", "struct S", "enum E", "union U {}", "trait T", "auto trait T", "impl T",
                         "mod m", "use a", "type A", "extern \"C\" {}", "extern crate a", "static X", "static mut X",
                         "const X", "const fn f", "const _", "unsafe fn f", "unsafe impl T", "unsafe trait T",
                         "unsafe extern \"C\" {}", "unsafe mod m", "async fn f", "async unsafe fn f", "const async fn f", "safe fn f",
                         "default fn f", "default impl T", "macro_rules! m {}", "macro m() {}", "#[a] fn f"};
  // These begin with words that can also open an item but are expressions or plain names here:
  // `static || {}` is a closure, `const {}` a block, `union = 1` an assignment. `#[a] x` pairs
  // with `#[a] fn f` above, so the answer must depend on what follows the attribute.
  const char* others[] = {"union.x",     "union = 1",      "static || {}", "static move || {}", "const {}",
                          "const || {}", "const async || {}", "async {}",       "async move {}", "unsafe {}",        "macro_rules!()",
                          "default",     "safe",           "auto",          "x",                 "#[a] x"};
  // The callback has to return a Node, so the yes or no answer travels as its kind: Fn means an
  // item starts, TokenTree means it does not. bump_rest then moves the remaining tokens into that
  // node so that none are left unread.
  auto starts_item = [](const char* source) {
    Parsed p = parse_with(source, [](syntax::Parser& parser) {
      syntax::Node n(parser.at_item_start() ? NodeKind::Fn : NodeKind::TokenTree);
      parser.bump_rest(n);
      return n;
    });
    return p.node.is(NodeKind::Fn);
  };
  for (const char* source : items) EXPECT_TRUE(starts_item(source)) << source;
  for (const char* source : others) EXPECT_FALSE(starts_item(source)) << source;
}

// Every line prefix of a file that lexes parses to a tree or an error.
TEST(ParseItem, TruncatedFilesEndInAValueOrAnError) {
  const std::string file =
      "#![allow(x)]\n"
      "use a::{b, c::*};\n"
      "pub struct S<'a, T: Clone + 'a> where T: Send {\n"
      "    pub a: &'a T,\n"
      "}\n"
      "impl<'a, T> Tr for S<'a, T> where T: Clone {\n"
      "    async fn f(&self, x: impl Fn(u8) -> u8);\n"
      "    fn g<U>(self: Box<Self>, (a, b): (u8, u8)) -> <U as Tr>::Out {}\n"
      "}\n"
      "trait Tr: Send { type Out; fn f(&self, u8); }\n"
      "enum E { A = 1, B(u8), C { x: [u8; 3] } }\n"
      "fn h(S { a, .. }: S, [x, .., y]: [u8; 4], &(ref p | ref p): &u8) {}\n";
  // The cut moves one byte at a time, from the empty text to the whole file, so it also falls
  // inside words and operators. The text is plain ASCII, so no cut splits a character.
  for (size_t end = 0; end <= file.size(); ++end) {
    std::string prefix = file.substr(0, end);
    syntax::LexResult lexed = syntax::lex(prefix);
    // A prefix that fails in the lexer is skipped, since this test is about the parser.
    if (lexed.error) continue;
    syntax::TokenBuffer buffer(lexed.tokens);
    syntax::Node tree;
    syntax::Error error;
    // Either outcome is accepted, even for the full text, but it must be usable: a tree has to
    // print back the same text, and a failure has to carry at least one message. Only the text is
    // compared here, not spans as round_trips does.
    if (syntax::parse_file(buffer, tree, error)) {
      EXPECT_EQ(syntax::to_text(syntax::print(tree)), syntax::to_text(lexed.tokens));
    } else {
      EXPECT_FALSE(error.messages.empty());
    }
  }
}

TEST(ParseItem, NestingLimitOnAFixedStack) {
  // Builds n nested modules: for 2 the text is `mod m { mod m { } } `. One more level than
  // kMaxDepth is therefore exactly one `mod` too many.
  auto source = [](int n) { return repeat("mod m { ", n) + repeat("} ", n); };
  DepthCheck check{Rule::File, source(syntax::kMaxDepth), source(syntax::kMaxDepth + 1)};
  // The sources are parsed on another thread, which is joined before this returns, so the results
  // can be read right after. at_limit_ok starts out false, so the check below fails if the body
  // never ran.
  check_depth(check);
  EXPECT_TRUE(check.at_limit_ok);
  // The stored text is the first message without its position, so no line and column are expected
  // here.
  EXPECT_EQ(check.past_limit_error, "nesting too deep");
}

}  // namespace
}  // namespace corvane_test
