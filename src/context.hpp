// What the rewrite of one method needs to know about the trait definition or
// impl block around it.
#pragma once

#include <string_view>

#include "../syntax/vec.hpp"
#include "bound.hpp"
#include "syntax/cst.hpp"
#include "syntax/parser.hpp"

namespace corvane {

// A set of names, each held once.
class NameSet {
 public:
  void insert(std::string_view name);
  bool contains(std::string_view name) const;
  bool empty() const { return names_.empty(); }

 private:
  // Where `name` is or would go in the sorted list.
  size_t position(std::string_view name) const;

  syntax::Vec<syntax::Text> names_;  // sorted, no duplicates
};

// The names of an impl block's associated types that are defined directly
// as an `impl Trait` type (`type Fut = impl Future<Output = u8>;`).
using ImplTraitAssocTypes = NameSet;

// Collected over the whole member list of an impl block: a type wrapped in
// parentheses or nested in another type does not count.
ImplTraitAssocTypes collect_impl_trait_assoc_types(syntax::Node& impl);

// The name (without apostrophe) of every lifetime the item's tokens write,
// inside macro arguments too: the lifetimes the rewrite declares are given
// names none of them has, so that they neither clash with nor capture one.
// Read from the flat tokens the item is parsed from, which its tree keeps
// in the same order: a loop rather than a walk of the tree.
NameSet collect_lifetime_names(const syntax::TokenStream& item);

// Borrows from the annotated item, which outlives it.
struct Context {
  enum class Kind : uint8_t { Trait, Impl };

  // The trait definition or impl block: its generic parameter list (null when
  // none is written; its where clause sits beside it in the item) and, for a
  // trait, the supertrait bounds written after `trait Name:`.
  static Context for_trait(syntax::Node& trait);
  static Context for_impl(syntax::Node& impl, const ImplTraitAssocTypes& assoc_types);

  Kind kind = Kind::Trait;
  const syntax::Node* generics = nullptr;
  const syntax::Node* where_clause = nullptr;
  syntax::Vec<const syntax::Node*> supertraits;                      // Trait only
  const ImplTraitAssocTypes* associated_type_impl_traits = nullptr;  // Impl only
  syntax::Edition edition = syntax::Edition::E2021;                  // the item's
  const NameSet* lifetime_names = nullptr;                           // the item's; null: none
  // The name of every future's lifetime (future_lifetime_name): the same for
  // every method of the item, so named once with the item's lifetime names.
  syntax::Text future_lifetime;

  bool is_trait() const { return kind == Kind::Trait; }

  // Sets the item's lifetime names (null: none) and names the future's
  // lifetime from them.
  void use_lifetime_names(const NameSet* names);

  // Whether the supertraits declare `bound` (has_bound), asked of the trait
  // once rather than of every method.
  bool supertraits_declare(InferredBound bound) const { return supertrait_declares_[static_cast<size_t>(bound)]; }

  // The lifetime parameters of `generics`, in their list order, whose
  // lifetime has the name of some lifetime in `used`; each at most once.
  syntax::Vec<const syntax::Node*> lifetimes(const syntax::Vec<syntax::Node>& used) const;

 private:
  bool supertrait_declares_[2] = {false, false};  // by InferredBound
};

}  // namespace corvane
