// The auto traits a default method body may require of `Self`, and whether
// a trait's supertraits already declare them.
#pragma once

#include <cstdint>
#include <string_view>

#include "../syntax/vec.hpp"
#include "syntax/cst.hpp"

namespace corvane {

enum class InferredBound : uint8_t { Send, Sync };

// "Send" or "Sync".
std::string_view as_str(InferredBound bound);
// The identifier's text is the bound's name.
bool ident_is(const syntax::Token& ident, InferredBound bound);
// Appends `::core::marker::Send` (or `Sync`) to the node's children, every
// token at the call site.
void print(InferredBound bound, syntax::Node& out);

// A supertrait list declares `bound` when one of its trait bounds has the
// path `Send` (one bare segment) or `std::marker::Send` / `core::marker::Send`
// (leading `::` and generic arguments not looked at); parentheses, `?` and
// `for<…>` around the path make no difference.
bool has_bound(const syntax::Vec<const syntax::Node*>& supertraits, InferredBound bound);

}  // namespace corvane
