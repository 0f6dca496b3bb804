// Uses of the receiver and of `Self`: detection in signatures and bodies,
// renaming `self` to `__self` inside a body that moves into a future, and the
// `mut` finder for parameter patterns.
#pragma once

#include "../syntax/opt.hpp"
#include "syntax/bounded_walker.hpp"
#include "syntax/token.hpp"

namespace corvane {

// The identifier `fn` occurs in the stream at any depth (`r#fn` does not
// count): such a macro invocation could define a function, whose `self` and
// `Self` are its own.
bool contains_fn(const syntax::TokenStream& tokens);
// The identifier `Self` occurs in the stream at any depth.
bool has_self_in_token_stream(const syntax::TokenStream& tokens);

// Finds a receiver or a use of `Self`: a first path segment `Self` of a path
// expression, path pattern or type path, or `Self` among the tokens of a
// macro invocation without `fn`. Nested items, raw token runs and attribute
// arguments are not looked into. `found` only ever turns on.
class HasSelf : public syntax::BoundedWalker {
 public:
  bool found = false;

  void visit_SelfParam(syntax::Node& node) override;
  void visit_ExprPath(syntax::Node& node) override;
  void visit_PatPath(syntax::Node& node) override;
  void visit_TypePath(syntax::Node& node) override;
  void visit_MacroCall(syntax::Node& node) override;
  // An attribute's arguments are the attribute's business, whatever their form.
  void visit_AttrArgs(syntax::Node&) override {}

 protected:
  bool skips(const syntax::Node& node) const override;

 private:
  void test_path(syntax::Node& node);
};

// The signature has a receiver or mentions `Self`.
bool has_self_in_sig(syntax::Node& signature);
// The block mentions `Self` (outside nested items).
bool has_self_in_block(syntax::Node& block);

// `self` becomes `__self` with the same span; anything else is left alone.
bool prepend_underscore_to_self(syntax::Token& ident);

// Renames the receiver in a method body: a one-segment path `self` and the
// word `self` among the tokens of a macro invocation become `__self`.
// Nested items stay as written (a `macro_rules!` or `select!` item aside,
// whose tokens are rewritten), and so does every macro invocation whose
// tokens contain `fn`. `Self` is never touched.
class ReplaceSelf : public syntax::BoundedWalker {
 public:
  void visit_MacroItem(syntax::Node& node) override;
  void visit_Path(syntax::Node& node) override;
  void visit_token(syntax::Token& token) override;
  void visit_MacroCall(syntax::Node& node) override;

  // Renames `self` at any depth of the stream. When something was renamed,
  // every group directly in a stream that holds a renamed word gets its
  // overall span on both delimiters (as a rebuilt group would); otherwise the
  // stream is left exactly as it was. Returns whether anything was renamed.
  static bool visit_token_stream(syntax::TokenStream& tokens);
  // The same, where the stream is the arguments of a formatting macro
  // (`format!`, `println!`, `write!`, `panic!`, `assert!`, logging macros):
  // its string literals' `{self}` and `{self:…}` placeholders name the
  // receiver too and become `{__self}`, `{__self:…}`. So do those of such a
  // macro invoked inside the stream.
  static bool visit_token_stream(syntax::TokenStream& tokens, bool format_args);

 protected:
  bool skips(const syntax::Node& node) const override;
};

// Records the `mut` of the last `mut` binding met in a pattern (a copy
// carrying that `mut`'s span), without looking below a binding that has one.
class HasMutPat : public syntax::BoundedWalker {
 public:
  syntax::Opt<syntax::Token> mut_token;

  void visit_PatIdent(syntax::Node& node) override;
  void visit_PatField(syntax::Node& node) override;
};

syntax::Opt<syntax::Token> mut_pat(syntax::Node& pattern);

}  // namespace corvane
