#include "receiver.hpp"

#include "test_support.hpp"

namespace corvane {
namespace {

using corvane_test::Parsed;
using syntax::Node;
using syntax::Token;
using syntax::TokenStream;

bool sig_has_self(const std::string& sig) {
  Parsed p = corvane_test::parse_item("trait X { " + sig + "; }");
  Node* s = corvane_test::first_signature(p.node);
  return s != nullptr && has_self_in_sig(*s);
}

bool block_has_self(const std::string& block) {
  Parsed p = corvane_test::parse_block(block);
  return has_self_in_block(p.node);
}

TEST(HasSelf, Signatures) {
  const struct {
    const char* sig;
    bool has_self;
  } cases[] = {
      // Any receiver counts, whether or not `Self` is written.
      {"fn f(&self)", true},
      {"fn f(&mut self)", true},
      {"fn f(mut self)", true},
      {"fn f(self: Box<Self>)", true},
      {"fn f(self: Pin<&mut Self>)", true},
      {"fn f() -> Self", true},
      {"fn f<T: Into<Self>>(t: T)", true},
      {"fn f<T = Self>()", true},
      {"fn f() where Self: Sized", true},
      {"fn f(x: <Self as Tr>::Out)", true},
      {"fn f(x: &[Self::Item])", true},
      {"fn f(x: impl Fn(Self))", true},
      {"fn f(x: u8) -> u8", false},
      // Not a use of the type: a module path, a trait path, a macro path,
      // a raw identifier.
      {"fn f(x: self::X) -> Vec<crate::Y>", false},
      {"fn f<T: Self>()", false},
      {"fn f(x: Self!())", false},
      {"fn f(x: r#Self)", false},
      {"fn f(x: [u8; Self::N])", true},
      {"fn f(x: m!(Self))", true},
      {"fn f(x: m!(fn Self))", false},
  };
  for (const auto& c : cases) EXPECT_EQ(sig_has_self(c.sig), c.has_self) << c.sig;
}

TEST(HasSelf, Blocks) {
  const struct {
    const char* block;
    bool has_self;
  } cases[] = {
      {"{ Self::make().await }", true},
      {"{ let v: Vec<Self> = Vec::new(); }", true},
      {"{ <Self as Default>::default() }", true},
      {"{ match v { Self::A => {} _ => {} } }", true},
      {"{ Self(1, 2) }", true},
      {"{ let f = |x: Self| async move { x }; }", true},
      {"{ x as Self }", true},
      {"{ f::<Self>() }", true},
      // The path of a struct literal or pattern, of a tuple-struct pattern:
      // not counted, though their generic arguments are.
      {"{ Self { x: 1 } }", false},
      {"{ if let Self(a) = make() {} }", false},
      {"{ let Self { a, .. } = v; }", false},
      {"{ S::<Self> { x: 1 } }", true},
      // Nested items keep their own `Self`.
      {"{ fn inner() -> Self { Self::new() } }", false},
      {"{ impl Other { fn new() -> Self { todo!() } } }", false},
      {"{ struct W(Box<Self>); }", false},
      {"{ macro_rules! m { () => { Self } } }", false},
      // Macro tokens: words, not literals; `fn` anywhere hides the whole invocation.
      {"{ println!(\"{}\", Self::NAME) }", true},
      {"{ println!(\"Self\") }", false},
      {"{ my_macro!(fn g() {} Self::NAME) }", false},
      {"{ my_macro!([fn] Self::NAME) }", false},
      {"{ my_macro!(r#fn Self) }", true},
      {"{ my_macro!(fn_ptr, $(Self)); }", true},
      {"{ self.count += 1; self::helper(); }", false},
      // Attribute arguments kept raw are not looked at.
      {"{ #[cfg(Self)] let x = 1; }", false},
  };
  for (const auto& c : cases) EXPECT_EQ(block_has_self(c.block), c.has_self) << c.block;
}

TEST(TokenScans, FindWordsAtAnyDepthButNotInLiteralsOrRawIdentifiers) {
  const struct {
    const char* tokens;
    bool has_fn;
    bool has_self;
  } cases[] = {
      {"fn g() {}", true, false},
      {"a [ ( { fn } ) ] Self", true, true},
      {"$(x $(fn Self))", true, true},
      {"r#fn r#Self", false, false},
      {"\"fn\" Fn self SELF", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    TokenStream t = corvane_test::lex_with_invisible(c.tokens).tokens;
    EXPECT_EQ(contains_fn(t), c.has_fn) << c.tokens;
    EXPECT_EQ(has_self_in_token_stream(t), c.has_self) << c.tokens;
  }
}

// ---- ReplaceSelf -------------------------------------------------------------

std::string replaced(const std::string& block) {
  Parsed p = corvane_test::parse_block(block);
  ReplaceSelf walker;
  walker.visit(p.node);
  return p.text();
}

TEST(ReplaceSelf, RenamesTheReceiverWhereTheBodyUsesIt) {
  const struct {
    const char* block;
    const char* rewritten;  // spaced; "" when unchanged
  } cases[] = {
      {"{ self.count += 1; let f = move || self.name.len(); f() }",
       "{ __self . count + = 1 ; let f = move | | __self . name . len ( ) ; f ( ) }"},
      {"{ g(&mut self, self); self.f::<T>(); }", "{ g ( & mut __self , __self ) ; __self . f :: < T > ( ) ; }"},
      {"{ async move { self.x }.await }", "{ async move { __self . x } . await }"},
      {"{ match self { S { a } if self.ok() => a } }", "{ match __self { S { a } if __self . ok ( ) => a } }"},
      {"{ let v: [u8; self.n] = x; }", "{ let v : [ u8 ; __self . n ] = x ; }"},
      // Types, multi-segment paths and literals stay.
      {"{ Self::new(); Self { a: 1 }; <Self as Tr>::X; self::inner(); m!(\"{self}\") }", ""},
      // A formatting macro's placeholders name the receiver (`{{` escapes).
      {"{ format!(\"{self} {self:?} {{self}} {selfish} {}\", self.x) }",
       "{ format ! ( \"{__self} {__self:?} {{self}} {selfish} {}\" , __self . x ) }"},
      {"{ m!(std::println!(r#\"{self:>4}\"#), \"{self}\") }", "{ m ! ( std :: println ! ( r#\"{__self:>4}\"# ) , \"{self}\" ) }"},
      {"{ log::info!(b\"{self}\"); }", ""},
      // Nested items keep their own receivers.
      {"{ fn inner(&self) { self.x } impl A { fn f(self) -> Self { self } } }", ""},
      {"{ struct S { f: [u8; self.n] } trait T { fn f(&self) { self.g() } } }", ""},
      // Macro tokens: rewritten unless `fn` occurs among them.
      {"{ m!(self.x); }", "{ m ! ( __self . x ) ; }"},
      {"{ m!{ fn g() {} self.x } }", ""},
      {"{ m!((fn), self) }", ""},
      {"{ m!(fn_ptr, self) }", "{ m ! ( fn_ptr , __self ) }"},
      {"{ m!(Self, [self], r#self) }", "{ m ! ( Self , [ __self ] , r#self ) }"},
      {"{ macro_rules! m { () => { self.x } } }", "{ macro_rules ! m { ( ) => { __self . x } } }"},
      {"{ macro_rules! m { () => { fn f(&self) {} } } }", ""},
      // An attribute's raw arguments are not code.
      {"{ #[cfg(self)] let a = self; }", "{ # [ cfg ( self ) ] let a = __self ; }"},
  };
  for (const auto& c : cases) {
    std::string unchanged = corvane_test::glued(corvane_test::lex_with_invisible(c.block).tokens);
    EXPECT_EQ(replaced(c.block), *c.rewritten ? c.rewritten : unchanged) << c.block;
  }
}

TEST(ReplaceSelf, RenamedWordsKeepTheirSpanAndRebuiltGroupsTakeTheirOverallSpan) {
  Parsed p = corvane_test::parse_block("{ m!(a (self) [b (c)] {d}) }");
  TokenStream before = syntax::print(p.node);
  ReplaceSelf walker;
  walker.visit(p.node);
  TokenStream after = syntax::print(p.node);
  ASSERT_EQ(after.size(), before.size());
  std::vector<std::string> changed;
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i].span == before[i].span && after[i].text == before[i].text) continue;
    changed.push_back(after[i].text + "@" + p.lexed.map.range_text(after[i].span));
  }
  // `self` keeps its own span; the groups directly in the rewritten stream
  // (`(self)`, `[b (c)]`, `{d}`) carry their overall span on both
  // delimiters, while `(c)`, inside a stream without `self`, and the
  // invocation's own parentheses keep theirs.
  EXPECT_EQ(changed, (std::vector<std::string>{"@1:8-1:14", "__self@1:9-1:13", "@1:8-1:14", "@1:15-1:22",
                                               "@1:15-1:22", "@1:23-1:26", "@1:23-1:26"}));
}

