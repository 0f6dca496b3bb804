// Quasi-quotation, for the tests and tools: token streams built from Rust
// text with named holes. The macro builds its code from templates and tokens
// directly (syntax/template.hpp), so this is not part of its build.
//
// A template is Rust source text. Inside it
//   #name          is replaced by the value bound to `name` (tokens, one
//                  token, or a node's printed tokens);
//   #( … )*        repeats its contents once per element of the list holes
//   #( … ),*       it mentions (all of the same length), with an optional
//                  one-token separator (here `,`) between the repetitions;
//   ##             is a literal `#` (needed only before an identifier or a
//                  parenthesis; `#[…]` and `#!` are plain tokens).
// The template's own tokens, group spans included, carry the quote's span
// (the call site unless another is chosen); interpolated tokens keep theirs.
// Values are pasted as they are: wrap an interpolated expression in
// parentheses in the template where precedence could change its meaning.
//
// A template that does not lex or a hole without value is a fault of the code
// that built the quote; it comes back as an Error value, never as an
// exception.
#pragma once

#include <string>
#include <string_view>

#include "cst.hpp"
#include "error.hpp"
#include "opt.hpp"
#include "token.hpp"
#include "vec.hpp"

namespace syntax {

template <class Out>
class QuoteExpander;

class Quote {
 public:
  // The template is lexed for this quote alone.
  explicit Quote(std::string_view tmpl, Span span = call_site());
  // A quote is built and expanded where it is made; a copy would copy every
  // hole's tokens.
  Quote(const Quote&) = delete;
  Quote& operator=(const Quote&) = delete;

  // A hole's name is kept as a view: the text that names it (a literal)
  // outlives the quote.
  Quote& with(std::string_view name, TokenStream tokens);
  Quote& with(std::string_view name, const Token& token);
  Quote& with(std::string_view name, const Node& node);
  // An identifier made from text, carrying `span`.
  Quote& with_ident(std::string_view name, std::string_view text, Span span);
  // List holes, for repetitions.
  Quote& with_list(std::string_view name, Vec<TokenStream> items);
  Quote& with_list(std::string_view name, const Vec<Node>& nodes);

  // The expanded tokens.
  Opt<Error> tokens(TokenStream& out) const;
  // The expanded tokens after those `out` holds, or after the node's
  // children; after an error, `out` or the node is as it was.
  Opt<Error> append_to(TokenStream& out) const;
  Opt<Error> append_to(Node& node) const;

 private:
  struct Hole {
    std::string_view name;
    bool is_list = false;
    TokenStream tokens;
    Vec<TokenStream> items;
  };

  template <class Out>
  friend class QuoteExpander;
  Hole& bind(std::string_view name);
  template <class Out>
  Opt<Error> expand_into(Out& out) const;

  // The template's tokens, empty when it does not lex.
  TokenStream template_;
  Opt<Error> lex_error_;
  Span span_;
  Vec<Hole> holes_;
};

}  // namespace syntax
