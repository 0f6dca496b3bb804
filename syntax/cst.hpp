// The concrete syntax tree: value-semantic nodes that keep every token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "token.hpp"
#include "vec.hpp"

namespace syntax {

enum class NodeKind : uint16_t {
#define CORVANE_NODE(kind, category) kind,
#include "nodes.def"
#undef CORVANE_NODE
};

enum class Category : uint8_t { Item, Expr, Type, Pat, Stmt, Other };

std::string_view kind_name(NodeKind kind);
Category category(NodeKind kind);
// A link of a chain (CORVANE_LINK in nodes.def): walked in a loop, not by
// recursion, however long the chain.
bool is_link(NodeKind kind);

struct Node;

// A child of a node: a token, or a node of its own (owned, copied deeply).
// A slot is no larger than a token: one that holds a node is a token of a
// kind no real token has, without text, whose span's handles keep the pointer.
class Element {
 public:
  Element() = default;
  explicit Element(const Token& t) : token_(t) {}
  explicit Element(Token&& t) : token_(std::move(t)) {}
  // The node moves into a new object, in the current arena if there is one.
  explicit Element(Node&& n);
  Element(const Element& other);
  Element& operator=(const Element& other);
  Element(Element&& other) noexcept : token_(std::move(other.token_)) { other.forget_node(); }
  // The old node goes only after the new one is taken, as it may own it.
  Element& operator=(Element&& other) noexcept {
    if (this != &other) {
      Node* old = node();
      token_ = std::move(other.token_);
      other.forget_node();
      if (old != nullptr) destroy(old);
    }
    return *this;
  }
  ~Element() {
    if (Node* n = node()) destroy(n);
  }

  bool is_node() const { return token_.kind == kHoldsNode; }
  bool is_token() const { return !is_node(); }
  // The node, or null when the slot holds a token.
  Node* node() const {
    if (!is_node()) return nullptr;
    uint64_t bits = static_cast<uint64_t>(token_.span.hi) << 32 | token_.span.lo;
    return reinterpret_cast<Node*>(static_cast<std::uintptr_t>(bits));
  }
  // The token, when the slot holds one.
  Token& token() { return token_; }
  const Token& token() const { return token_; }

 private:
  static constexpr TokenKind kHoldsNode = static_cast<TokenKind>(0xff);
  static_assert(sizeof(Node*) <= sizeof(Span::lo) + sizeof(Span::hi), "a span's two handles hold a pointer");

  // The span of a slot that holds `n`.
  static Span holding(Node* n) {
    auto bits = reinterpret_cast<std::uintptr_t>(n);
    return Span{static_cast<uint32_t>(bits), static_cast<uint32_t>(static_cast<uint64_t>(bits) >> 32), false, false};
  }
  void hold(Node* n) {
    token_.kind = kHoldsNode;
    token_.span = holding(n);
  }
  // A moved-from slot holds an empty token: but for its kind and span, a slot
  // holding a node is one already.
  void forget_node() {
    if (!is_node()) return;
    token_.kind = TokenKind::Punct;
    token_.span = Span{};
  }
  static Node* make(Node&& n);
  static void destroy(Node* n);
  friend struct Node;
  // The bytes a slot is pushed with before it is given its node.
  static const Element kEmptyNodeSlot;

  Token token_;
};

static_assert(sizeof(Element) == sizeof(Token));

template <>
inline constexpr bool kArenaArrays<Element> = true;
// A slot is a token, or a token-sized pointer to the node it owns.
template <>
inline constexpr bool kMovesAsBytes<Element> = true;

struct Node {
  NodeKind kind = NodeKind::TokenTree;

 private:
  friend class Element;
  // Where this object lies, not part of its value: a move leaves it be.
  bool in_arena_ = false;

 public:
  Vec<Element> children;

  Node() = default;
  explicit Node(NodeKind k) : kind(k) {}
  // Copies and frees go through the tree in a loop, never by recursion, so
  // that neither a long chain nor deep nesting costs stack.
  Node(const Node& other);
  Node& operator=(const Node& other);
  Node(Node&& other) noexcept : kind(other.kind), children(std::move(other.children)) {}
  Node& operator=(Node&& other) noexcept {
    kind = other.kind;
    children = std::move(other.children);
    return *this;
  }
  ~Node() = default;

