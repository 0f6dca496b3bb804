#include "debug.hpp"

namespace syntax {

namespace {

const char* delimiter_text(const Token& t) {
  bool open = t.kind == TokenKind::Open;
  switch (t.delimiter) {
    case Delimiter::Parenthesis: return open ? "(" : ")";
    case Delimiter::Brace: return open ? "{" : "}";
    case Delimiter::Bracket: return open ? "[" : "]";
    case Delimiter::None: return open ? "\u27e6" : "\u27e7";
  }
  return "";
}

void dump_into(const Node& node, std::string& out) {
  out += '(';
  out += kind_name(node.kind);
  bool glue = false;
  for (const Element& e : node.children) {
    if (!glue) out += ' ';
    glue = false;
    if (e.node) {
      dump_into(*e.node, out);
      continue;
    }
    const Token& t = e.token;
    if (t.kind == TokenKind::Open || t.kind == TokenKind::Close) {
      out += delimiter_text(t);
    } else {
      out += t.text;
      glue = t.is_punct('\'');
    }
  }
  out += ')';
}

}  // namespace

std::string dump(const Node& node) {
  std::string out;
  dump_into(node, out);
  return out;
}

}  // namespace syntax
