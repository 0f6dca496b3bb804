#include "cst.hpp"

namespace syntax {

// Out of line: the parser pushes children in hundreds of places, and an
// inline push would be compiled at each of them. A token whose text lies
// inside it is its slot's bytes, and so is the slot of a node once made: each
// goes in as a copy of bytes, without the calls of a constructor per kind.
void Node::push(const Token& t) {
  if (t.text.is_inline()) {
    children.push_bytes(&t);
  } else {
    children.emplace_back(t);
  }
}
void Node::push(Token&& t) {
  if (t.text.is_inline()) {
    children.push_bytes(&t);
  } else {
    children.emplace_back(std::move(t));
  }
}
// A third of a parse's work is making nodes, nearly all of them pushed here:
// the node moves to its room, and its slot goes into the array as an empty
// slot's bytes with the node's address then written in, rather than being
// made aside and copied.
void Node::push(Node&& n) {
  Node* made = Element::make(std::move(n));
  Token& slot = children.push_bytes(&Element::kEmptyNodeSlot).token_;
  slot.kind = Element::kHoldsNode;
  slot.span = Element::holding(made);
}

Element* Node::push_inline_tokens(const TokenStream& tokens) {
  static_assert(std::is_standard_layout_v<Element>, "a slot is its token's bytes");
  return children.append_bytes(tokens.data(), tokens.size());
}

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

constexpr bool kIsLink[] = {
#define CORVANE_NODE(kind, category) false,
#define CORVANE_LINK(kind, category) true,
#include "nodes.def"
#undef CORVANE_LINK
#undef CORVANE_NODE
};

}  // namespace

std::string_view kind_name(NodeKind kind) { return kKinds[static_cast<size_t>(kind)].name; }
Category category(NodeKind kind) { return kKinds[static_cast<size_t>(kind)].category; }
bool is_link(NodeKind kind) { return kIsLink[static_cast<size_t>(kind)]; }

// Made while compiling, so that a tree built before main has it too.
constinit const Element Element::kEmptyNodeSlot;

// A node whose children lie in an arena goes in the same one, which is
// current while its tree is made, without a look-up of the thread's arena.
Node* Element::make(Node&& n) {
  Arena* arena = n.children.arena() != nullptr ? n.children.arena() : current_arena();
  if (arena == nullptr) return new Node(std::move(n));
  Node* made = new (arena->allocate(sizeof(Node))) Node(std::move(n));
  made->in_arena_ = true;
  return made;
}

// A node in an arena goes at once: all below it lies in the arena too, and
// its array of children destroys none of them. Below a node on the heap, the
// nodes on the heap are taken from their parents before the parents go, so
// that freeing never recurses: the pending list holds what is left.
void Element::destroy(Node* n) {
  if (n->in_arena_) {
    n->~Node();
    return;
  }
  SmallStack<Node*, 64> pending;
  while (n != nullptr) {
    for (Element& e : n->children) {
      Node* child = e.node();
      if (child != nullptr && !child->in_arena_) {
        pending.push(child);
        e.forget_node();
      }
    }
    delete n;
    n = nullptr;
    if (!pending.empty()) {
      n = pending.back();
      pending.pop();
    }
  }
}

// Each node is copied without its child nodes, which are copied in turn from
// the pending list of (original, copy) pairs.
Node::Node(const Node& other) : kind(other.kind) {
  struct Copy {
    const Node* from;
    Node* to;
  };
  SmallStack<Copy, 64> pending;
  pending.push(Copy{&other, this});
  while (!pending.empty()) {
    Copy c = pending.back();
    pending.pop();
    c.to->children.reserve(c.from->children.size());
    for (const Element& e : c.from->children) {
      if (e.node()) {
        Element& copy = c.to->children.emplace_back(Node(e.node()->kind));
        pending.push(Copy{e.node(), copy.node()});
      } else {
        c.to->children.emplace_back(e.token());
      }
    }
  }
}

Node& Node::operator=(const Node& other) {
  if (this != &other) *this = Node(other);  // `other` may lie below this node
  return *this;
}

Element::Element(const Element& other) : token_(other.token_) {
  if (Node* n = other.node()) hold(make(Node(*n)));
}

Element& Element::operator=(const Element& other) {
  if (this != &other) *this = Element(other);  // `other` may lie below this slot
  return *this;
}

Node* Node::find(NodeKind k) {
  for (auto& e : children)
    if (e.node() && e.node()->kind == k) return e.node();
  return nullptr;
}

const Node* Node::find(NodeKind k) const { return const_cast<Node*>(this)->find(k); }

Node* Node::find(Category c) {
  for (auto& e : children)
    if (e.node() && category(e.node()->kind) == c) return e.node();
  return nullptr;
}

Token* Node::find_keyword(std::string_view text) {
  for (auto& e : children)
    if (!e.node() && e.token().is_ident(text)) return &e.token();
  return nullptr;
}

