/*
 * Rewrites parameter types in place so that a future can hold the arguments. A first walk replaces
 * elided lifetimes by fresh names and records what it finds: the new names, the written ones and
 * whether an `impl Trait` occurred. The signature rewrite reads these to declare and bound the
 * lifetimes, and runs the second walk, which bounds each `impl Trait` by the future's lifetime,
 * only if the first saw one.
 */
#include "lifetime.hpp"

#include "syntax/access.hpp"

namespace corvane {

using syntax::Element;
using syntax::Node;
using syntax::NodeKind;
using syntax::Span;

namespace {

// A null set means no name is taken.
bool is_taken(const NameSet* taken, std::string_view name) { return taken != nullptr && taken->contains(name); }

// A type path whose segments are only identifiers (`String`, `io::Result`,
// `T`): no generic arguments, so no lifetime, reference or `impl Trait`.
bool is_plain_path(const Node& type_path) {
  // The `::` tokens between segments are skipped; a child node of another kind sends the path to
  // the full walk.
  for (const Element& e : type_path.children) {
    const Node* segment = e.node();
    if (segment == nullptr) continue;
    if (!segment->is(NodeKind::PathSegment)) return false;
    for (const Element& part : segment->children)
      if (part.is_node()) return false;
  }
  return true;
}

}  // namespace

// With the base name and its `1` form both taken, the result is the base followed by `2`.
syntax::Text future_lifetime_name(const NameSet* taken) {
  syntax::Text name(kFutureLifetime);
  for (size_t n = 1; is_taken(taken, name); ++n) name = syntax::Text::joined({kFutureLifetime, syntax::Decimal(n)});
  return name;
}

// ---- CollectLifetimes -------------------------------------------------------

Node CollectLifetimes::next_lifetime(Span span) {
  // The counter moves on even when a name is taken, so one collector never gives a name twice:
  // with `life3` taken, the next is `life4`.
  syntax::Text name;
  do {
    name = syntax::Text::joined({"life", syntax::Decimal(next_number_++)});
  } while (is_taken(taken_, name));
  Node lifetime = syntax::make_lifetime(name, syntax::generated_at(span));
  // The list keeps its own copy for the later declaration and predicate, while the returned node
  // goes into the type.
  elided.push_back(lifetime);
  return lifetime;
}

void CollectLifetimes::visit_lifetime(Node& lifetime) {
  if (syntax::lifetime_name(lifetime) != "_") {
    explicit_lifetimes.push_back(lifetime);
  } else if (higher_ranked_ == 0) {
    // Under a function pointer or `Fn(..)` arguments, `'_` belongs to that inner signature and
    // stays elided.
    lifetime = next_lifetime(syntax::lifetime_span(lifetime));
  }
}

void CollectLifetimes::visit_opt_lifetime(Node& owner) {
  if (Node* written = syntax::ref_lifetime(owner)) {
    visit_lifetime(*written);
  } else if (higher_ranked_ == 0) {
    if (const syntax::Token* amp = syntax::find_punct(owner, '&')) syntax::set_ref_lifetime(owner, next_lifetime(amp->span));
  }
}

void CollectLifetimes::visit_node(Node& node) {
  switch (node.kind) {
    case NodeKind::SelfParam:
      return visit_self_param(node);
    case NodeKind::TypeRef:
      return visit_type_ref(node);
    case NodeKind::LifetimeArg:
      if (Node* lifetime = node.find(NodeKind::Lifetime)) visit_lifetime(*lifetime);
      return;
    case NodeKind::TypeDynTrait:
      return visit_dyn_trait(node);
    case NodeKind::TypeImplTrait:
      saw_impl_trait = true;
      return walk_children(node);
    case NodeKind::TypeFnPtr:
    case NodeKind::ParenArgs:
      return walk_higher_ranked(node);
    // Most parameter types are such paths, and the walk would only visit
    // their segments.
    case NodeKind::TypePath:
      if (is_plain_path(node)) return;
      return BoundedWalker::visit_node(node);
    default:
      return BoundedWalker::visit_node(node);
  }
}

void CollectLifetimes::visit_self_param(Node& node) {
  if (Node* type = syntax::self_type(node)) {
    walk_node(*type);
  } else if (syntax::self_amp(node) != nullptr) {
    visit_opt_lifetime(node);
  }
}

void CollectLifetimes::visit_type_ref(Node& node) {
  // The reference's own lifetime is named before those in its referent, which keeps `elided` in
  // token order.
  visit_opt_lifetime(node);
  if (Node* referent = syntax::inner_type(node)) walk_node(*referent);
}

void CollectLifetimes::visit_dyn_trait(Node& node) {
  for (Node* bound : syntax::child_nodes(node)) {
    Node* lifetime = bound->is(NodeKind::LifetimeBound) ? bound->find(NodeKind::Lifetime) : nullptr;
    if (lifetime != nullptr && syntax::lifetime_name(*lifetime) == "_") {
      // The bound is named ahead of the trait's arguments: in `dyn A<'_> + '_` the last `'_` gets
      // the lower number. The signature rewrite must then look up the order of use itself.
      elided_in_token_order = false;
      visit_lifetime(*lifetime);
    }
  }
  walk_children(node);
}

void CollectLifetimes::walk_higher_ranked(Node& node) {
  // A depth, not a flag: leaving the inner `Fn(&u8)` of `fn(Box<dyn Fn(&u8)>)` must not end the
  // outer scope.
  ++higher_ranked_;
  walk_children(node);
  --higher_ranked_;
}

// Expressions within a type, such as an array length, are left alone.
bool CollectLifetimes::skips(const Node& node) const { return node.is(syntax::Category::Expr); }

// ---- AddLifetimeToImplTrait ---------------------------------------------------

void parenthesize_impl_trait(Element& slot, Span at) {
  // `&impl T` would become `&impl 'x + T`, which Rust rejects as ambiguous, so it becomes `&(impl
  // 'x + T)`. The bound is added afterwards, when the walk reaches the `impl` inside the
  // parentheses.
  if (!slot.node() || !slot.node()->is(NodeKind::TypeImplTrait)) return;
  Span span = syntax::generated_at(at);
  Node paren(NodeKind::TypeParen);
  paren.push(syntax::make_open(syntax::Delimiter::Parenthesis, span));
  paren.push(std::move(*slot.node()));
  paren.push(syntax::make_close(syntax::Delimiter::Parenthesis, span));
  *slot.node() = std::move(paren);
}

void AddLifetimeToImplTrait::visit_node(Node& node) {
  switch (node.kind) {
    case NodeKind::TypeRef:
    case NodeKind::TypePtr:
      if (Element* referent = syntax::inner_type_slot(node)) parenthesize_impl_trait(*referent, syntax::type_sigil(node)->span);
      return walk_children(node);
    case NodeKind::TypeFnPtr:
      if (Node* ret = syntax::sig_ret(node)) {
        if (Element* type = syntax::ret_type_slot(*ret)) parenthesize_impl_trait(*type, syntax::ret_arrow(*ret)->span);
      }
      return walk_children(node);
    case NodeKind::TypeImplTrait:
      add_bound(node);
      // An `impl Trait` nested in the bounds gets its own lifetime bound.
      return walk_children(node);
    default:
      return BoundedWalker::visit_node(node);
  }
}

void AddLifetimeToImplTrait::add_bound(Node& impl_trait) {
  Span s = syntax::generated_at(impl_trait.children.front().token().span);  // at the `impl` keyword
  Node bound(NodeKind::LifetimeBound);
  bound.push(syntax::make_lifetime(future_, s));
  // Placed right after `impl`, the lifetime always has a written bound following its `+`.
  syntax::insert_child(impl_trait, 1, Element(std::move(bound)));
  syntax::insert_child(impl_trait, 2, Element(syntax::make_punct('+', syntax::Spacing::Alone, s)));
}

bool AddLifetimeToImplTrait::skips(const Node& node) const { return node.is(syntax::Category::Expr); }

}  // namespace corvane
