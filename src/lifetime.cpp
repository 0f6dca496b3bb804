#include "lifetime.hpp"

#include <string>

#include "syntax/access.hpp"

namespace corvane {

using syntax::Element;
using syntax::Node;
using syntax::NodeKind;
using syntax::Span;

namespace {

bool is_taken(const NameSet* taken, std::string_view name) { return taken != nullptr && taken->contains(name); }

}  // namespace

std::string future_lifetime_name(const NameSet* taken) {
  std::string name(kFutureLifetime);
  for (size_t n = 1; is_taken(taken, name); ++n) name = std::string(kFutureLifetime) + std::to_string(n);
  return name;
}

// ---- CollectLifetimes -------------------------------------------------------

Node CollectLifetimes::next_lifetime(Span span) {
  std::string name;
  do {
    name = "life" + std::to_string(next_number_++);
  } while (is_taken(taken_, name));
  Node lifetime = syntax::make_lifetime(name, syntax::generated_at(span));
  elided.push_back(lifetime);
  return lifetime;
}

void CollectLifetimes::visit_lifetime(Node& lifetime) {
  if (syntax::lifetime_name(lifetime) != "_") {
    explicit_lifetimes.push_back(lifetime);
  } else if (higher_ranked_ == 0) {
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

void CollectLifetimes::visit_SelfParam(Node& node) {
  if (Node* type = syntax::self_type(node)) {
    walk_node(*type);
  } else if (syntax::self_amp(node) != nullptr) {
    visit_opt_lifetime(node);
  }
}

void CollectLifetimes::visit_TypeRef(Node& node) {
  visit_opt_lifetime(node);
  if (Node* referent = syntax::inner_type(node)) walk_node(*referent);
}

void CollectLifetimes::visit_LifetimeArg(Node& node) {
  if (Node* lifetime = node.find(NodeKind::Lifetime)) visit_lifetime(*lifetime);
}

void CollectLifetimes::visit_TypeDynTrait(Node& node) {
  for (Node* bound : syntax::child_nodes(node)) {
    Node* lifetime = bound->is(NodeKind::LifetimeBound) ? bound->find(NodeKind::Lifetime) : nullptr;
    if (lifetime != nullptr && syntax::lifetime_name(*lifetime) == "_") visit_lifetime(*lifetime);
  }
  walk_children(node);
}

void CollectLifetimes::visit_TypeImplTrait(Node& node) {
  saw_impl_trait = true;
  walk_children(node);
}

void CollectLifetimes::visit_TypeFnPtr(Node& node) { walk_higher_ranked(node); }
void CollectLifetimes::visit_ParenArgs(Node& node) { walk_higher_ranked(node); }

void CollectLifetimes::walk_higher_ranked(Node& node) {
  ++higher_ranked_;
  walk_children(node);
  --higher_ranked_;
}

bool CollectLifetimes::skips(const Node& node) const { return node.is(syntax::Category::Expr); }

// ---- AddLifetimeToImplTrait ---------------------------------------------------

void parenthesize_impl_trait(Element& slot, Span at) {
  if (!slot.node() || !slot.node()->is(NodeKind::TypeImplTrait)) return;
  Span span = syntax::generated_at(at);
  Node paren(NodeKind::TypeParen);
  paren.push(syntax::make_open(syntax::Delimiter::Parenthesis, span));
  paren.push(std::move(*slot.node()));
  paren.push(syntax::make_close(syntax::Delimiter::Parenthesis, span));
  *slot.node() = std::move(paren);
}

void AddLifetimeToImplTrait::visit_TypeRef(Node& node) {
  if (Element* referent = syntax::inner_type_slot(node)) parenthesize_impl_trait(*referent, syntax::type_sigil(node)->span);
  walk_children(node);
}

void AddLifetimeToImplTrait::visit_TypePtr(Node& node) { visit_TypeRef(node); }

void AddLifetimeToImplTrait::visit_TypeFnPtr(Node& node) {
  if (Node* ret = syntax::sig_ret(node)) {
    if (Element* type = syntax::ret_type_slot(*ret)) parenthesize_impl_trait(*type, syntax::ret_arrow(*ret)->span);
  }
  walk_children(node);
}

void AddLifetimeToImplTrait::visit_TypeImplTrait(Node& node) {
  Span s = syntax::generated_at(node.children.front().token().span);  // at the `impl` keyword
  Node bound(NodeKind::LifetimeBound);
  bound.push(syntax::make_lifetime(future_, s));
  syntax::insert_child(node, 1, Element(std::move(bound)));
  syntax::insert_child(node, 2, Element(syntax::make_punct('+', syntax::Spacing::Alone, s)));
  walk_children(node);
}

bool AddLifetimeToImplTrait::skips(const Node& node) const { return node.is(syntax::Category::Expr); }

}  // namespace corvane