const Token* Node::find_keyword(std::string_view text) const { return const_cast<Node*>(this)->find_keyword(text); }

size_t Node::index_of(NodeKind k) const {
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i].node() && children[i].node()->kind == k) return i;
  return children.size();
}

namespace {

// Where a walk of the tokens is in one node. Declared outside the walk, so
// that every instance of it shares one stack type and its functions.
struct TokenWalkPosition {
  const Node* node;
  size_t done;  // children already looked at
};

// Calls `f` on every token below `root` in order, or in reverse order, until
// it returns false; a stack of positions instead of recursion, so that any
// depth of tree is walked in constant stack.
template <bool kForward, class F>
void for_each_token(const Node& root, F&& f) {
  using Position = TokenWalkPosition;
  SmallStack<Position, 64> stack;
  stack.push(Position{&root, 0});
  while (!stack.empty()) {
    Position& top = stack.back();
    const Vec<Element>& children = top.node->children;
    if (top.done == children.size()) {
      stack.pop();
      continue;
    }
    const Element& e = children[kForward ? top.done : children.size() - 1 - top.done];
    ++top.done;
    if (e.node()) {
      stack.push(Position{e.node(), 0});
    } else if (!f(e.token())) {
      return;
    }
  }
}

// The first (or last) token below `root`. Most trees have one on their first
// (last) edge, found without the stack; an empty node on the way needs it.
template <bool kForward>
const Token* edge_token(const Node& root) {
  for (const Node* n = &root; !n->children.empty();) {
    const Element& e = kForward ? n->children.front() : n->children.back();
    if (!e.node()) return &e.token();
    n = e.node();
  }
  const Token* found = nullptr;
  for_each_token<kForward>(root, [&](const Token& t) {
    found = &t;
    return false;
  });
  return found;
}

}  // namespace

const Token* Node::first_token() const { return edge_token<true>(*this); }
const Token* Node::last_token() const { return edge_token<false>(*this); }

Span Node::span() const {
  const Token* first = first_token();
  const Token* last = last_token();
  if (first == nullptr) return call_site();
  return join(first->span, last->span);
}

namespace {

// Recursion is the cheaper walk (half the instructions of the stack's), so
// the printer recurses this deep and goes on below with for_each_token: a
// tree of any depth prints in bounded stack.
constexpr int kPrintRecursion = 48;

void append_tokens(const Node& node, TokenStream& out, int depth) {
  for (const Element& e : node.children) {
    if (!e.node()) {
      out.push_back(e.token());
    } else if (depth < kPrintRecursion) {
      append_tokens(*e.node(), out, depth + 1);
    } else {
      for_each_token<true>(*e.node(), [&](const Token& t) { return out.push_back(t), true; });
    }
  }
}

}  // namespace

// The stream grows as it goes: tokens move to new room as their bytes, which
// costs less than a walk of the tree to count them first.
void print(const Node& node, TokenStream& out) { append_tokens(node, out, 0); }

TokenStream print(const Node& node) {
  TokenStream out;
  print(node, out);
  return out;
}

// The children of `link` in order, as descend() would visit them, except
// that a child which is a link itself is walked here too, on the explicit
// stack: a chain costs no stack however long it is. `links` may hold the
// steps of walks under way further out, which are left as they are.
template <class W, class N>
void walk_links(W& walker, LinkStack<N>& links, N& link) {
  if (walker.skips(link)) return;
  const size_t base = links.size();
  links.push(LinkStep<N>{&link, 0});
  while (links.size() > base) {
    LinkStep<N>& top = links.back();
    if (top.next == top.link->children.size()) {
      links.pop();
      continue;
    }
    auto& e = top.link->children[top.next++];
    if (!e.node()) {
      walker.visit_token(e.token());
    } else if (!is_link(e.node()->kind)) {
      walker.visit(*e.node());
    } else if (!walker.skips(*e.node())) {
      links.push(LinkStep<N>{e.node(), 0});
    }
  }
}

void Walker::visit(Node& node) {
  if (is_link(node.kind)) {
    visit_link(node);
  } else {
    visit_node(node);
  }
}

void Walker::visit_link(Node& link) { walk_links(*this, links_, link); }

void Walker::descend(Node& node) {
  for (size_t i = 0; i < node.children.size(); ++i) {
    Element& e = node.children[i];
    if (e.node()) {
      visit(*e.node());
    } else {
      visit_token(e.token());
    }
  }
}

void ConstWalker::visit(const Node& node) {
  if (is_link(node.kind)) {
    visit_link(node);
  } else {
    visit_node(node);
  }
}

void ConstWalker::visit_link(const Node& link) { walk_links(*this, links_, link); }

void ConstWalker::descend(const Node& node) {
  for (const auto& e : node.children) {
    if (e.node()) {
      visit(*e.node());
    } else {
      visit_token(e.token());
    }
  }
}

}  // namespace syntax
