#include "cursor.hpp"

namespace syntax {

TokenBuffer::TokenBuffer(TokenStream tokens) : tokens_(std::move(tokens)), partner_(tokens_.size(), 0) {
  Vec<uint32_t> open;
  for (uint32_t i = 0; i < tokens_.size(); ++i) {
    if (tokens_[i].kind == TokenKind::Open) {
      open.push_back(i);
    } else if (tokens_[i].kind == TokenKind::Close && !open.empty()) {
      partner_[open.back()] = i;
      partner_[i] = open.back();
      open.pop_back();
    }
  }
}

const Token* Cursor::peek(unsigned n) const {
  uint32_t i = pos;
  for (; n > 0 && i < end; --n) {
    i = buffer->at(i).kind == TokenKind::Open ? buffer->partner(i) + 1 : i + 1;
  }
  return i < end ? &buffer->at(i) : nullptr;
}

Cursor Cursor::next() const {
  Cursor c = *this;
  if (c.pos < c.end) c.pos = token().kind == TokenKind::Open ? buffer->partner(pos) + 1 : pos + 1;
  return c;
}

Cursor Cursor::inside() const {
  uint32_t close = buffer->partner(pos);
  return Cursor{buffer, pos + 1, close, buffer->at(close).span};
}

Span Cursor::span() const { return at_end() ? scope : token().span; }

namespace {

// The first token of `t`, looking through invisible groups; null when an
// invisible group holds nothing.
const Token* visible(const TokenBuffer& b, const Token* t) {
  while (t != nullptr && t->kind == TokenKind::Open && t->delimiter == Delimiter::None) {
    uint32_t i = static_cast<uint32_t>(t - b.tokens().data()) + 1;
    t = b.at(i).kind == TokenKind::Close ? nullptr : &b.at(i);
  }
  return t;
}

}  // namespace

bool Cursor::peek_ident(unsigned n) const {
  const Token* t = visible(*buffer, peek(n));
  return t != nullptr && t->kind == TokenKind::Ident;
}

bool Cursor::peek_keyword(std::string_view word, unsigned n) const {
  const Token* t = visible(*buffer, peek(n));
  return t != nullptr && t->kind == TokenKind::Ident && t->text == word;
}

bool Cursor::peek_lifetime() const {
  const Token* t = peek(0);
  const Token* name = peek(1);
  return t != nullptr && t->is_punct('\'') && name != nullptr && name->kind == TokenKind::Ident;
}

bool Cursor::peek_punct(std::string_view op) const {
  if (op.empty() || pos + op.size() > end) return false;
  for (size_t k = 0; k < op.size(); ++k) {
    const Token& t = buffer->at(pos + static_cast<uint32_t>(k));
    if (!t.is_punct(op[k])) return false;
    if (k + 1 < op.size() && t.spacing != Spacing::Joint) return false;
  }
  return true;
}

bool Cursor::peek_group(Delimiter d) const { return !at_end() && token().is_open(d); }

bool Cursor::peek_literal() const {
  const Token* t = visible(*buffer, peek(0));
  return t != nullptr && t->kind == TokenKind::Literal;
}

Error error_at(const Cursor& at, std::string_view text) {
  if (at.at_end()) return Error::at(at.scope, "unexpected end of input, " + std::string(text));
  return Error::at(at.span(), std::string(text));
}

bool Lookahead::peek_keyword(std::string_view word) {
  return check(at_.peek_keyword(word), "`" + std::string(word) + "`");
}

bool Lookahead::peek_punct(std::string_view op) { return check(at_.peek_punct(op), "`" + std::string(op) + "`"); }

bool Lookahead::check(bool matched, std::string_view display) {
  if (!matched) expected_.emplace_back(display);
  return matched;
}

Error Lookahead::error() const {
  std::string text;
  if (expected_.empty()) {
    return error_at(at_, "unexpected token");
  } else if (expected_.size() == 1) {
    text = "expected " + expected_[0];
  } else if (expected_.size() == 2) {
    text = "expected " + expected_[0] + " or " + expected_[1];
  } else {
    text = "expected one of: ";
    for (size_t i = 0; i < expected_.size(); ++i) {
      if (i > 0) text += ", ";
      text += expected_[i];
    }
  }
  return error_at(at_, text);
}

Cursor ParseState::enter_group() {
  Cursor outer = cursor.next();
  cursor = cursor.inside();
  return outer;
}

void ParseState::leave_group(Cursor outer) {
  if (!cursor.at_end() && !leftover_) {
    leftover_ = Leftover{cursor.span(), cursor.buffer->at(cursor.end).delimiter};
  }
  cursor = outer;
}

ParseState ParseState::fork() const {
  ParseState copy(cursor);
  copy.depth = depth;
  return copy;
}

namespace {

const char* leftover_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return "unexpected token, expected `)`";
    case Delimiter::Brace: return "unexpected token, expected `}`";
    case Delimiter::Bracket: return "unexpected token, expected `]`";
    case Delimiter::None: return "unexpected token";
  }
  return "unexpected token";
}

// The span of the first token left at this level, looking into invisible
// groups (an empty one counts as nothing). The buffer is flat, so the walk
// needs no recursion however deeply such groups nest.
bool first_remaining(Cursor c, Span& found) {
  for (uint32_t i = c.pos; i < c.end; ++i) {
    const Token& t = c.buffer->at(i);
    bool invisible = t.delimiter == Delimiter::None && (t.kind == TokenKind::Open || t.kind == TokenKind::Close);
    if (invisible) continue;
    found = t.span;
    return true;
  }
  return false;
}

}  // namespace

Error leftover_error(const Leftover& left) { return Error::at(left.span, leftover_text(left.delimiter)); }

bool finish_complete_parse(ParseState& state) {
  if (state.failed()) return false;
  if (const auto& left = state.leftover()) {
    state.fail(leftover_error(*left));
    return false;
  }
  Span rest;
  if (first_remaining(state.cursor, rest)) {
    state.fail(Error::at(rest, "unexpected token"));
    return false;
  }
  return true;
}

}  // namespace syntax
