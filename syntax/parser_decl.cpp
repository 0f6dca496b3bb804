#include "parser_decl.hpp"

namespace syntax::decl {

bool is_strict_keyword(std::string_view w, Edition edition) {
  // Grouped by length so that an identifier is compared with a handful of
  // words at most: the parser asks this for nearly every identifier it sees.
  bool since_2018 = edition != Edition::E2015;
  switch (w.size()) {
    case 1: return w == "_";
    case 2: return w == "as" || w == "do" || w == "fn" || w == "if" || w == "in";
    case 3:
      return w == "box" || w == "for" || w == "let" || w == "mod" || w == "mut" || w == "pub" || w == "ref" ||
             w == "use" || (since_2018 && (w == "dyn" || w == "try")) || (edition == Edition::E2024 && w == "gen");
    case 4:
      return w == "else" || w == "enum" || w == "impl" || w == "loop" || w == "move" || w == "priv" ||
             w == "true" || w == "type";
    case 5:
      return w == "break" || w == "const" || w == "false" || w == "final" || w == "macro" || w == "match" ||
             w == "trait" || w == "where" || w == "while" || w == "yield" ||
             (since_2018 && (w == "async" || w == "await"));
    case 6:
      return w == "become" || w == "extern" || w == "return" || w == "static" || w == "struct" || w == "typeof" ||
             w == "unsafe";
    case 7: return w == "unsized" || w == "virtual";
    case 8: return w == "abstract" || w == "continue" || w == "override";
    default: return false;
  }
}

bool is_path_keyword(std::string_view w) {
  return w == "self" || w == "Self" || w == "super" || w == "crate" || w == "$crate";
}

bool peek_invisible(const Cursor& c, unsigned n) {
  const Token* t = c.peek(n);
  return t != nullptr && t->is_open(Delimiter::None);
}

bool peek_single(const Cursor& c, char op) {
  if (c.at_end() || !c.token().is_punct(op)) return false;
  if (c.token().spacing == Spacing::Alone || c.pos + 1 >= c.end) return true;
  const Token& next = c.buffer->at(c.pos + 1);
  if (!next.is_punct()) return true;
  char n = next.text[0];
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

bool peek_kw(const Cursor& c, unsigned n, std::string_view word) {
  const Token* t = c.peek(n);
  return t != nullptr && t->is_ident(word);
}

bool peek_name_at(const Cursor& c, unsigned n, Edition edition) {
  const Token* t = c.peek(n);
  return t != nullptr && t->is_ident() && !is_strict_keyword(t->text, edition) && !is_path_keyword(t->text);
}

bool peek_name(const Parser& p, unsigned n) { return peek_name_at(p.cursor(), n, p.edition); }

bool peek_path_ident(const Parser& p, unsigned n) {
  const Token* t = p.cursor().peek(n);
  return t != nullptr && t->is_ident() && !is_strict_keyword(t->text, p.edition);
}

bool peek_path_start(const Parser& p) {
  const Cursor& c = p.cursor();
  return peek_path_ident(p, 0) || c.peek_punct("::") || c.peek_punct("<");
}

bool peek_lifetime_at(const Cursor& c, unsigned n) {
  Cursor k = c;
  for (unsigned i = 0; i < n; ++i) k = k.next();
  while (peek_invisible(k)) k = k.inside();
  const Token* t = k.peek(0);
  const Token* name = k.peek(1);
  return t != nullptr && t->is_punct('\'') && name != nullptr && name->is_ident();
}

void append_children(Node& node, Vec<Element>&& elements) {
  node.children.reserve(node.children.size() + elements.size());
  for (auto& e : elements) node.children.push_back(std::move(e));
  elements.clear();
}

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
