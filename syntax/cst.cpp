#include "cst.hpp"

namespace syntax {

// Out of line: the parser pushes children in hundreds of places, and an
// inline push would be compiled at each of them.
void Node::push(const Token& t) { children.emplace_back(t); }
void Node::push(Token&& t) { children.emplace_back(std::move(t)); }
void Node::push(Node n) { children.emplace_back(std::move(n)); }

namespace {

struct KindInfo {
  std::string_view name;
  Category category;
};

constexpr KindInfo kKinds[] = {
#define CORVANE_NODE(kind, category) {#kind, Category::category},
#include "nodes.def"
#undef CORVANE_NODE
};

}  // namespace

std::string_view kind_name(NodeKind kind) { return kKinds[static_cast<size_t>(kind)].name; }
Category category(NodeKind kind) { return kKinds[static_cast<size_t>(kind)].category; }

Element::Element(const Element& other)
    : token(other.token), node(other.node ? new Node(*other.node) : nullptr) {}

Element& Element::operator=(const Element& other) {
  if (this != &other) {
    token = other.token;
    node = NodePtr(other.node ? new Node(*other.node) : nullptr);
  }
  return *this;
}

Element::~Element() = default;

Node* Node::find(NodeKind k) {
  for (auto& e : children)
    if (e.node && e.node->kind == k) return e.node.get();
  return nullptr;
}

const Node* Node::find(NodeKind k) const { return const_cast<Node*>(this)->find(k); }

Node* Node::find(Category c) {
  for (auto& e : children)
    if (e.node && category(e.node->kind) == c) return e.node.get();
  return nullptr;
}

Token* Node::find_keyword(std::string_view text) {
  for (auto& e : children)
    if (!e.node && e.token.is_ident(text)) return &e.token;
  return nullptr;
}

const Token* Node::find_keyword(std::string_view text) const { return const_cast<Node*>(this)->find_keyword(text); }

size_t Node::index_of(NodeKind k) const {
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i].node && children[i].node->kind == k) return i;
  return children.size();
}

const Token* Node::first_token() const {
  for (const auto& e : children) {
    if (!e.node) return &e.token;
    if (const Token* t = e.node->first_token()) return t;
  }
  return nullptr;
}

const Token* Node::last_token() const {
  for (size_t i = children.size(); i-- > 0;) {
    const auto& e = children[i];
    if (!e.node) return &e.token;
    if (const Token* t = e.node->last_token()) return t;
  }
  return nullptr;
}

Span Node::span() const {
  const Token* first = first_token();
  const Token* last = last_token();
  if (first == nullptr) return call_site();
  return join(first->span, last->span);
}

namespace {

size_t count_tokens(const Node& node) {
  size_t n = 0;
  for (const auto& e : node.children) n += e.node ? count_tokens(*e.node) : 1;
  return n;
}

void append_tokens(const Node& node, TokenStream& out) {
  for (const auto& e : node.children) {
    if (e.node) {
      append_tokens(*e.node, out);
    } else {
      out.push_back(e.token);
    }
  }
}

}  // namespace

// Counting first costs a walk of the tree; growing the stream as it goes
// would move every token it holds several times over.
void print(const Node& node, TokenStream& out) {
  size_t need = out.size() + count_tokens(node);
  // Geometric growth still, for callers that print many nodes into one stream.
  if (need > out.capacity()) out.reserve(need > 2 * out.capacity() ? need : 2 * out.capacity());
  append_tokens(node, out);
}

TokenStream print(const Node& node) {
  TokenStream out;
  print(node, out);
  return out;
}

// A table of handlers rather than a switch: one indirect call to compile
// instead of a case for each kind.
void Walker::visit(Node& node) {
  static constexpr void (Walker::*kHandlers[])(Node&) = {
#define CORVANE_NODE(kind, category) &Walker::visit_##kind,
#include "nodes.def"
#undef CORVANE_NODE
  };
  (this->*kHandlers[static_cast<size_t>(node.kind)])(node);
}

void Walker::descend(Node& node) {
  for (size_t i = 0; i < node.children.size(); ++i) {
    Element& e = node.children[i];
    if (e.node) {
      visit(*e.node);
    } else {
      visit_token(e.token);
    }
  }
}

void ConstWalker::visit(const Node& node) {
  static constexpr void (ConstWalker::*kHandlers[])(const Node&) = {
#define CORVANE_NODE(kind, category) &ConstWalker::visit_##kind,
#include "nodes.def"
#undef CORVANE_NODE
  };
  (this->*kHandlers[static_cast<size_t>(node.kind)])(node);
}

void ConstWalker::descend(const Node& node) {
  for (const auto& e : node.children) {
    if (e.node) {
      visit(*e.node);
    } else {
      visit_token(e.token);
    }
  }
}

}  // namespace syntax
