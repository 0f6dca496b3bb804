/*
 * Moves tokens from the cursor into nodes and steps into and out of groups, the primitives the
 * grammar rules are built on. The eat functions test first and leave cursor and node untouched on
 * a mismatch; their expect counterparts also record an error. enter and leave form a pair: the
 * cursor enter returns must go back to leave, which ends the group and appends its closing token.
 * parse_file runs a parser over a buffer and hands back the tree or the recorded error.
 */
#include "parser.hpp"
#include "parser_decl.hpp"

namespace syntax {

void Parser::bump(Node& into) {
  Cursor& c = cursor();
  if (c.at_end()) return;
  if (c.token().kind == TokenKind::Open) {
    uint32_t close = c.buffer->partner(c.pos);
    into.children.reserve(into.children.size() + (close + 1 - c.pos));
    for (uint32_t i = c.pos; i <= close; ++i) into.push(c.buffer->at(i));
    c.pos = close + 1;
  } else {
    into.push(c.token());
    ++c.pos;
  }
}

void Parser::bump_rest(Node& into) {
  while (!cursor().at_end()) bump(into);
}

bool Parser::eat_keyword(Node& into, Word word) {
  if (cursor().word() != word) return false;
  bump(into);
  return true;
}

bool Parser::eat_punct(Node& into, std::string_view op) {
  if (!cursor().peek_punct(op)) return false;
  for (size_t i = 0; i < op.size(); ++i) bump(into);
  return true;
}

bool Parser::expect_keyword(Node& into, Word word) {
  if (eat_keyword(into, word)) return true;
  state.fail_expected(Text::joined({"`", word.text(), "`"}));
  return false;
}

bool Parser::expect_punct(Node& into, std::string_view op) {
  if (eat_punct(into, op)) return true;
  state.fail_expected(Text::joined({"`", op, "`"}));
  return false;
}

bool Parser::expect_ident(Node& into) {
  if (decl::peek_name(*this, 0)) {
    bump(into);
    return true;
  }
  state.fail_expected("identifier");
  return false;
}

Cursor Parser::enter(Node& into) {
  into.push(cursor().token());
  return state.enter_group();
}

void Parser::leave(Node& into, Cursor outer) {
  Cursor& c = cursor();
  // After a failure the tree is thrown away: copying what is left of every
  // enclosing group would cost time quadratic in the nesting.
  if (!c.at_end() && !failed()) {
    Node rest(NodeKind::TokenTree);
    Cursor left = c;
    bump_rest(rest);
    c = left;  // leave_group must see the unread tokens to record them
    into.push(std::move(rest));
  }
  // Read before leave_group, because `c` refers to the live cursor and its `end` then belongs to
  // the outer level.
  uint32_t close = c.end;
  state.leave_group(outer);
  into.push(c.buffer->at(close));
}

bool Parser::expect_group(Delimiter d, std::string_view display) {
  if (cursor().peek_group(d)) return true;
  state.fail_expected(display);
  return false;
}

uint32_t Parser::list_room() const {
  const Cursor& c = cursor();
  if (c.buffer->partner(c.pos) == c.pos + 1) return 2;
  // For `(a, b)` this is 2 + 2 * 1 + 1 = 5: two delimiters, two items, one comma. A trailing comma
  // leaves one slot unused.
  return 2 + 2 * c.buffer->count_in_group(c.pos, ',') + 1;
}

bool parse_file(const TokenBuffer& tokens, Node& out, Error& error, Edition edition, int extra_depth) {
  Parser p(Cursor::top(tokens), edition);
  // Starting below zero lets the same kMaxDepth check admit `extra_depth` more levels.
  p.state.depth = -extra_depth;
  out = p.parse_file();
  if (!finish_complete_parse(p.state)) {
    error = p.state.take_error();
    return false;
  }
  return true;
}

}  // namespace syntax