TEST(ReplaceSelf, StreamWithoutSelfStaysExactly) {
  TokenStream t = syntax::lex("a (b [Self] r#self) {\"self\"}").tokens;
  TokenStream copy = t;
  EXPECT_FALSE(ReplaceSelf::visit_token_stream(t));
  ASSERT_EQ(t.size(), copy.size());
  for (size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].text, copy[i].text);
    EXPECT_EQ(t[i].span, copy[i].span);
  }
  Token other = syntax::make_ident("Self", syntax::Span{3, 3, false});
  EXPECT_FALSE(prepend_underscore_to_self(other));
  Token self = syntax::make_ident("self", syntax::Span{3, 3, false});
  EXPECT_TRUE(prepend_underscore_to_self(self));
  EXPECT_EQ(self.text, "__self");
  EXPECT_EQ(self.span, (syntax::Span{3, 3, false}));
}

// ---- HasMutPat ---------------------------------------------------------------

TEST(HasMutPat, FindsTheLastMutBinding) {
  const struct {
    const char* pattern;
    const char* mut_at;  // line:column of the recorded `mut`, "" for none
  } cases[] = {
      {"x", ""},
      {"mut x", "1:1"},
      {"ref mut x", "1:5"},
      {"(a, mut b, mut c)", "1:12"},
      {"mut a @ (mut b, _)", "1:1"},
      {"a @ Some(mut b)", "1:10"},
      {"S { a, mut b, c: mut d, .. }", "1:18"},
      {"S { x: [mut a, ..], y: &(b | mut c) }", "1:30"},
      {"Some(mut a) | None", "1:6"},
      {"(_, ..)", ""},
  };
  for (const auto& c : cases) {
    Parsed p = corvane_test::parse_pat(c.pattern);
    syntax::Opt<Token> mut = mut_pat(p.node);
    EXPECT_EQ(mut ? p.at(mut->span) : "", c.mut_at) << c.pattern;
    EXPECT_TRUE(!mut || mut->is_ident("mut"));
  }
}

}  // namespace
}  // namespace corvane
