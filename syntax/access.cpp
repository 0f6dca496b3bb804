/*
 * Looks up the parts of syntax tree nodes and makes small edits to them. A node's children are
 * tokens and nodes mixed in source order, and the loops here scan one child list, so deeper parts
 * are reached by chaining, as from `fn_signature` to `sig_params` to `receiver`. Pointer results
 * refer into the tree itself, so writing through them edits it, and a part that is not there
 * usually gives null. `insert_child` and `set_ref_lifetime` can change a child list, after which
 * pointers taken from it earlier must be looked up again.
 */
#include "access.hpp"

namespace syntax {

namespace {

// Returns the element rather than its node, so that a caller can replace or wrap the child where
// it stands.
Element* first_slot(Node& n, Category c) {
  for (auto& e : n.children)
    if (e.node() && category(e.node()->kind) == c) return &e;
  return nullptr;
}

Node* node_of(Element* e) { return e ? e->node() : nullptr; }

// The first direct identifier token.
Token* first_ident(Node& n) {
  // Keywords pass `is_ident()` as well, which is why `pat_ident_name` has to filter `ref` and
  // `mut`. This lookup therefore suits only nodes whose name comes before any keyword.
  for (auto& e : n.children)
    if (!e.node() && e.token().is_ident()) return &e.token();
  return nullptr;
}

// The child nodes that pass `test`, in order: counted first, so that the
// list gets its room at once.
template <class Test>
Vec<Node*> child_nodes_if(Node& n, Test test) {
  size_t count = 0;
  for (auto& e : n.children)
    if (e.node() && test(*e.node())) ++count;
  Vec<Node*> out;
  out.reserve(count);
  for (auto& e : n.children)
    if (e.node() && test(*e.node())) out.push_back(e.node());
  return out;
}

}  // namespace

// ---- generic helpers --------------------------------------------------------

Vec<Node*> child_nodes(Node& n) { return child_nodes_if(n, [](const Node&) { return true; }); }

Vec<Node*> child_nodes(Node& n, Category c) {
  return child_nodes_if(n, [c](const Node& child) { return category(child.kind) == c; });
}

// Tokens inside child nodes are not seen: in `self: &Self` the `&` belongs to the type, so
// `self_amp` gives null for it.
Token* find_punct(Node& n, char c) {
  for (auto& e : n.children)
    if (!e.node() && e.token().is_punct(c)) return &e.token();
  return nullptr;
}

// Compares addresses, not text, so `token` must point into this node's own children; a copy of the
// token is not found. The result is then the child count, which `insert_child` would take as
// "append".
size_t index_of_token(const Node& n, const Token* token) {
  for (size_t i = 0; i < n.children.size(); ++i)
    if (!n.children[i].node() && &n.children[i].token() == token) return i;
  return n.children.size();
}

// An index past the end appends. Later children shift and the list may reallocate, so element and
// token pointers taken from it before the call must not be used afterwards.
void insert_child(Node& n, size_t index, Element e) {
  if (index > n.children.size()) index = n.children.size();
  n.children.insert(n.children.begin() + static_cast<std::ptrdiff_t>(index), std::move(e));
}

// ---- lifetimes -------------------------------------------------------------

Node make_lifetime(std::string_view name, Span span) {
  // `name` comes without the apostrophe: `life0` becomes the two tokens `'` and `life0`. The joint
  // spacing ties the apostrophe to the identifier after it.
  Node n(NodeKind::Lifetime);
  n.children.reserve(2);
  n.push(make_punct('\'', Spacing::Joint, span));
  n.push(make_ident(name, span));
  return n;
}

Token* lifetime_ident(Node& lifetime) { return first_ident(lifetime); }

// The name has no apostrophe and is empty when the node holds no identifier. The view borrows the
// token's text, so it must not outlive it. The cast only reuses the non-const lookup; nothing is
// written through it.
std::string_view lifetime_name(const Node& lifetime) {
  const Token* t = lifetime_ident(const_cast<Node&>(lifetime));
  return t ? std::string_view(t->text) : std::string_view();
}

Span lifetime_span(const Node& lifetime) { return lifetime.span(); }

// ---- items -----------------------------------------------------------------

Token* item_name(Node& item) {
  // A function keeps its name inside its signature, while other items have a `Name` child of their
  // own.
  if (item.is(NodeKind::Fn)) {
    Node* sig = fn_signature(item);
    return sig ? sig_ident(*sig) : nullptr;
  }
  Node* name = item.find(NodeKind::Name);
  return name ? first_ident(*name) : nullptr;
}

Node* item_generics(Node& item) { return item.find(NodeKind::GenericParams); }
Node* item_where(Node& item) { return item.find(NodeKind::WhereClause); }

Vec<Node*> item_members(Node& item) { return child_nodes(item, Category::Item); }

Vec<Node*> trait_supertraits(Node& trait) {
  Vec<Node*> out;
  for (auto& e : trait.children)
    if (e.node() && is_bound(*e.node())) out.push_back(e.node());
  return out;
}

// In `impl Tr for S` the type children are `Tr` and `S`, in that order; in `impl S` there is only
// `S`. The last one is the self type either way, and `impl_trait_type` takes the first only when
// there are two.
Node* impl_self_type(Node& impl) {
  Vec<Node*> types = child_nodes(impl, Category::Type);
  return types.empty() ? nullptr : types.back();
}

Node* impl_trait_type(Node& impl) {
  Vec<Node*> types = child_nodes(impl, Category::Type);
  return types.size() == 2 ? types.front() : nullptr;
}

Node* type_alias_type(Node& alias) { return alias.find(Category::Type); }

// ---- functions and signatures ------------------------------------------------

Node* fn_signature(Node& fn) { return fn.find(NodeKind::Signature); }
Node* fn_block(Node& fn) { return fn.find(NodeKind::Block); }

Token* sig_async(Node& sig) { return sig.find_keyword("async"); }
Token* sig_fn(Node& sig) { return sig.find_keyword("fn"); }
Node* sig_name(Node& sig) { return sig.find(NodeKind::Name); }
Token* sig_ident(Node& sig) {
  Node* name = sig_name(sig);
  return name ? first_ident(*name) : nullptr;
}
Node* sig_generics(Node& sig) { return sig.find(NodeKind::GenericParams); }
Node* sig_params(Node& sig) { return sig.find(NodeKind::ParamList); }
Node* sig_ret(Node& sig) { return sig.find(NodeKind::RetType); }
Node* sig_where(Node& sig) { return sig.find(NodeKind::WhereClause); }

Vec<Node*> params(Node& param_list) {
  return child_nodes_if(param_list,
                        [](const Node& child) { return child.is(NodeKind::SelfParam) || child.is(NodeKind::Param); });
}

// The loop returns at the first child node, whatever its kind, skipping only tokens such as the
// opening parenthesis. A receiver counts only in first position, and an empty list gives null.
Node* receiver(Node& param_list) {
  for (auto& e : param_list.children)
    if (e.node()) return e.node()->is(NodeKind::SelfParam) ? e.node() : nullptr;
  return nullptr;
}

Node* param_pat(Node& param) { return param.find(Category::Pat); }
Node* param_type(Node& param) { return param.find(Category::Type); }
Token* self_amp(Node& self_param) { return find_punct(self_param, '&'); }
Node* self_lifetime(Node& self_param) { return self_param.find(NodeKind::Lifetime); }
Token* self_mut(Node& self_param) { return self_param.find_keyword("mut"); }
Token* self_token(Node& self_param) { return self_param.find_keyword("self"); }
Node* self_type(Node& self_param) { return self_param.find(Category::Type); }

// The arrow is two punctuation tokens, `-` and `>`; this is the first of them.
Token* ret_arrow(Node& ret) { return find_punct(ret, '-'); }
Node* ret_type(Node& ret) { return ret.find(Category::Type); }
Element* ret_type_slot(Node& ret) { return first_slot(ret, Category::Type); }

// ---- generics ----------------------------------------------------------------

Vec<Node*> generic_params(Node& params) {
  return child_nodes_if(params, [](const Node& child) {
    return child.is(NodeKind::LifetimeParam) || child.is(NodeKind::TypeParam) || child.is(NodeKind::ConstParam);
  });
}

// Looks at the first child only, so an empty parameter list gives null, and a `<` further in is
// not mistaken for the opening one. `generics_gt` does the same at the other end.
Token* generics_lt(Node& params) {
  if (params.children.empty() || params.children.front().node()) return nullptr;
  Token& t = params.children.front().token();
  return t.is_punct('<') ? &t : nullptr;
}

Token* generics_gt(Node& params) {
  if (params.children.empty() || params.children.back().node()) return nullptr;
  Token& t = params.children.back().token();
  return t.is_punct('>') ? &t : nullptr;
}

Node* lifetime_param_lifetime(Node& param) { return param.find(NodeKind::Lifetime); }
Token* type_param_ident(Node& param) { return first_ident(param); }
Token* param_colon(Node& param) { return find_punct(param, ':'); }

// A lifetime parameter stores its own name and its bounds as the same kind of node, so the first
// `Lifetime` is skipped: `'a: 'b + 'c` gives `'b` and `'c`. Other parameters mark their bounds by
// node kind.
Vec<Node*> param_bounds(Node& param) {
  Vec<Node*> out;
  if (param.is(NodeKind::LifetimeParam)) {
    bool first = true;
    for (auto& e : param.children) {
      if (!e.node() || !e.node()->is(NodeKind::Lifetime)) continue;
      if (!first) out.push_back(e.node());
      first = false;
    }
    return out;
  }
  for (auto& e : param.children)
    if (e.node() && is_bound(*e.node())) out.push_back(e.node());
  return out;
}

// ---- bounds ------------------------------------------------------------------

bool is_bound(const Node& n) {
  // A plain `Lifetime` node is not counted, which is why `param_bounds` treats lifetime parameters
  // apart.
  return n.is(NodeKind::TraitBound) || n.is(NodeKind::LifetimeBound) || n.is(NodeKind::UseBound);
}

// For `(Tr)` the outer bound has no `Path` child, so the search steps into the inner bound and
// finds it there. Null means that some level had neither a path nor a nested bound.
Node* trait_bound_path(Node& bound) {
  Node* n = &bound;
  // Parenthesised bounds nest; the parser bounds their depth.
  while (n != nullptr && n->is(NodeKind::TraitBound)) {
    if (Node* path = n->find(NodeKind::Path)) return path;
    n = n->find(NodeKind::TraitBound);
  }
  return nullptr;
}

const Node* trait_bound_path(const Node& bound) { return trait_bound_path(const_cast<Node&>(bound)); }

// ---- paths -------------------------------------------------------------------

namespace {

// The only identifiers among a path's own children are its bare segments.
bool is_segment(const Element& e) {
  return e.node() != nullptr ? e.node()->is(NodeKind::PathSegment) : e.token().is_ident();
}

}  // namespace

// Yields elements because a segment may be a bare identifier token or a `PathSegment` node. The
// `::` tokens are dropped, so `a::b` gives two entries.
Vec<const Element*> path_segments(const Node& path) {
  Vec<const Element*> out;
  for (const Element& e : path.children)
    if (is_segment(e)) out.push_back(&e);
  return out;
}

bool path_leading_colon(const Node& path) {
  return !path.children.empty() && !path.children.front().node() && path.children.front().token().is_punct(':');
}

// Expects an element from `path_segments`: for a token it returns that token without checking that
// it is an identifier.
const Token* segment_ident(const Element& segment) {
  return segment.node() != nullptr ? first_ident(*segment.node()) : &segment.token();
}
Node* segment_generic_args(const Element& segment) {
  return segment.node() != nullptr ? segment.node()->find(NodeKind::GenericArgs) : nullptr;
}

Vec<Node*> generic_args(Node& args) { return child_nodes(args); }

// The single-child test rejects `::Self`, `a::Self` and `Self<T>` when asked for `Self`.
bool path_is_ident(const Node& path, std::string_view word) {
  return path.children.size() == 1 && path.children.front().is_token() && path.children.front().token().is_ident(word);
}

// Path types and path expressions hold their segments directly, so the node serves as its own
// path. A node wrapping a macro call gives the macro's path; otherwise a `Path` child is used, or
// null is returned if there is none.
Node* node_path(Node& n) {
  if (n.is(NodeKind::TypePath) || n.is(NodeKind::ExprPath)) return &n;
  if (n.is(NodeKind::TraitBound)) return trait_bound_path(n);
  if (Node* call = n.find(NodeKind::MacroCall)) return call->find(NodeKind::Path);
  return n.find(NodeKind::Path);
}

// ---- types -------------------------------------------------------------------

Token* type_sigil(Node& type) {
  // The token's kind is not checked, so a type that starts with a bare identifier returns that
  // identifier.
  if (type.children.empty() || type.children.front().node()) return nullptr;
  return &type.children.front().token();
}

Node* ref_lifetime(Node& type_ref) { return type_ref.find(NodeKind::Lifetime); }
Token* ref_mut(Node& type_ref) { return type_ref.find_keyword("mut"); }

Element* inner_type_slot(Node& type) { return first_slot(type, Category::Type); }
Node* inner_type(Node& type) { return node_of(inner_type_slot(type)); }

void set_ref_lifetime(Node& node, Node lifetime) {
  if (Node* written = node.find(NodeKind::Lifetime)) {
    *written = std::move(lifetime);
    return;
  }
  // The lifetime must directly follow the `&`: with `&` at index 0 in `&mut T`, it goes in at 1,
  // giving `&'a mut T`. Without an `&` of its own the node stays unchanged and the lifetime is
  // dropped.
  Token* amp = find_punct(node, '&');
  if (amp != nullptr) insert_child(node, index_of_token(node, amp) + 1, Element(std::move(lifetime)));
}

// ---- patterns, macros, attributes, blocks ----------------------------------

Token* pat_ident_ref(Node& pat_ident) { return pat_ident.find_keyword("ref"); }
Token* pat_ident_mut(Node& pat_ident) { return pat_ident.find_keyword("mut"); }

// Passes over the binding modifiers, so `ref mut a` gives `a`.
Token* pat_ident_name(Node& pat_ident) {
  for (auto& e : pat_ident.children)
    if (!e.node() && e.token().is_ident() && e.token().text != "ref" && e.token().text != "mut") return &e.token();
  return nullptr;
}

Node* pat_ident_subpat(Node& pat_ident) { return pat_ident.find(Category::Pat); }

// The group still includes its delimiters; a caller that wants only the body has to strip them, as
// `macro_body` does.
Node* macro_tokens(Node& macro_call) { return macro_call.find(NodeKind::TokenTree); }

Node* attr_path(Node& attr) { return attr.find(NodeKind::Path); }

}  // namespace syntax
