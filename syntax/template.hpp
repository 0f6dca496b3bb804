// Fixed Rust text read into tokens: the code the macro writes around what
// the user wrote. Such text is ASCII identifiers and keywords, a few puncts
// (`:` `-` `>` `<` `=` `+` `;` `&`) and groups, so templates have a reader of their
// own rather than the source lexer (syntax/lexer/), which the macro does not
// otherwise need; it gives the tokens the lexer would. Text it cannot read is
// a fault of the code that wrote it; it comes back as an Error value, never
// as an exception.
#pragma once

#include <string_view>

#include "error.hpp"
#include "opt.hpp"
#include "token.hpp"

namespace syntax {

// A template's text read once. The code that expands the same template for
// every method keeps it in a function-local `static const`, which is read
// the first time it is reached (once, even with several threads) and then
// only copied.
class Template {
 public:
  Template() = default;
  explicit Template(std::string_view text);

  // The tokens, each carrying the call site; empty after an error.
  const TokenStream& tokens() const { return tokens_; }
  // Whether every token's text lies inside it: a copy of the tokens is then
  // their bytes.
  bool texts_inline() const { return texts_inline_; }
  const Opt<Error>& error() const { return error_; }

 private:
  TokenStream tokens_;
  Opt<Error> error_;
  bool texts_inline_ = true;
};

}  // namespace syntax
