// The expansion end to end on Rust text: lexed, parsed as the annotated item,
// expanded, printed, and compared with the expected Rust text; spans of
// generated tokens are checked as line:column of the input.
#include "expand.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry.hpp"
#include "lexer.hpp"
#include "parse.hpp"
#include "test_support.hpp"

namespace corvane {
namespace {

using syntax::Element;
using syntax::Node;
using syntax::NodeKind;
using syntax::Span;
using syntax::Token;
using syntax::TokenStream;
using corvane_test::text_of;

// The rewritten return type for output `r`.
std::string future(const std::string& r) {
  return "-> ::core::pin::Pin<Box<dyn ::core::future::Future<Output = " + r + "> + ::core::marker::Send + 'corvane>>";
}

// The same for a method without a return type.
const std::string unit_guard = "if false { return; }";

std::string guard(const std::string& r) {
  return "if let ::core::option::Option::Some(__ret) = ::core::option::Option::None::<" + r +
         "> { return __ret; }";
}

struct Expanded {
  syntax::SourceMap map;
  Item item;
  TokenStream printed;

  // The first function member of the item (a rewritten method).
  const Node& method() const {
    for (const Element& e : item.node.children)
      if (e.is_node() && e.node()->is(NodeKind::Fn)) return *e.node();
    ADD_FAILURE() << "no method in the output";
    return item.node;
  }
  std::string sig() const {
    const Node* sig = method().find(NodeKind::Signature);
    return sig == nullptr ? std::string() : syntax::to_text(syntax::print(*sig));
  }
  std::string block() const {
    const Node* block = method().find(NodeKind::Block);
    return block == nullptr ? std::string() : syntax::to_text(syntax::print(*block));
  }
  std::string text() const { return syntax::to_text(printed); }

