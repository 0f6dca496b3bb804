/*
 * Tests parse_item and print_item, which take a trait or a trait impl apart and give its tokens
 * back. Source is lexed, or built with invisible groups by lex_with_invisible, and parse_tokens
 * then wraps it in a TokenBuffer and returns an item or an error. Accepted items are printed and
 * compared with the expected tokens, spans included. Refused ones are compared by message and by
 * position, which the source map from the same lexing turns into line and column. The last test
 * feeds very deep nesting, where returning at all is part of the check.
 */
#include "parse.hpp"

#include <gtest/gtest.h>

#include <string>

#include "lexer.hpp"
#include "test_support.hpp"

namespace corvane {
namespace {

using corvane_test::lex_with_invisible;
using corvane_test::repeat;
using corvane_test::same_tokens;
using corvane_test::text_of;
using syntax::Error;
using syntax::NodeKind;
using syntax::TokenBuffer;
using syntax::TokenStream;

// Outcome of one parse_item call. The tests read item only once ok has proved true, and error only
// once it has proved false.
struct ParsedItem {
  bool ok = false;
  Item item;
  Error error;
};

ParsedItem parse_tokens(const TokenStream& tokens) {
  ParsedItem r;
  // The buffer ends with this function, while callers go on to print r.item and read r.error, so
  // neither may refer to the buffer's storage.
  TokenBuffer buffer(tokens);
  r.ok = parse_item(buffer, r.item, r.error);
  return r;
}

TokenStream printed(const Item& item) {
  // print_item writes into a stream it is handed; starting from an empty one keeps the comparison
  // to this item's tokens.
  TokenStream out;
  print_item(item, out);
  return out;
}

std::string failure_text(const ParsedItem& r, const syntax::SourceMap& map) {
  // The map has to come from the lexing that produced the parsed tokens, or the positions in the
  // text would mean nothing. After a success the error isn't touched.
  return r.ok ? std::string("parsed") : syntax::describe_error(r.error, map);
}

// A source that must parse, with the kind parse_item has to report for it.
struct Accepted {
  const char* source;
  ItemKind kind;
};

// What the attribute may be written on parses and prints back exactly: every
// token, its spacing, its span.
TEST(AnnotatedItem, AcceptedItemsPrintBackTokenForToken) {
  // The rows vary visibility, `unsafe`, `auto`, generics, where clauses and body members, and they
  // include doc comments in outer and inner form. `fn dyn(&self, u8)` needs the 2015 rules, under
  // which `dyn` may be a name and a trait method's parameter may lack a pattern.
  const Accepted cases[] = {
      {"trait T {}", ItemKind::Trait},
      {"pub trait T {}", ItemKind::Trait},
      {"pub(crate) unsafe trait T {}", ItemKind::Trait},
      {"pub(in crate::a) trait T {}", ItemKind::Trait},
      {"unsafe trait T: Send + Sync {}", ItemKind::Trait},
      {"pub auto trait A {}", ItemKind::Trait},
      {"#[doc = \"x\"] #[allow(dead_code)] trait T {}", ItemKind::Trait},
      {"/// One.\n/** Two. */\ntrait T {\n  #![allow(unused)]\n  //! Inner.\n  fn f(&self);\n}", ItemKind::Trait},
      {"pub trait Store<'a, K: ?Sized + 'a, const N: usize = 4>: Clone + for<'b> Fn(&'b K) -> u8\n"
       "where\n  K: Send,\n{\n"
       "  const LIMIT: usize = N * 2;\n  const NAME: &'static str;\n"
       "  type Value: Clone + 'a = u8;\n  type Iter<'b>: Iterator<Item = &'b K> where Self: 'b;\n"
       "  #[must_use] async fn get(&self, key: &K) -> Option<Self::Value>;\n"
       "  async fn put(&mut self, _: K, v: impl Into<u8> + Send) -> Result<(), ()> { let _ = v; Ok(()) }\n"
       "  fn size(self: Box<Self>) -> usize where Self: Sized { N }\n"
       "  m!(a b c);\n  n! { x }\n}",
       ItemKind::Trait},
      // 2015 code: the host does not say which edition it gets
      {"trait T { fn dyn(&self, u8); fn f() -> Box<Fn() + Send>; }", ItemKind::Trait},
      {"impl<T: Clone> Tr for Vec<T> where T: Send {}", ItemKind::Impl},
      {"unsafe impl T for S {}", ItemKind::Impl},
      {"impl !Send for S {}", ItemKind::Impl},
      {"impl<'a, const N: usize> crate::Tr<'a, N> for &'a [u8; N] {\n"
       "  #![allow(clippy::all)]\n"
       "  default fn f() {}\n  const C: u8 = 1;\n  type A = u8;\n  m!();\n"
       "  #[inline] async fn g(&self);\n  pub(crate) async fn h(self: &Self, x: u8) -> u8 { x }\n}",
       ItemKind::Impl},
  };
  for (const Accepted& c : cases) {
    syntax::LexResult lexed = syntax::lex(c.source);
    ParsedItem r = parse_tokens(lexed.tokens);
    // Stops the test at the first rejected source, because the checks below read the item.
    ASSERT_TRUE(r.ok) << c.source << "\n" << failure_text(r, lexed.map);
    EXPECT_EQ(r.item.kind, c.kind) << c.source;
    // The kind is recorded twice, in the item and in its tree node, and the two must agree.
    EXPECT_TRUE(r.item.node.is(c.kind == ItemKind::Trait ? NodeKind::Trait : NodeKind::Impl)) << c.source;
    EXPECT_TRUE(same_tokens(lexed.tokens, printed(r.item), lexed.map)) << c.source;
  }
}

// The outer attributes lead the node in the order written; the inner ones
// stay inside the body, after its `{`.
TEST(AnnotatedItem, OuterAttributesLeadInnerStayInBody) {
  syntax::LexResult lexed = syntax::lex("#[a] /// b\nimpl X for Y { #![c] }");
  ParsedItem r = parse_tokens(lexed.tokens);
  ASSERT_TRUE(r.ok) << failure_text(r, lexed.map);
  const auto& children = r.item.node.children;
  // Guards the three indexed reads that follow.
  ASSERT_GE(children.size(), 3u);
  EXPECT_TRUE(children[0].is_node() && children[0].node()->is(NodeKind::Attr));
  // The doc comment `/// b` becomes an Attr node just like `#[a]`.
  EXPECT_TRUE(children[1].is_node() && children[1].node()->is(NodeKind::Attr));
  EXPECT_TRUE(children[2].is_token() && children[2].token().is_ident("impl"));
  // Finds the first opening brace among the direct children, which is the `{` of the impl body;
  // child nodes aren't searched.
  size_t open = 0;
  while (open < children.size() &&
         !(children[open].is_token() && children[open].token().is_open(syntax::Delimiter::Brace)))
    ++open;
  // Covers two failures at once: without a brace, open equals size(), and with the brace as last
  // child nothing follows it.
  ASSERT_LT(open + 1, children.size());
  EXPECT_TRUE(children[open + 1].is_node() && children[open + 1].node()->is(NodeKind::Attr));
}

// A source that must fail, with the message and the start position of its error.
struct Refused {
  const char* source;
  const char* message;
  const char* location;  // line:column; 0:0 is the call site
};

TEST(AnnotatedItem, RefusedItemsReportWhereExpected) {
  // The position shows how far parsing got. `unsafe fn f() {}` fails at 1:8, on `fn`, with both
  // `trait` and `impl` still possible, whereas `pub struct S;` fails at 1:5 asking for `trait`
  // alone. A refused inherent impl points at the call site and not at a token, even when an
  // attribute comes first.
  const Refused cases[] = {
      // an inherent impl, however well formed, is refused as a whole
      {"impl S {}", "expected a trait impl", "0:0"},
      {"#[a] impl<T> S<T> where T: Copy { fn f() {} }", "expected a trait impl", "0:0"},
      {"unsafe impl S {}", "expected a trait impl", "0:0"},
      {"impl dyn for<'a> Fn(&'a u8) {}", "expected a trait impl", "0:0"},
      // a visibility leads to the trait parser
      {"pub impl Tr for S {}", "expected `trait`", "1:5"},
      {"pub struct S;", "expected `trait`", "1:5"},
      {"pub(crate) unsafe fn f() {}", "expected `trait`", "1:19"},
      {"pub unsafe auto impl X {}", "expected `trait`", "1:17"},
      {"pub", "unexpected end of input, expected `trait`", "0:0"},
      // after `unsafe`, the token after it is tested
      {"unsafe fn f() {}", "expected one of: `pub`, `trait`, `impl`", "1:8"},
      {"unsafe auto trait A {}", "expected one of: `pub`, `trait`, `impl`", "1:8"},
      {"unsafe pub trait A {}", "expected `trait`", "1:8"},
      {"unsafe", "unexpected end of input, expected one of: `pub`, `trait`, `impl`", "0:0"},
      // any other first token
      {"struct S;", "expected one of: `unsafe`, `pub`, `trait`, `impl`", "1:1"},
      {"#[a]\n  fn f() {}", "expected one of: `unsafe`, `pub`, `trait`, `impl`", "2:3"},
      {"auto trait A {}", "expected one of: `unsafe`, `pub`, `trait`, `impl`", "1:1"},
      {"default impl T for S {}", "expected one of: `unsafe`, `pub`, `trait`, `impl`", "1:1"},
      {"mod m {}", "expected one of: `unsafe`, `pub`, `trait`, `impl`", "1:1"},
      {"r#trait T {}", "expected one of: `unsafe`, `pub`, `trait`, `impl`", "1:1"},
      {"", "unexpected end of input, expected one of: `unsafe`, `pub`, `trait`, `impl`", "0:0"},
      {"#[doc = \"x\"]", "unexpected end of input, expected one of: `unsafe`, `pub`, `trait`, `impl`", "0:0"},
      // tokens after the item
      {"trait T {} struct S;", "unexpected token", "1:12"},
      {"impl T for S {};", "unexpected token", "1:16"},
  };
  for (const Refused& c : cases) {
    syntax::LexResult lexed = syntax::lex(c.source);
    ParsedItem r = parse_tokens(lexed.tokens);
    ASSERT_FALSE(r.ok) << c.source;
    // Exactly one message is expected, and the index on the next line relies on there being one.
    ASSERT_EQ(r.error.messages.size(), 1u) << c.source;
    const syntax::ErrorMessage& m = r.error.messages[0];
    EXPECT_EQ(m.text, c.message) << c.source;
    EXPECT_EQ(lexed.map.location(m.start), c.location) << c.source;
    // The message marks a single place, so its start and end are the same span.
    EXPECT_EQ(m.start, m.end) << c.source;
  }
}

// Malformed traits and impls are the grammar parser's to report; what
// matters here is that they fail, at the user's tokens, without an item.
TEST(AnnotatedItem, MalformedItemsFailWithTheGrammarError) {
  // `impl<T Tr for S {}` gets past the lexer, because `<` isn't a delimiter in Rust's token trees,
  // so the unclosed list is left for the parser to find.
  const char* cases[] = {
      "trait T",
      "trait {}",
      "trait T { fn f(&self) }",
      "pub trait T: {} {}",
      "impl Tr for {}",
      "impl<T Tr for S {}",
      "unsafe impl T for S { fn f() {} ) }",
      "trait T { async fn f(&self) -> ; }",
  };
  for (const char* source : cases) {
    syntax::LexResult lexed = syntax::lex(source);
    if (lexed.error) continue;  // unbalanced text never reaches the macro
    ParsedItem r = parse_tokens(lexed.tokens);
    EXPECT_FALSE(r.ok) << source;
    // EXPECT_FALSE doesn't leave the loop body, so this keeps an unexpectedly parsed item from
    // being asked for its error text.
    if (!r.ok) {
      EXPECT_FALSE(r.error.first_text().empty()) << source;
    }
  }
}

struct InvisibleCase {
  const char* source;  // `$( … )` is a group without delimiters
  bool unwrapped;      // printed without the invisible groups
};

// Items that `macro_rules!` assembles from fragments parse like the written
// item; an item handed over as one `$item` group comes back unwrapped.
TEST(AnnotatedItem, InvisibleGroupsFromMacroFragments) {
  // With false the groups must survive printing, even the empty `$()` where a visibility could
  // stand. With true they vanish: `#[a] $(#[b] trait T {})` prints as `#[a] #[b] trait T {}`, so
  // the attributes before the group and inside it both lead the item.
  const InvisibleCase cases[] = {
      {"$(pub) trait T {}", false},
      {"$(pub(crate)) unsafe trait T {}", false},
      {"$() trait T {}", false},
      {"impl $(a::Tr<u8>) for $(Vec<u8>) { fn f(&self) -> $(u8) { 0 } }", false},
      {"#[a] $(#[b] trait T {})", true},
      {"$($(unsafe impl X for Y {}))", true},
  };
  for (const InvisibleCase& c : cases) {
    syntax::LexResult in = lex_with_invisible(c.source);
    // Expected output, derived from the input. When unwrapped is set, the filter drops the
    // delimiters of all invisible groups at whatever depth, so such a row may have them only
    // around the item and not within it.
    TokenStream want;
    for (const syntax::Token& t : in.tokens)
      if (!c.unwrapped || !((t.is_open() || t.is_close()) && t.delimiter == syntax::Delimiter::None))
        want.push_back(t);
    ParsedItem r = parse_tokens(in.tokens);
    ASSERT_TRUE(r.ok) << c.source << "\n" << failure_text(r, in.map);
    EXPECT_TRUE(same_tokens(want, printed(r.item), in.map)) << c.source;
  }

  // Columns count the `$(` notation too: in `$() struct S;` the word `struct` starts at 1:5. An
  // empty group is no visibility, so that row gets the general list of possible starts, while
  // `$(pub)` commits the parser to `trait`. In the last row the second trait is left over inside
  // the group.
  const Refused refused[] = {
      {"$() struct S;", "expected one of: `unsafe`, `pub`, `trait`, `impl`", "1:5"},
      {"$(pub) struct S;", "expected `trait`", "1:8"},
      {"impl $(S) {}", "expected a trait impl", "0:0"},
      {"$(trait T {} trait U {})", "unexpected token", "1:14"},
  };
  for (const Refused& c : refused) {
    syntax::LexResult in = lex_with_invisible(c.source);
    ParsedItem r = parse_tokens(in.tokens);
    ASSERT_FALSE(r.ok) << c.source;
    EXPECT_EQ(r.error.first_text(), c.message) << c.source;
    EXPECT_EQ(in.map.location(r.error.messages[0].start), c.location) << c.source;
  }
}

// Nesting far beyond the depth limit is an error value or a correct parse,
// never a stack overflow; nesting that real code has parses.
TEST(AnnotatedItem, DeepNesting) {
  const int kDeep = 100000;
  // One source for each of four kinds of nesting: blocks, parenthesised expressions, `Fn(` bounds
  // and generic type arguments.
  const std::string deep[] = {
      "trait T { fn f() " + repeat("{", kDeep) + repeat("}", kDeep) + " }",
      "trait T { const C: u8 = " + repeat("(", kDeep) + "1" + repeat(")", kDeep) + "; }",
      "impl<T: " + repeat("Fn(", kDeep) + repeat(")", kDeep) + "> X for T {}",
      "impl Tr for " + repeat("S<", kDeep) + "u8" + repeat(">", kDeep) + " {}",
  };
  for (const std::string& source : deep) {
    syntax::LexResult lexed = syntax::lex(source);
    // The delimiters balance, so lexing has to succeed at this depth too; otherwise the parser
    // would get nothing to work on.
    ASSERT_FALSE(lexed.error);
    ParsedItem r = parse_tokens(lexed.tokens);
    // Refusal and success both pass, but an accepted item must still print back exactly. A stack
    // overflow would end the test program instead of reaching this line.
    if (r.ok) {
      // Shows only the first 40 characters, as each source runs to more than 200,000.
      EXPECT_TRUE(same_tokens(lexed.tokens, printed(r.item), lexed.map)) << source.substr(0, 40);
    }
  }

  // Here an error isn't tolerated: 40 nested type arguments have to parse.
  syntax::LexResult fine = syntax::lex("impl Tr for " + repeat("S<", 40) + "u8" + repeat(">", 40) + " {}");
  ParsedItem r = parse_tokens(fine.tokens);
  ASSERT_TRUE(r.ok) << failure_text(r, fine.map);
  EXPECT_TRUE(same_tokens(fine.tokens, printed(r.item), fine.map));

  // An item wrapped in many invisible groups is unwrapped without recursion.
  syntax::LexResult item = syntax::lex("trait T {}");
  // kDeep opening tokens, the item's own tokens, then kDeep closing ones, with call-site spans on
  // the wrappers. The item keeps its spans from lexing, so item.map still describes it.
  TokenStream wrapped(kDeep, syntax::make_open(syntax::Delimiter::None, syntax::call_site()));
  wrapped.insert(wrapped.end(), item.tokens.begin(), item.tokens.end());
  wrapped.insert(wrapped.end(), kDeep, syntax::make_close(syntax::Delimiter::None, syntax::call_site()));
  ParsedItem w = parse_tokens(wrapped);
  ASSERT_TRUE(w.ok) << failure_text(w, item.map);
  // Compared with item.tokens and not with wrapped, so all 200,000 wrapper tokens must be gone.
  EXPECT_TRUE(same_tokens(item.tokens, printed(w.item), item.map));
}

}  // namespace
}  // namespace corvane
