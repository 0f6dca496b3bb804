/*
 * Spells the two auto traits, writes them out as absolute paths and searches a supertrait list for
 * them. The text from as_str decides every match, while print keeps its own templates.
 */
#include "bound.hpp"

#include "expand_util.hpp"
#include "syntax/access.hpp"
#include "syntax/template.hpp"

namespace corvane {

using syntax::Node;
using syntax::Token;

std::string_view as_str(InferredBound bound) { return bound == InferredBound::Send ? "Send" : "Sync"; }

bool ident_is(const Token& ident, InferredBound bound) { return ident.is_ident(as_str(bound)); }

void print(InferredBound bound, syntax::Node& out) {
  // Both templates are built on the first call, whichever bound it asks for, and reused
  // afterwards.
  static const syntax::Template send("::core::marker::Send");
  static const syntax::Template sync("::core::marker::Sync");
  push_template(out, bound == InferredBound::Send ? send : sync, syntax::call_site());
}

namespace {

bool segment_is(const syntax::Element* segment, std::string_view word) {
  const Token* ident = syntax::segment_ident(*segment);
  return ident != nullptr && ident->text == word;
}

bool declares(const Node& trait_bound, InferredBound bound) {
  const Node* path = syntax::trait_bound_path(trait_bound);
  if (path == nullptr) return false;
  if (syntax::path_is_ident(*path, as_str(bound))) return true;
  syntax::Vec<const syntax::Element*> segments = syntax::path_segments(*path);
  // The size test comes first because it guards the three indexed reads. `std::marker::Send` has
  // three segments and can match; `marker::Send` has two and does not.
  return segments.size() == 3 && (segment_is(segments[0], "std") || segment_is(segments[0], "core")) &&
         segment_is(segments[1], "marker") && segment_is(segments[2], as_str(bound));
}

}  // namespace

bool has_bound(const syntax::Vec<const Node*>& supertraits, InferredBound bound) {
  for (const Node* b : supertraits)
    if (b->is(syntax::NodeKind::TraitBound) && declares(*b, bound)) return true;
  return false;
}

}  // namespace corvane
