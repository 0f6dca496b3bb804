/*
 * Checks the scans that look for `Self` or a receiver in signatures, blocks and raw tokens, and
 * those that look for `mut` and `ref mut` bindings in patterns. Each test walks a table of Rust
 * snippets, parses or lexes one through corvane_test, runs the scan on the result and compares the
 * answer. A snippet that does not parse is reported by the parse helper itself, so a row expecting
 * false does not pass silently on bad input.
 */
#include "receiver.hpp"

#include "test_support.hpp"

namespace corvane {
namespace {

using corvane_test::Parsed;
using syntax::Node;
using syntax::Token;
using syntax::TokenStream;

// A signature without a body is valid as a trait member, hence the wrapper and the added `;`. `s`
// points into `p.node`, so `p` has to stay alive until the scan is done.
bool sig_has_self(const std::string& sig) {
  Parsed p = corvane_test::parse_item("trait X { " + sig + "; }");
  Node* s = corvane_test::first_signature(p.node);
  return s != nullptr && has_self_in_sig(*s);
}

bool block_has_self(const std::string& block) {
  Parsed p = corvane_test::parse_block(block);
  return has_self_in_block(p.node);
}

// A bound's trait path is skipped but its generic arguments are searched: `T: Self` gives false
// and `T: Into<Self>` gives true. Macro arguments are searched as plain tokens, where a `fn` turns
// the answer to false, as the last two rows show.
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

// Lowercase `self` does not count in a block: the row with `self.count` and `self::helper()`
// expects false, whereas a `&self` receiver in a signature expects true. The `$(Self)` row puts
// the word inside a group without delimiters, which the search must enter.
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

// The row `a [ ( { fn } ) ] Self` expects true from both scans. So has_self_in_token_stream does
// not stop at `fn` by itself, and the rule that `fn` hides a macro's `Self` is applied outside it.
// Words match whole and by case, so `Fn` and `SELF` find nothing.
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

// ---- HasMutPat ---------------------------------------------------------------

TEST(HasMutPat, FindsTheLastMutBinding) {
  // Last does not simply mean furthest right. In `mut a @ (mut b, _)` the inner `mut` stands at
  // column 10, but the expected place is 1:1, because a binding takes precedence over those in its
  // own subpattern. The `mut` of `ref mut x` counts too, at column 5.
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
    // The place alone does not show which token was kept, so its text is checked as well. `!mut
    // ||` keeps the check from reading an empty result.
    EXPECT_TRUE(!mut || mut->is_ident("mut"));
  }
}

// Here `ref` and `mut` must stand together on one binding: `(mut a, ref b, ..)` has both words and
// still gives false, while mut_pat accepts a plain `mut`. Field patterns, slices and the
// subpattern after `@` are searched too.
TEST(HasMutPat, FindsRefMutBindingsOfTheMatchedValue) {
  const struct {
    const char* pattern;
    bool by_ref_mut;
  } cases[] = {
      {"(ref mut a, _)", true},
      {"S { ref mut a, .. }", true},
      {"S { x: [_, ref mut a], .. }", true},
      {"x @ (ref mut a, b)", true},
      {"(mut a, ref b, ..)", false},
      {"S { mut a, ref b }", false},
      // Behind a reference pattern the place is the referenced one.
      {"(&mut ref mut a, _)", false},
      {"(_, ..)", false},
  };
  for (const auto& c : cases) {
    Parsed p = corvane_test::parse_pat(c.pattern);
    EXPECT_EQ(binds_by_ref_mut(p.node), c.by_ref_mut) << c.pattern;
  }
}

}  // namespace
}  // namespace corvane
