// Helpers shared by the C++ tests: Rust text in, tokens out, with a way to
// write invisible groups, which have no source form: `$( … )` lexes as a
// group without delimiters holding the tokens between the parentheses.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "syntax/lexer.hpp"

namespace corvane_test {

inline syntax::LexResult lex_with_invisible(std::string_view source) {
  syntax::LexResult r = syntax::lex(source);
  EXPECT_FALSE(r.error.has_value()) << "lexing failed: " << source;
  syntax::TokenStream out;
  std::vector<size_t> invisible_closes;  // indices (in r.tokens) of the Close tokens to turn invisible
  for (size_t i = 0; i < r.tokens.size(); ++i) {
    syntax::Token t = r.tokens[i];
    if (t.is_punct('$') && i + 1 < r.tokens.size() && r.tokens[i + 1].is_open(syntax::Delimiter::Parenthesis)) {
      invisible_closes.push_back(syntax::matching_close(r.tokens, i + 1));
      syntax::Token open = r.tokens[++i];
      open.delimiter = syntax::Delimiter::None;
      out.push_back(open);
      continue;
    }
    if (!invisible_closes.empty() && invisible_closes.back() == i) {
      invisible_closes.pop_back();
      t.delimiter = syntax::Delimiter::None;
    }
    out.push_back(t);
  }
  r.tokens = std::move(out);
  return r;
}

}  // namespace corvane_test
