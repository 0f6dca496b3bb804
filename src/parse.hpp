// The annotated item: a trait definition or a trait impl block.
#pragma once

#include <cstdint>

#include "../syntax/cst.hpp"
#include "../syntax/cursor.hpp"
#include "../syntax/parser.hpp"
#include "context.hpp"

namespace corvane {

enum class ItemKind : uint8_t { Trait, Impl };

// The item the attribute is written on. `node` is a syntax::NodeKind::Trait
// node for ItemKind::Trait and a NodeKind::Impl node with a trait part for
// ItemKind::Impl; its leading Attr children are exactly the outer attributes
// written before the item.
struct Item {
  ItemKind kind = ItemKind::Trait;
  syntax::Node node;
  // The edition the item reads in: 2015 for one that reads only as 2015 code.
  syntax::Edition edition = syntax::Edition::E2021;
  // The names of the lifetimes its tokens write (collect_lifetime_names).
  NameSet lifetime_names;
};

// Parses the annotated item at the parser's cursor. On failure the error is
// recorded in `p.state` and `out` is left unspecified.
void parse_item(syntax::Parser& p, Item& out);

// Parses the whole stream as one annotated item, refusing leftover tokens.
// The item's lifetime names are collected from the stream.
bool parse_item(const syntax::TokenBuffer& tokens, Item& out, syntax::Error& error);

// Appends the item's tokens to `out`.
void print_item(const Item& item, syntax::TokenStream& out);

}  // namespace corvane
