/*
 * Flattens a syntax tree into one string: `dump` starts an empty string, and `dump_into` walks the
 * children depth first and appends to it, taking bracket text from `delimiter_text`.
 */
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

// With a stack of positions rather than recursion: chains make trees as
// deep as they are long.
void dump_into(const Node& root, std::string& out) {
  struct Position {
    const Node* node;
    size_t next;
    bool glue;  // the next child follows without a space
  };
  Vec<Position> stack;
  auto open = [&](const Node& n) {
    out += '(';
    out += kind_name(n.kind);
    stack.push_back(Position{&n, 0, false});
  };
  open(root);
  while (!stack.empty()) {
    Position& at = stack.back();
    if (at.next == at.node->children.size()) {
      out += ')';
      stack.pop_back();
      continue;
    }
    // `next` moves on, and `glue` is cleared below, before `open` runs: its push may reallocate
    // the stack and leave `at` dangling.
    const Element& e = at.node->children[at.next++];
    if (!at.glue) out += ' ';
    at.glue = false;
    if (e.node()) {
      open(*e.node());
      continue;
    }
    const Token& t = e.token();
    if (t.kind == TokenKind::Open || t.kind == TokenKind::Close) {
      out += delimiter_text(t);
    } else {
      out += t.text;
      // Holds for one child only, so `'` then `a` gives `'a`, and the child after that gets its
      // space back.
      at.glue = t.is_punct('\'');
    }
  }
}

}  // namespace

std::string dump(const Node& node) {
  std::string out;
  dump_into(node, out);
  return out;
}

}  // namespace syntax