  // A token is copied or moved straight into its place.
  void push(const Token& t);
  void push(Token&& t);
  void push(Node&& n);
  // Copies of tokens whose texts all lie inside them (a template's), made at
  // once as their bytes: a slot holding a token is that token's bytes.
  // Returns the first new slot.
  Element* push_inline_tokens(const TokenStream& tokens);

  bool is(NodeKind k) const { return kind == k; }
  bool is(Category c) const { return category(kind) == c; }

  // The first child node of that kind or category, or null.
  Node* find(NodeKind k);
  const Node* find(NodeKind k) const;
  Node* find(Category c);
  // The first direct child token that is the identifier `text` (a keyword), or null.
  Token* find_keyword(std::string_view text);
  const Token* find_keyword(std::string_view text) const;
  // Index of the first child satisfying the test, or children.size().
  size_t index_of(NodeKind k) const;

  // The first and last token anywhere below this node; null for an empty node.
  const Token* first_token() const;
  const Token* last_token() const;
  // From the first token's span to the last's; the call site for an empty node.
  Span span() const;
};

// Lists of nodes and of their addresses (what the accessors return, what a
// rewrite gathers) are made in the current arena too: they live no longer
// than the tree they come from, and cost a pointer bump instead of a heap
// block each.
template <>
inline constexpr bool kArenaArrays<Node> = true;
template <>
inline constexpr bool kArenaArrays<Node*> = true;
template <>
inline constexpr bool kArenaArrays<const Node*> = true;
template <>
inline constexpr bool kArenaArrays<const Element*> = true;

// The slot's token is made whole, not made empty and then changed.
inline Element::Element(Node&& n)
    : token_{kHoldsNode, Delimiter::None, Spacing::Alone, holding(make(std::move(n))), Span{}, Text()} {}

// Appends every token of the node, in order, to `out`.
void print(const Node& node, TokenStream& out);
TokenStream print(const Node& node);

// Where a walk stands in the links of a chain: the link, and its next child.
template <class N>
struct LinkStep {
  N* link;
  size_t next;
};
template <class N>
using LinkStack = SmallStack<LinkStep<N>, 32>;
template <class W, class N>
void walk_links(W& walker, LinkStack<N>& links, N& link);

// Mutable walker. visit() hands every node to visit_node(), whose default is
// descend() unless skips() turns the node down: every child in order, nodes
// through visit() and tokens through visit_token(). A walker overrides
// visit_node() with a switch on the kinds it cares about, hands every other
// kind to its base's visit_node(), and calls descend() itself where it wants
// to go on below a kind it handles. One handler for all kinds rather than one
// per kind: a table of a hundred and more defaults would be compiled again in
// every unit that defines a walker.
//
// Links of chains are not handed to visit_node(): a walker sees their parts
// through visit_node() and visit_token(), in the same order, and keeps out of
// a link only through skips(). So a chain of any length is walked in a loop,
// with no stack per link.
class Walker {
 public:
  virtual ~Walker() = default;
  void visit(Node& node);
  void descend(Node& node);
  virtual void visit_token(Token&) {}
  virtual void visit_node(Node& node) {
    if (!skips(node)) descend(node);
  }

 protected:
  // Kinds a walker never looks into by default (nested items, expressions, …).
  virtual bool skips(const Node&) const { return false; }

 private:
  template <class W, class N>
  friend void walk_links(W& walker, LinkStack<N>& links, N& link);
  void visit_link(Node& link);
  // Links still being walked, of every visit_link under way (each owns the
  // steps above the size it found).
  LinkStack<Node> links_;
};

// Read-only walker, same shape.
class ConstWalker {
 public:
  virtual ~ConstWalker() = default;
  void visit(const Node& node);
  void descend(const Node& node);
  virtual void visit_token(const Token&) {}
  virtual void visit_node(const Node& node) {
    if (!skips(node)) descend(node);
  }

 protected:
  virtual bool skips(const Node&) const { return false; }

 private:
  template <class W, class N>
  friend void walk_links(W& walker, LinkStack<N>& links, N& link);
  void visit_link(const Node& link);
  LinkStack<const Node> links_;
};

}  // namespace syntax
