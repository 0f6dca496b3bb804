/*
 * Makes single tokens with every field set, and finds where a group ends by counting nested
 * delimiters in the flat stream.
 */
#include "token.hpp"

namespace syntax {

// Each token is made whole, every field given, rather than made empty and
// then changed field by field.
Token make_ident(std::string_view text, Span span) {
  return Token{TokenKind::Ident, Delimiter::None, Spacing::Alone, span, Span{}, Text(text)};
}

Token make_punct(char c, Spacing spacing, Span span) {
  return Token{TokenKind::Punct, Delimiter::None, spacing, span, Span{}, Text(std::string_view(&c, 1))};
}

Token make_literal(std::string_view text, Span span) {
  return Token{TokenKind::Literal, Delimiter::None, Spacing::Alone, span, Span{}, Text(text)};
}

Token make_open(Delimiter d, Span span) { return Token{TokenKind::Open, d, Spacing::Alone, span, span, Text()}; }

Token make_close(Delimiter d, Span span) { return Token{TokenKind::Close, d, Spacing::Alone, span, span, Text()}; }

void append_path_sep(TokenStream& out, Span span) {
  out.push_back(make_punct(':', Spacing::Joint, span));
  out.push_back(make_punct(':', Spacing::Alone, span));
}

size_t matching_close(const TokenStream& s, size_t open) {
  size_t depth = 0;
  for (size_t i = open; i < s.size(); ++i) {
    if (s[i].kind == TokenKind::Open) {
      ++depth;
    } else if (s[i].kind == TokenKind::Close) {
      // The Open at `open` is counted too: for `( [ ] )` from index 0 the depth goes 1, 2, 1, 0,
      // and 3 is returned.
      if (--depth == 0) return i;
    }
  }
  // A group left unclosed gives the stream's size, which is no token's index.
  return s.size();
}

}  // namespace syntax
