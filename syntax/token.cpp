#include "token.hpp"

namespace syntax {

Token make_ident(std::string_view text, Span span) {
  Token t;
  t.kind = TokenKind::Ident;
  t.span = span;
  t.text = text;
  return t;
}

Token make_punct(char c, Spacing spacing, Span span) {
  Token t;
  t.kind = TokenKind::Punct;
  t.spacing = spacing;
  t.span = span;
  t.text = std::string_view(&c, 1);
  return t;
}

Token make_literal(std::string_view text, Span span) {
  Token t;
  t.kind = TokenKind::Literal;
  t.span = span;
  t.text = text;
  return t;
}

Token make_open(Delimiter d, Span span) {
  Token t;
  t.kind = TokenKind::Open;
  t.delimiter = d;
  t.span = span;
  t.group_span = span;
  return t;
}

Token make_close(Delimiter d, Span span) {
  Token t;
  t.kind = TokenKind::Close;
  t.delimiter = d;
  t.span = span;
  t.group_span = span;
  return t;
}

void append_lifetime(TokenStream& out, std::string_view name, Span span) {
  out.push_back(make_punct('\'', Spacing::Joint, span));
  out.push_back(make_ident(name, span));
}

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
      if (--depth == 0) return i;
    }
  }
  return s.size();
}

namespace {

const char* open_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return "(";
    case Delimiter::Brace: return "{";
    case Delimiter::Bracket: return "[";
    case Delimiter::None: return "";
  }
  return "";
}

const char* close_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return ")";
    case Delimiter::Brace: return "}";
    case Delimiter::Bracket: return "]";
    case Delimiter::None: return "";
  }
  return "";
}

}  // namespace

std::string to_text(const TokenStream& s) {
  std::string out;
  bool glue = true;  // no space before the next token
  for (const Token& t : s) {
    if (t.kind == TokenKind::Open && t.delimiter == Delimiter::None) continue;
    if (t.kind == TokenKind::Close && t.delimiter == Delimiter::None) continue;
    if (!glue) out += ' ';
    switch (t.kind) {
      case TokenKind::Open: out += open_text(t.delimiter); break;
      case TokenKind::Close: out += close_text(t.delimiter); break;
      default: out += t.text; break;
    }
    glue = (t.kind == TokenKind::Punct && (t.spacing == Spacing::Joint || t.text == "'"));
  }
  return out;
}

}  // namespace syntax