  // The `n`-th token (from 0) with this text.
  static const Token& find_in(const TokenStream& tokens, std::string_view text, int n) {
    for (const Token& t : tokens)
      if (t.text == text && n-- == 0) return t;
    ADD_FAILURE() << "no token `" << text << "` in " << syntax::to_text(tokens);
    return tokens.front();
  }
  struct Tokens {
    TokenStream tokens;
    const Token& find(std::string_view text, int n = 0) const { return find_in(tokens, text, n); }
  };
  std::string at(Span span) const { return map.location(span); }
  // A reference into `printed`, which outlives it (a copy would not).
  const Token& token(std::string_view text, int n = 0) const { return find_in(printed, text, n); }
};

Expanded expand_source(std::string_view source, bool is_local = false) {
  Expanded out;
  syntax::LexResult lexed = syntax::lex(source);
  EXPECT_FALSE(lexed.error.has_value()) << source;
  out.map = std::move(lexed.map);
  syntax::TokenBuffer buffer(std::move(lexed.tokens));
  syntax::Error error;
  if (!parse_item(buffer, out.item, error)) {
    ADD_FAILURE() << "does not parse: " << error.first_text().view() << "\n" << source;
    return out;
  }
  expand(out.item, is_local);
  print_item(out.item, out.printed);
  return out;
}

struct Golden {
  const char* name;
  const char* source;
  std::string sig;    // the first method's printed signature ("" to skip)
  std::string block;  // its printed block ("" to skip)
  bool is_local = false;
};

void check(const Golden& g) {
  SCOPED_TRACE(g.name);
  Expanded e = expand_source(g.source, g.is_local);
  if (!g.sig.empty()) {
    EXPECT_EQ(e.sig(), text_of(g.sig));
  }
  if (!g.block.empty()) {
    EXPECT_EQ(e.block(), text_of(g.block));
  }
}

TEST(TransformSig, Goldens) {
  const Golden cases[] = {
      {"declaration", "trait T { async fn ping(&self); }",
       "fn ping<'life0, 'corvane>(&'life0 self) " + future("()") + " where 'life0: 'corvane, Self: 'corvane", ""},
      {"default body needs Self: Sync", "trait Api { async fn ping(&self) {} }",
       "fn ping<'life0, 'corvane>(&'life0 self) " + future("()") +
           " where 'life0: 'corvane, Self: ::core::marker::Sync + 'corvane,",
       "{ Box::pin(async move { " + unit_guard + " let _ = &self; match () { () => {} } }) }"},
      {"supertrait already Sync", "trait Api: Sync { async fn ping(&self) {} }",
       "fn ping<'life0, 'corvane>(&'life0 self) " + future("()") + " where 'life0: 'corvane, Self: 'corvane,", ""},
      {"?Send", "trait Api { async fn ping(&self) {} }",
       "fn ping<'life0, 'corvane>(&'life0 self) -> ::core::pin::Pin<Box<dyn ::core::future::Future<Output = ()> + "
       "'corvane>> where 'life0: 'corvane, Self: 'corvane,",
       "", true},
      {"type parameters' bounds move to the where clause",
       "impl S for X { async fn put<T: Clone>(&mut self, key: &str, value: T) -> bool { true } }",
       "fn put<'life0, 'life1, 'corvane, T>(&'life0 mut self, key: &'life1 str, value: T) " + future("bool") +
           " where T: 'corvane + Clone, 'life0: 'corvane, 'life1: 'corvane, Self: 'corvane,",
       "{ Box::pin(async move { " + guard("bool") +
           " let _ = &self; let value = value; match () { () => { true } } }) }"},
      {"unbounded type parameter", "impl S for X { async fn h<T>(t: T) {} }",
       "fn h<'corvane, T>(t: T) " + future("()") + " where T: 'corvane +",
       "{ Box::pin(async move { " + unit_guard + " let t = t; match () { () => {} } }) }"},
      {"cfg'd type parameter keeps its bounds", "impl S for X { async fn h<#[cfg(unix)] T: Clone>(t: T) {} }",
       "fn h<'corvane, #[cfg(unix)] T: Clone + 'corvane>(t: T) " + future("()"), ""},
      {"lifetime parameters, defaults and const parameters",
       "impl S for X { async fn g<'a: 'b, 'b, T: Into<u8> = u8, const N: usize>(x: &'a [T; N]) {} }",
       "fn g<'a: 'corvane + 'b, 'b: 'corvane, 'corvane, T = u8, const N: usize>(x: &'a [T; N]) " + future("()") +
           " where T: 'corvane + Into<u8>",
       ""},
      {"one lifetime of its own goes ahead of the future's and of type parameters",
       "impl S for X { async fn h<T, 'a>(t: T, x: &'a u8) {} }",
       "fn h<'a: 'corvane, 'corvane, T>(t: T, x: &'a u8) " + future("()") + " where T: 'corvane +", ""},
      {"nothing to bound", "impl S for X { async fn make() -> u8 { 1 } }", "fn make<'corvane>() " + future("u8"),
       "{ Box::pin(async move { " + guard("u8") + " match () { () => { 1 } } }) }"},
      {"outer lifetime used by a parameter",
       "impl<'a> Api for Client<'a> { async fn get(&self, path: &'a str) -> u8 { 1 } }",
       "fn get<'life0, 'corvane>(&'life0 self, path: &'a str) " + future("u8") +
           " where 'a: 'corvane, 'life0: 'corvane, Self: 'corvane,",
       ""},
      {"outer lifetime only in the return type",
       "impl<'a> Api for Client<'a> { async fn get(&self) -> &'a str { \"\" } }",
       "fn get<'life0, 'corvane>(&'life0 self) " + future("&'a str") + " where 'life0: 'corvane, Self: 'corvane,", ""},
      {"Arc receiver and patterns",
       "trait T { async fn f(self: Arc<Self>, mut a: u8, (b, mut c): (u8, u8), _: u8, mut d: &mut u8) {} }",
       "fn f<'life0, 'corvane>(self: Arc<Self>, a: u8, mut __arg2: (u8, u8), __arg3: u8, d: &'life0 mut u8) " +
           future("()") + " where 'life0: 'corvane, Self: ::core::marker::Sync + ::core::marker::Send + 'corvane,",
       "{ Box::pin(async move { " + unit_guard + " let _ = &self; let mut a = a; let __arg2 = __arg2; "
       "let (b, mut c) = __arg2; "
       "let __arg3 = __arg3; let mut d = d; match () { () => {} } }) }"},
      {"binding modes", "impl S for X { async fn m(mut self, ref mut x: String, ref y: u8, mut z: &u8) {} }",
       "fn m<'life0, 'corvane>(mut self, x: String, y: u8, z: &'life0 u8) " + future("()") +
           " where 'life0: 'corvane, Self: 'corvane,",
       "{ Box::pin(async move { " + unit_guard + " let _ = &self; let mut x = x; let x = &mut x; "
       "let y = y; let y = &y; "
       "let mut z = z; match () { () => {} } }) }"},
      {"a binding with a sub-pattern takes a positional name",
       "impl S for X { async fn m(ref x @ (ref a, _): (u8, u8), mut y @ _: u8) {} }",
       "fn m<'corvane>(__arg0: (u8, u8), mut __arg1: u8) " + future("()"),
       "{ Box::pin(async move { " + unit_guard + " let __arg0 = __arg0; let ref x @ (ref a, _) = __arg0; "
       "let __arg1 = __arg1; let mut y @ _ = __arg1; match () { () => {} } }) }"},
      {"a pattern binding by ref mut needs a mutable argument",
       "impl S for X { async fn m((ref mut a, ref b): (u8, u8), S { ref mut c, .. }: S, (&mut ref mut d,): (&mut u8,)) {} }",
       "", "{ Box::pin(async move { " + unit_guard + " let mut __arg0 = __arg0; let (ref mut a, ref b) = __arg0; "
       "let mut __arg1 = __arg1; let S { ref mut c, .. } = __arg1; let __arg2 = __arg2; let (&mut ref mut d,) = __arg2; "
       "match () { () => {} } }) }"},
      {"no receiver but Self", "trait T { async fn new() -> Self { Self::make() } }",
       "fn new<'corvane>() " + future("Self") + " where Self: ::core::marker::Send + 'corvane,",
       "{ Box::pin(async move { " + guard("Self") +
           " match () { () => { Self::make() } } }) }"},
      {"written predicates first", "impl S for X { async fn w<T>(t: T) where T: Send {} }",
       "fn w<'corvane, T>(t: T) " + future("()") + " where T: Send, T: 'corvane +", ""},
      {"elided output lifetime stays elided", "trait T { async fn name(&self, k: &[&u8]) -> &str; }",
       "fn name<'life0, 'life1, 'life2, 'corvane>(&'life0 self, k: &'life1 [&'life2 u8]) " + future("&str") +
           " where 'life0: 'corvane, 'life1: 'corvane, 'life2: 'corvane, Self: 'corvane",
       ""},
      {"generated lifetimes skip the names the item writes",
       "trait T<'corvane> { async fn f<'life0>(&self, a: &'life0 u8, b: &u8, c: impl Sized) { m!('life2) } }",
       "fn f<'life1, 'life0: 'corvane1, 'life3, 'corvane1>(&'life1 self, a: &'life0 u8, b: &'life3 u8, c: impl "
       "'corvane1 + Sized) -> ::core::pin::Pin<Box<dyn ::core::future::Future<Output = ()> + ::core::marker::Send + "
       "'corvane1>> where 'life1: 'corvane1, 'life3: 'corvane1, Self: ::core::marker::Sync + 'corvane1,",
       ""},
      {"patterns stay in a declaration", "trait T { async fn f(mut self, (a, b): (u8, u8), mut c: u8, _: u8); }",
       "fn f<'corvane>(mut self, (a, b): (u8, u8), mut c: u8, _: u8) " + future("()") + " where Self: 'corvane", ""},
      {"a dyn object's '_ named ahead of a lifetime written before it",
       "impl S for X { async fn d(&self, x: &(dyn Tr<&u8> + '_)) {} }",
       "fn d<'life0, 'life1, 'life3, 'life2, 'corvane>(&'life0 self, x: &'life1 (dyn Tr<&'life3 u8> + 'life2)) " +
           future("()") + " where 'life0: 'corvane, 'life1: 'corvane, 'life2: 'corvane, 'life3: 'corvane, Self: 'corvane,",
       ""},
      {"impl Trait parameters", "impl S for X { async fn i(a: impl Display, b: &impl Debug) {} }",
       "fn i<'life0, 'corvane>(a: impl 'corvane + Display, b: &'life0 (impl 'corvane + Debug)) " + future("()") +
           " where 'life0: 'corvane,",
       ""},
  };
  for (const Golden& g : cases) check(g);
}

TEST(TransformSig, ReceiverDecidesTheInferredBounds) {
  struct Case {
    const char* receiver;
    const char* bounds;
  };
  const Case cases[] = {
      {"self", "::core::marker::Send +"},
      {"mut self", "::core::marker::Send +"},
      {"&'a self", "::core::marker::Sync +"},
      {"&mut self", "::core::marker::Send +"},
      {"self: &Self", "::core::marker::Sync +"},
      {"self: &'a mut Self", "::core::marker::Send +"},
      {"self: std::sync::Arc<Self>", "::core::marker::Sync + ::core::marker::Send +"},
      {"self: Arc<Self, A>", "::core::marker::Send +"},
      {"self: Arc<::Self>", "::core::marker::Send +"},
      {"self: Pin<&mut Self>", "::core::marker::Send +"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.receiver);
    Expanded e = expand_source("trait T { async fn f(" + std::string(c.receiver) + ") {} }");
    std::string sig = e.sig();
    std::string want = syntax::to_text(syntax::lex(std::string("Self: ") + c.bounds + " 'corvane").tokens);
    EXPECT_NE(sig.find(want), std::string::npos) << sig;
  }
  Expanded supertraits = expand_source("trait T: Send + std::marker::Sync { async fn f(self: Arc<Self>) {} }");
  EXPECT_NE(supertraits.sig().find("Self : 'corvane"), std::string::npos) << supertraits.sig();
  Expanded in_impl = expand_source("impl T for S { async fn f(&self) {} }");
  EXPECT_NE(in_impl.sig().find("Self : 'corvane"), std::string::npos) << in_impl.sig();
}

TEST(TransformBlock, Goldens) {
  const Golden cases[] = {
      {"positional names count the receiver",
       "impl S for X { async fn f(&self, x: u8, (a, b): (u8, u8), _: String, r: &str) -> u8 { self.g(x + a + b) } }",
       "fn f<'life0, 'life1, 'corvane>(&'life0 self, x: u8, __arg2: (u8, u8), __arg3: String, r: &'life1 str) " +
           future("u8") + " where 'life0: 'corvane, 'life1: 'corvane, Self: 'corvane,",
       "{ Box::pin(async move { " + guard("u8") +
           " let _ = &self; let x = x; let __arg2 = __arg2; let (a, b) = __arg2; let __arg3 = __arg3; "
           "match () { () => { self.g(x + a + b) } } }) }"},
      {"no return type", "impl S for X { async fn run(mut self) { self.n += 1; } }", "",
       "{ Box::pin(async move { " + unit_guard + " let _ = &self; match () { () => { self.n += 1; } } }) }"},
      {"explicit unit return type", "impl S for X { async fn run(self: Box<Self>) -> () { self.go() } }", "",
       "{ Box::pin(async move { " + guard("()") +
           " let _ = &self; match () { () => { self.go() } } }) }"},
      {"no receiver", "impl S for X { async fn f(x: &mut Vec<u8>, mut v: Vec<u8>) { self::g(x, v) } }", "",
       "{ Box::pin(async move { " + unit_guard + " let mut v = v; match () { () => { self::g(x, v) } } }) }"},
      {"cfg and lint attributes only", "impl S for X { async fn f(#[cfg(unix)] #[allow(warnings)] #[cfg_attr(x, y)] x: u8, "
       "#[core::cfg(unix)] #[deny(unused)] #[doc = \"d\"] y: u8) {} }",
       "", "{ Box::pin(async move { " + unit_guard + " #[cfg(unix)] #[allow(warnings)] let x = x; "
       "#[deny(unused)] let y = y; "
       "match () { () => {} } }) }"},
      {"cfg on every binding statement, lint levels on the last",
       "impl S for X { async fn f(#[allow(unused)] #[cfg(unix)] (a, b): (u8, u8), #[cfg(unix)] #[deny(unused)] ref x: u8) {} }",
       "", "{ Box::pin(async move { " + unit_guard + " #[cfg(unix)] let __arg0 = __arg0; "
       "#[cfg(unix)] #[allow(unused)] let (a, b) = __arg0; "
       "#[cfg(unix)] let x = x; #[cfg(unix)] #[deny(unused)] let x = &x; match () { () => {} } }) }"},
      {"impl Trait in the return type", "impl S for X { async fn it(&self) -> impl Iterator<Item = u8> { 0..1 } }",
       "", "{ Box::pin(async move { " + guard("_") +
               " let _ = &self; match () { () => { 0..1 } } }) }"},
      {"impl Trait associated type, no parameters",
       "impl S for X { async fn get() -> Self::Fut { make() } type Fut = impl Future<Output = u8>; }", "",
       "{ Box::pin(async move { make() }) }"},
      {"impl Trait associated type, receiver",
       "impl S for X { type Fut = impl Future<Output = u8>; async fn get(&self) -> Option<Self::Fut> { self.make() } }",
       "", "{ Box::pin(async move { let _ = &self; { self.make() } }) }"},
      {"impl Trait associated type, only reference parameters",
       "impl S for X { type Fut = impl Future<Output = u8>; async fn peek(v: &u8) -> Self::Fut { make() } }", "",
       "{ Box::pin(async move { { make() } }) }"},
      {"concrete associated type",
       "impl S for X { type Fut = Box<impl Future<Output = u8>>; async fn get() -> Self::Fut { make() } }", "",
       "{ Box::pin(async move { " + guard("Self::Fut") +
           " match () { () => { make() } } }) }"},
      {"qualified associated type",
       "impl S for X { type Fut = impl F; async fn get() -> <Self as Tr>::Fut { make() } }", "",
       "{ Box::pin(async move { " + guard(" <Self as Tr>::Fut") +
           " match () { () => { make() } } }) }"},
      {"trait default never sees an impl Trait associated type",
       "trait T { type Fut; async fn get() -> Self::Fut { make() } }", "",
       "{ Box::pin(async move { " + guard("Self::Fut") +
           " match () { () => { make() } } }) }"},
      {"self stays as written, in closures, macros and strings",
       "impl S for X { async fn f(&self, __self: u8) { let c = || self.n; m!(self.x); format!(\"{self}\"); "
       "n!(fn g() {} self.y); } }",
       "",
       "{ Box::pin(async move { " + unit_guard + " let _ = &self; let __self = __self; "
       "match () { () => { let c = || self.n; m!(self.x); "
       "format!(\"{self}\"); n!(fn g() {} self.y); } } }) }"},
  };
  for (const Golden& g : cases) check(g);
}

TEST(Expand, Members) {
  // Only async methods change; an impl method without body is re-read from
  // its raw tokens and rewritten; other raw members stay as they were.
  Expanded t = expand_source(
      "trait T { const N: u8; type A; fn plain(&self); m!(); #[doc = \"d\"] async fn decl(&self); "
      "async fn def() { Self::g().await } }");
  EXPECT_EQ(t.text(),
            text_of("trait T { const N: u8; type A; fn plain(&self); m!(); #[doc = \"d\"]"
                    " fn decl<'life0, 'corvane>(&'life0 self) " + future("()") +
                    " where 'life0: 'corvane, Self: 'corvane; fn def<'corvane>() " + future("()") +
                    " where Self: ::core::marker::Send + 'corvane, { Box::pin(async move { " + unit_guard + " "
                    "match () { () => { Self::g().await } } }) } }"));

  Expanded i = expand_source(
      "impl T for S { fn g(&self); const N: usize; #[inline] async fn f(&self); async fn def() { Self::g().await } }");
  EXPECT_EQ(i.text(), text_of("impl T for S { fn g(&self); const N: usize; #[inline]"
                              " fn f<'life0, 'corvane>(&'life0 self) " + future("()") +
                              " where 'life0: 'corvane, Self: 'corvane; fn def<'corvane>() " +
                              future("()") + " { Box::pin(async move { " + unit_guard +
                                  " match () { () => { Self::g().await } } }) } }"));

  const char* untouched = "trait T { const N: u8 = 1; type A: Send; fn f(&self) -> u8 { 1 } unsafe fn g(); }";
  EXPECT_EQ(expand_source(untouched).text(), text_of(untouched));
}

TEST(Expand, QualifiersBesideAsyncStay) {
  Expanded e = expand_source("impl T for S { pub(crate) const async unsafe extern \"C\" fn f() {} }");
  EXPECT_EQ(e.sig(), text_of("const unsafe extern \"C\" fn f<'corvane>() " + future("()")));
}

// Spans of generated tokens: where a compiler message about them points.
TEST(Expand, SignatureSpans) {
  Expanded e = expand_source(
      "impl<'a> T for S<'a> {\n"
      "    async fn put<T: Clone, U>(&self, k: &'a str, v: &u8) {}\n"
      "}");
  const Node& sig = *e.method().find(NodeKind::Signature);
  Expanded::Tokens all{syntax::print(sig)};
  EXPECT_EQ(e.at(all.find("fn").span), "2:5");       // the removed `async`
  EXPECT_EQ(e.at(all.find("corvane").span), "0:0");  // the `'corvane` parameter
  // With no return type written, the future type stands at the `)`.
  for (const char* text : {"-", "Pin", "Output", "Send"}) EXPECT_EQ(e.at(all.find(text).span), "2:56") << text;

  Expanded::Tokens where{syntax::print(*sig.find(NodeKind::WhereClause))};
  // `T: 'corvane + Clone` points at the colon after `T`, `U: 'corvane +` at
  // `U`, `'a: 'corvane` at the impl's `'a`, `'lifeN: 'corvane` at the `&`
  // the lifetime was made for; `Self: 'corvane` at the attribute.
  const char* const at[] = {"2:19", "2:28", "1:6", "2:31", "2:53", "0:0"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(e.at(where.find(":", i).span), at[i]) << i;
    EXPECT_EQ(e.at(where.find("corvane", i).span), at[i]) << i;
  }
  EXPECT_EQ(e.at(where.find("+", 0).span), "2:19");
  EXPECT_EQ(e.at(where.find("life0").span), "2:31");
}

TEST(Expand, MissingAngleBracketsCoverNameAndParameters) {
  Expanded e = expand_source("impl T for S {\n  async fn go(&self, x: u8) -> u8 { x }\n}");
  const Token& open = e.token("<");
  const Token& close = e.token(">");
  EXPECT_EQ(e.at(open.span), "2:12");  // `go`
  EXPECT_EQ(e.map.range_text(close.span), "2:14-2:28");
  EXPECT_EQ(e.at(e.token("-").span), "2:29");  // the written arrow
  // The future type points at the written return type.
  EXPECT_EQ(e.at(e.token("Pin").span), "2:32");
  EXPECT_EQ(e.at(e.token("corvane", 1).span), "2:32");
}

TEST(Expand, BodySpans) {
  Expanded e = expand_source(
      "impl T for S {\n"
      "    async fn f(&self, (a, mut b): (u8, u8)) -> impl Send { a }\n"
      "}");
  // The first `Box` and `pin` are those of the return type. The call is
  // the macro's own code, placed at the written `async`; the async block is
  // that `async`, as the body of an `async fn` is.
  for (const Token* t : {&e.token("Box", 1), &e.token("pin", 1), &e.token("async"), &e.token("move")}) {
    EXPECT_EQ(e.at(t->span), "2:5") << t->text;
    EXPECT_EQ(t->span.generated, t->text == "Box" || t->text == "pin") << t->text;
  }
  EXPECT_EQ(e.at(e.token("self", 1).span), "2:17");  // the receiver's `self`
  EXPECT_EQ(e.at(e.token("let").span), "0:0");
  // The guard's `return __ret` is where rustc says the body's type was
  // fixed: the written return type. The body's value, the `match` around
  // it, is reported at the end of the body. Both with mixed-site hygiene.
  for (const Token* t : {&e.token("__ret", 0), &e.token("return"), &e.token("__ret", 1)}) {
    EXPECT_EQ(e.at(t->span), "2:48") << t->text;
    EXPECT_TRUE(t->span.mixed_site);
  }
  for (const Token* t : {&e.token("match")}) {
    EXPECT_EQ(e.at(t->span), "2:62") << t->text;
    EXPECT_TRUE(t->span.mixed_site) << t->text;
  }
  EXPECT_EQ(e.at(e.token("_").span), "2:48");  // the replaced `impl`
  // The positional name points at the whole pattern, with mixed-site hygiene.
  const Token& arg = e.token("__arg1");
  EXPECT_EQ(e.map.range_text(arg.span), "2:23-2:33");
  EXPECT_TRUE(arg.span.mixed_site);
  EXPECT_EQ(e.at(e.token("mut", 0).span), "2:27");  // copied from `mut b`
}

// Lints tell the macro's tokens from the user's by their context: what the
// rewrite makes at a written token's place is the macro's (`generated`),
// what the body and the lints about it see as the user's code keeps its own.
TEST(Expand, WhichTokensAreTheMacros) {
  Expanded e = expand_source(
      "impl T for S {\n"
      "    async fn f(&self, x: u8, _y: u8, _z: u8, ref r: u8) -> &str { _z; \"\" }\n"
      "}");
  auto generated = [&](const Token& t) { return t.span.generated || t.span.mixed_site; };
  // The signature: `fn` is the user's (missing_docs and E0053 point at it),
  // the lifetime the rewrite names, the future type and the parameters
  // that only carry the arguments in are the macro's; so is the `&` of an
  // output lifetime that stands for the named one.
  EXPECT_FALSE(generated(e.token("fn")));
  EXPECT_TRUE(generated(e.token("life0", 0)));
  EXPECT_TRUE(generated(e.token("Pin")));
  EXPECT_TRUE(generated(e.token("x", 0)));
  Expanded::Tokens output = {syntax::print(*e.method().find(NodeKind::Signature)->find(NodeKind::RetType))};
  EXPECT_TRUE(generated(output.find("&")));
  EXPECT_FALSE(generated(output.find("str")));
  // `let x = x;`: the variable is the user's, the argument moved in the
  // macro's; `_y`, never named by the body, is bound by the macro, `_z`,
  // named, by the user; for `ref r` the owned variable is the macro's.
  EXPECT_FALSE(generated(e.token("x", 1)));
  EXPECT_TRUE(generated(e.token("x", 2)));
  EXPECT_TRUE(generated(e.token("_y", 1)));
  EXPECT_FALSE(generated(e.token("_z", 1)));
  EXPECT_TRUE(generated(e.token("r", 1)));
  EXPECT_FALSE(generated(e.token("r", 3)));
  // The body itself is the user's.
  EXPECT_FALSE(generated(e.token("_z", 3)));
}

// An item that reads only as 2015 code lends its 2015-only tokens (keywords
// of later editions used as names) to the generated return type, guard and
// bindings, where they stay as written beside the templates' `dyn` and
// `async`.
TEST(Expand, ItemThatReadsOnlyAs2015Code) {
  const Golden cases[] = {
      {"`dyn` as the output type", "trait T { async fn f(&self) -> dyn; }",
       "fn f<'life0, 'corvane>(&'life0 self) " + future("dyn") + " where 'life0: 'corvane, Self: 'corvane", ""},
      {"`await` as a type, `.await` as a field", "impl T for S { async fn f(x: dyn) -> await { x.await } }",
       "fn f<'corvane>(x: dyn) " + future("await"),
       "{ Box::pin(async move { " + guard("await") +
           " let x = x; match () { () => { x.await } } }) }"},
      {"`async` as a path segment", "trait T { type Fut; async fn get() -> async::Fut { make() } }", "",
       "{ Box::pin(async move { " + guard("async::Fut") +
           " match () { () => { make() } } }) }"},
  };
  for (const Golden& g : cases) check(g);
}

TEST(Expand, OnlyTheWrittenAttributesStay) {
  // No lint level is put around the user's code: the generated tokens carry
  // the expansion's context instead, which lints leave alone.
  for (const char* source : {"trait T { #[doc = \"a\"] #[must_use] async fn f(&self) -> u8; }",
                             "impl T for S { #[doc = \"a\"] #[must_use] async fn f(&self) -> u8 { 1 } }"}) {
    Expanded e = expand_source(source);
    std::vector<std::string> attrs;
    for (const Element& c : e.method().children)
      if (c.is_node() && c.node()->is(NodeKind::Attr)) attrs.push_back(syntax::to_text(syntax::print(*c.node())));
    EXPECT_EQ(attrs, (std::vector<std::string>{text_of("#[doc = \"a\"]"), text_of("#[must_use]")})) << source;
    EXPECT_EQ(e.text().find("allow"), std::string::npos) << source;
  }
}

TEST(Expand, PositionalArgIsPure) {
  syntax::LexResult lexed = syntax::lex("(a, b)");
  Node pat(NodeKind::PatTuple);
  for (const Token& t : lexed.tokens) pat.push(t);
  Token first = positional_arg(12, pat);
  Token again = positional_arg(12, pat);
  EXPECT_EQ(first.text, "__arg12");
  EXPECT_EQ(first.span, again.span);
  EXPECT_EQ(lexed.map.range_text(first.span), "1:1-1:7");
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Generated code wraps the user's tokens in a few levels of its own: a return
// type or pattern as deep as the front end accepts must still expand.
TEST(Expand, InputAtTheDepthLimitStillExpands) {
  auto source = [](int depth) {
    std::string type = "u8";
    for (int i = 0; i < depth; ++i) type = "(" + type + ",)";
    return "impl T for S { async fn f(&self, (x,): " + type + ") -> " + type + " { x } }";
  };
  auto parses = [&](int depth) {
    syntax::TokenBuffer buffer(syntax::lex(source(depth)).tokens);
    Item item;
    syntax::Error error;
    return parse_item(buffer, item, error);
  };
  int deepest = 1;  // parses; `too_deep` does not
  int too_deep = syntax::kMaxDepth;
  ASSERT_TRUE(parses(deepest));
  ASSERT_FALSE(parses(too_deep));
  while (too_deep - deepest > 1) {
    int mid = (deepest + too_deep) / 2;
    (parses(mid) ? deepest : too_deep) = mid;
  }
  Expanded e = expand_source(source(deepest));
  EXPECT_NE(e.text().find("match"), std::string::npos);
}

// A thousand levels of true nesting, and chains far longer than any limit,
// expand on a thread with the stack rustc and rust-analyzer expand macros on:
// in every build of the tests, sanitized ones included.
TEST(Expand, DeepNestingAndLongChainsExpandOnTheHostStack) {
  using corvane_test::repeat;
  const int levels = 1000, links = 20000;
  const std::string bodies[] = {
      repeat("{ let _level = (); ", levels) + "self.0" + repeat(" }", levels),
      repeat("1 + (", levels) + "1 + self.0" + repeat(")", levels),
      repeat("(|| ", levels) + "self.0" + repeat(")()", levels),
      "Some(" + repeat("some(", levels) + "self.0" + repeat(")?", levels) + ")",
      "self.0" + repeat(" + 1", links),
      "self.0" + repeat(".wrapping_add(1)", links),
      "if x == 0 { self.0 }" + repeat(" else if x == 1 { 1 }", links) + " else { 2 }",
      "self.0" + repeat("?", links),
  };
  for (const std::string& body : bodies) {
    TokenStream item = syntax::lex_tokens("impl T for S { async fn f(&self, x: u32) -> u32 { " + body + " } }");
    TokenStream out;
    corvane_test::run_with_stack(corvane_test::kHostStack,
                                 [&] { out = expand_attribute(TokenStream(), item); });
    bool refused = false;
    for (const Token& t : out) refused = refused || t.is_ident("compile_error");
    EXPECT_FALSE(refused) << body.substr(0, 40);
    EXPECT_GT(out.size(), item.size()) << body.substr(0, 40);
  }
}

}  // namespace
}  // namespace corvane
