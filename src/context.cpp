/*
 * Gathers, once per trait or impl block, what the rewrite of its methods looks up. Name sets are
 * sorted vectors searched by bisection. A Context points into the tree and at the name sets passed
 * to it, so both must outlive it. The two factories leave the lifetime names unset, so
 * use_lifetime_names has to run before future_lifetime is read.
 */
#include "context.hpp"

#include "lifetime.hpp"
#include "syntax/access.hpp"

namespace corvane {

using syntax::Node;
using syntax::NodeKind;

void NameSet::insert(std::string_view name) {
  size_t at = position(name);
  // The end test must precede the read: position returns size() when every held name sorts before
  // this one.
  if (at == names_.size() || !(names_[at] == name))
    names_.insert(names_.begin() + static_cast<std::ptrdiff_t>(at), syntax::Text(name));
}

bool NameSet::contains(std::string_view name) const {
  size_t at = position(name);
  return at < names_.size() && names_[at] == name;
}

size_t NameSet::position(std::string_view name) const {
  size_t lo = 0, hi = names_.size();
  // Names before lo sort before `name`, those from hi on do not. For b in {a, c}: c lowers hi to
  // 1, a raises lo to 1, and 1 is returned.
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (names_[mid].view() < name) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

ImplTraitAssocTypes collect_impl_trait_assoc_types(Node& impl) {
  ImplTraitAssocTypes out;
  for (Node* member : syntax::item_members(impl)) {
    if (!member->is(NodeKind::TypeAlias)) continue;
    const Node* type = syntax::type_alias_type(*member);
    const syntax::Token* name = syntax::item_name(*member);
    if (type != nullptr && name != nullptr && type->is(NodeKind::TypeImplTrait)) out.insert(name->text);
  }
  return out;
}

// A lifetime is an apostrophe and the identifier after it, wherever the two
// stand: in the tree or in the raw tokens of a macro's arguments.
NameSet collect_lifetime_names(const syntax::TokenStream& item) {
  NameSet names;
  // Starts at 1 because each step reads the token before it.
  for (size_t i = 1; i < item.size(); ++i)
    if (item[i].is_ident() && item[i - 1].is_punct('\'')) names.insert(item[i].text);
  return names;
}

Context Context::for_trait(Node& trait) {
  Context c;
  c.kind = Kind::Trait;
  c.generics = syntax::item_generics(trait);
  c.where_clause = syntax::item_where(trait);
  for (Node* bound : syntax::trait_supertraits(trait)) c.supertraits.push_back(bound);
  // Needs the supertraits copied above.
  for (InferredBound b : {InferredBound::Send, InferredBound::Sync})
    c.supertrait_declares_[static_cast<size_t>(b)] = has_bound(c.supertraits, b);
  return c;
}

Context Context::for_impl(Node& impl, const ImplTraitAssocTypes& assoc_types) {
  Context c;
  c.kind = Kind::Impl;
  c.generics = syntax::item_generics(impl);
  c.where_clause = syntax::item_where(impl);
  c.associated_type_impl_traits = &assoc_types;
  return c;
}

void Context::use_lifetime_names(const NameSet* names) {
  lifetime_names = names;
  future_lifetime = future_lifetime_name(names);
}

syntax::Vec<const Node*> Context::lifetimes(const syntax::Vec<Node>& used) const {
  syntax::Vec<const Node*> out;
  if (generics == nullptr) return out;
  for (Node* param : syntax::generic_params(const_cast<Node&>(*generics))) {
    if (!param->is(NodeKind::LifetimeParam)) continue;
    const Node* lifetime = syntax::lifetime_param_lifetime(*param);
    if (lifetime == nullptr) continue;
    std::string_view name = syntax::lifetime_name(*lifetime);
    for (const Node& u : used) {
      if (syntax::lifetime_name(u) != name) continue;
      // Walking the parameters outside and stopping at the first match gives list order without
      // duplicates: `<'a, 'b>` with b, a, b used yields 'a, 'b.
      out.push_back(param);
      break;
    }
  }
  return out;
}

}  // namespace corvane
