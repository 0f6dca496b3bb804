/*
 * Answers lookahead questions about the tokens at the cursor and builds the small nodes the
 * declaration rules share. The peek functions read through a const cursor or a copy, so a rule can
 * test several readings before it commits to one. Whether a word is a name depends on its word
 * class and the edition, which is why the parser's edition travels into these tests. expect_name
 * and eat_ident_token then consume what peek_name accepted.
 */
#include "parser_decl.hpp"

namespace syntax::decl {

bool is_strict_keyword(Word w, Edition edition) {
  if (!w) return false;
  switch (w.word_class()) {
    case WordClass::Strict: return true;
    case WordClass::Strict2018: return edition != Edition::E2015;
    case WordClass::Strict2024: return edition == Edition::E2024;
    case WordClass::StrictPath:
    case WordClass::Path:
    case WordClass::Weak: return false;
  }
  return false;
}

bool is_path_keyword(Word w) {
  return w && (w.word_class() == WordClass::StrictPath || w.word_class() == WordClass::Path);
}

bool peek_invisible(const Cursor& c, unsigned n) {
  const Token* t = c.peek(n);
  return t != nullptr && t->is_open(Delimiter::None);
}

bool peek_single(const Cursor& c, char op) {
  if (c.punct() != op) return false;
  // Spacing decides before the next character does: `= >` with a spaced `=` is a single `=`, while
  // a joint `=>` is not. A punct that ends its group has nothing to join with.
  if (c.token().spacing == Spacing::Alone || c.pos + 1 >= c.end) return true;
  char n = c.buffer->punct(c.pos + 1);
  switch (op) {
    case ':': return n != ':';
    case '=': return n != '=' && n != '>';
    case '.': return n != '.';
    case '!': return n != '=';
    case '<': return n != '=' && n != '<' && n != '-';
    case '|': return n != '|' && n != '=';
    case '&': return n != '=';
    case '-': return n != '>' && n != '=';
    default: return true;
  }
}

bool peek_punct_at(const Cursor& c, unsigned n, std::string_view op) {
  Cursor k = c;
  for (unsigned i = 0; i < n; ++i) k = k.next();
  return k.peek_punct(op);
}

bool peek_kw(const Cursor& c, unsigned n, Word word) { return c.word(n) == word; }

bool peek_name_at(const Cursor& c, unsigned n, Edition edition) {
  const Token* t = c.peek(n);
  if (t == nullptr || !t->is_ident()) return false;
  Word w = c.word(n);
  return !is_strict_keyword(w, edition) && !is_path_keyword(w);
}

bool peek_name(const Parser& p, unsigned n) { return peek_name_at(p.cursor(), n, p.edition); }

bool peek_path_ident(const Parser& p, unsigned n) {
  const Token* t = p.cursor().peek(n);
  return t != nullptr && t->is_ident() && !is_strict_keyword(p.cursor().word(n), p.edition);
}

bool peek_path_start(const Parser& p) {
  const Cursor& c = p.cursor();
  return peek_path_ident(p, 0) || c.peek_punct("::") || c.peek_punct("<");
}

// Steps over `n` trees, then descends through nested invisible groups, on a copy of the cursor.
bool peek_lifetime_at(const Cursor& c, unsigned n) {
  Cursor k = c;
  for (unsigned i = 0; i < n; ++i) k = k.next();
  while (peek_invisible(k)) k = k.inside();
  return k.peek_lifetime();
}

void append_children(Node& node, Vec<Element>&& elements) {
  node.children.reserve(node.children.size() + elements.size());
  for (auto& e : elements) node.children.push_back(std::move(e));
  // The moved-from elements would otherwise stay in the caller's vector.
  elements.clear();
}

// Printing first turns nested child nodes into one flat token list, so the result has no child
// nodes, whatever the shape of `from`.
Node flatten(NodeKind k, const Node& from) {
  Node out(k);
  TokenStream tokens = print(from);
  out.children.reserve(tokens.size());
  for (auto& t : tokens) out.push(std::move(t));
  return out;
}

bool expect_name(Parser& p, Node& into) {
  if (peek_name(p, 0)) {
    Node name(NodeKind::Name);
    p.bump(name);
    into.push(std::move(name));
    return true;
  }
  p.state.fail_expected("identifier");
  return false;
}

bool eat_ident_token(Parser& p, Node& into) {
  if (!peek_name(p, 0)) return false;
  p.bump(into);
  return true;
}

}  // namespace syntax::decl
