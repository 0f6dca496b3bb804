// Uses of the receiver and of `Self`: detection in signatures and bodies, and
// the `mut` finders for parameter patterns.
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

  void visit_node(syntax::Node& node) override;

 protected:
  bool skips(const syntax::Node& node) const override;

 private:
  void test_path(syntax::Node& node);
  void test_macro_call(syntax::Node& node);
};

// The signature has a receiver or mentions `Self`.
bool has_self_in_sig(syntax::Node& signature);
// The block mentions `Self` (outside nested items).
bool has_self_in_block(syntax::Node& block);

// Records the `mut` of the last `mut` binding met in a pattern (a copy
// carrying that `mut`'s span), without looking below a binding that has one.
class HasMutPat : public syntax::BoundedWalker {
 public:
  syntax::Opt<syntax::Token> mut_token;

  void visit_node(syntax::Node& node) override;
};

syntax::Opt<syntax::Token> mut_pat(syntax::Node& pattern);

// The pattern binds by `ref mut` something of the value it matches (not a
// place behind a reference pattern `&mut p`, which needs no mutable value).
bool binds_by_ref_mut(syntax::Node& pattern);

}  // namespace corvane
