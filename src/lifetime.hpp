// Naming of elided lifetimes in parameter types, and the future's lifetime
// bound on `impl Trait` parameter types.
#pragma once

#include <string_view>

#include "../syntax/vec.hpp"
#include "context.hpp"
#include "syntax/bounded_walker.hpp"

namespace corvane {

// The name (without apostrophe) of the lifetime that bounds every produced
// future, unless the item writes a lifetime of that name itself.
inline constexpr std::string_view kFutureLifetime = "corvane";

// `kFutureLifetime`, or, when `taken` holds it, the first of `corvane1`,
// `corvane2`, … that `taken` does not hold. `taken` may be null.
syntax::Text future_lifetime_name(const NameSet* taken);

// Gives every elided lifetime of the walked receiver or types a fresh name
// `'life0`, `'life1`, … in place, skipping the names in `taken`, and records
// the lifetimes written by name.
// Visit a receiver (SelfParam) or a type with it. Expressions inside types
// (array lengths, const arguments) are not entered: a method lifetime cannot
// be named in a constant.
//
// Inside a function-pointer type and inside the parenthesised arguments and
// return type of `Fn`-style sugar, an elided lifetime belongs to that type or
// bound (it is higher-ranked), so `&` without lifetime and `'_` stay as
// written there; named lifetimes are still recorded.
class CollectLifetimes : public syntax::BoundedWalker {
 public:
  CollectLifetimes() = default;
  // `taken` (may be null) outlives the walker.
  explicit CollectLifetimes(const NameSet* taken) : taken_(taken) {}

  // Lifetimes this walker created, in creation order.
  syntax::Vec<syntax::Node> elided;
  // Every other lifetime met in a handled position, in walk order,
  // duplicates and `'static` included.
  syntax::Vec<syntax::Node> explicit_lifetimes;
  // Whether a walked type holds an `impl Trait` (outside expressions, like
  // every `impl Trait` that AddLifetimeToImplTrait bounds).
  bool saw_impl_trait = false;
  // Whether `elided` is in the order its lifetimes stand in the walked
  // tokens. A `dyn` object's `'_` is named before the bounds written ahead
  // of it, so meeting one turns this off.
  bool elided_in_token_order = true;

  // `'lifeN` with N the next number whose name is not taken, both tokens
  // carrying `span`; a copy is recorded in `elided`.
  syntax::Node next_lifetime(syntax::Span span);
  // `'_` is replaced by a fresh name carrying its span; any other lifetime
  // is recorded in `explicit_lifetimes`.
  void visit_lifetime(syntax::Node& lifetime);
  // The lifetime slot after the `&` of a TypeRef or SelfParam: filled with a
  // fresh name carrying the `&`'s span when empty, else as visit_lifetime.
  void visit_opt_lifetime(syntax::Node& owner);

  void visit_node(syntax::Node& node) override;

 protected:
  bool skips(const syntax::Node& node) const override;

 private:
  void visit_self_param(syntax::Node& node);
  void visit_type_ref(syntax::Node& node);
  // `dyn Trait + '_` in a parameter is an elided lifetime like `&T`'s: it
  // gets a name, or the future could not hold the object. Named lifetime
  // bounds are left alone.
  void visit_dyn_trait(syntax::Node& node);
  // How many function-pointer types and `Fn` sugar argument lists enclose
  // the current node.
  int higher_ranked_ = 0;
  void walk_higher_ranked(syntax::Node& node);
  const NameSet* taken_ = nullptr;
  size_t next_number_ = 0;
};

// Adds the bound `'corvane` (the future's lifetime, named `future`) in front
// of the bounds of every `impl Trait` in the walked type, parenthesising it
// where a bound list could not otherwise follow (after `&`, `*const`, `*mut`,
// and as a function pointer's return type). Expressions inside the type are
// left alone.
class AddLifetimeToImplTrait : public syntax::BoundedWalker {
 public:
  // `future` outlives the walker.
  explicit AddLifetimeToImplTrait(std::string_view future = kFutureLifetime) : future_(future) {}

  void visit_node(syntax::Node& node) override;

 protected:
  bool skips(const syntax::Node& node) const override;

 private:
  // `'future +` in front of the bounds of an `impl Trait`.
  void add_bound(syntax::Node& impl_trait);
  std::string_view future_;
};

// When `slot` holds an `impl Trait` type, wraps it in parentheses that both
// carry `span`. Any other type, a parenthesised one included, is left alone.
void parenthesize_impl_trait(syntax::Element& slot, syntax::Span span);

}  // namespace corvane
