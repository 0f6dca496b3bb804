// Token-for-token, span-for-span comparison of streams, for round-trip tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lexer.hpp"
#include "token.hpp"

namespace corvane_test {

inline std::string describe(const syntax::Token& t, const syntax::SourceMap& map) {
  std::string kind = t.is_open() ? "open" : t.is_close() ? "close" : "";
  return kind + "`" + t.text + "`@" + map.location(t.span) +
         (t.spacing == syntax::Spacing::Joint ? " joint" : "");
}

// Every field of every token equal: kind, delimiter, spacing, text, spans.
inline testing::AssertionResult same_tokens(const syntax::TokenStream& want, const syntax::TokenStream& got,
                                            const syntax::SourceMap& map) {
  if (want.size() != got.size())
    return testing::AssertionFailure() << want.size() << " tokens expected, got " << got.size() << ": "
                                       << syntax::to_text(got);
  for (size_t i = 0; i < want.size(); ++i) {
    const syntax::Token& a = want[i];
    const syntax::Token& b = got[i];
    if (a.kind != b.kind || a.delimiter != b.delimiter || a.spacing != b.spacing || a.text != b.text ||
        !(a.span == b.span) || !(a.group_span == b.group_span))
      return testing::AssertionFailure() << "token " << i << ": expected " << describe(a, map) << ", got "
                                         << describe(b, map);
  }
  return testing::AssertionSuccess();
}

// Token text of Rust source, spaced as to_text spaces it.
inline std::string text_of(std::string_view source) { return syntax::to_text(syntax::lex(source).tokens); }

}  // namespace corvane_test
