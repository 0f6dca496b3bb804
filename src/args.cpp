#include "args.hpp"

namespace corvane {

using syntax::Cursor;
using syntax::Delimiter;
using syntax::Error;
using syntax::Span;
using syntax::Token;
using syntax::TokenKind;

namespace {

bool is_none_group_delimiter(const Token& t) {
  return (t.kind == TokenKind::Open || t.kind == TokenKind::Close) && t.delimiter == Delimiter::None;
}

// The next position at or after `pos` that is not an invisible group's
// delimiter. The level is balanced, so skipping both sides of such groups
// reads their contents in place.
uint32_t skip_invisible(const Cursor& level, uint32_t pos) {
  while (pos < level.end && is_none_group_delimiter(level.buffer->at(pos))) ++pos;
  return pos;
}

}  // namespace

syntax::Opt<Span> parse_send_keyword(const Cursor& level, uint32_t& pos, Error& error) {
  uint32_t at = skip_invisible(level, pos);
  if (at >= level.end) {
    error = Error::at(level.scope, "unexpected end of input, expected `Send`");
    return syntax::none;
  }
  const Token& t = level.buffer->at(at);
  if (!t.is_ident("Send")) {
    error = Error::at(t.span, "expected `Send`");
    return syntax::none;
  }
  pos = at + 1;
  return t.span;
}

syntax::Opt<Args> parse_args(syntax::ParseState& state) {
  const Cursor& level = state.cursor;
  uint32_t pos = skip_invisible(level, level.pos);
  Args args;
  bool trial_ok = true;
  if (pos < level.end && level.buffer->at(pos).is_punct('?')) {
    Error ignored;
    trial_ok = parse_send_keyword(level, ++pos, ignored).has_value();
    args.is_local = true;
  }
  if (trial_ok && skip_invisible(level, pos) >= level.end) {
    state.cursor.pos = level.end;
    return args;
  }
  state.fail(Error::at(syntax::call_site(), kArgsMessage));
  return syntax::none;
}

}  // namespace corvane
