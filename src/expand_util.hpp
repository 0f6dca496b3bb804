// What the signature and body rewrites share beyond the typed accessors: a
// few node builders and the reading back of generated tokens as syntax nodes.
#pragma once

#include "../syntax/cst.hpp"
#include "../syntax/parser.hpp"
#include "../syntax/quote.hpp"
#include "../syntax/vec.hpp"

namespace corvane {

// `ident` as a one-segment type path.
syntax::Node type_path_of(const syntax::Token& ident);

// Whether a typed parameter reaches the future as it is, without a binding
// statement: a reference, unless its binding is `mut`. The body may point a
// `mut` reference at something that lives shorter than the argument, which
// only a local of the future can hold, so that one is bound like a value.
bool param_taken_as_is(syntax::Node& type, syntax::Node& pat);

// An identifier pattern without an `@` sub-pattern (`x`, `mut x`, `ref x`):
// the parameter keeps its name. Every other pattern takes a positional one.
bool binds_one_name(syntax::Node& pat);

// Removes the direct child token (compared by address).
void erase_token(syntax::Node& node, const syntax::Token* token);

// The tokens of a quote whose template is fixed by this crate; raises
// a fault with the quote's message when it cannot be expanded.
syntax::TokenStream quoted(const syntax::Quote& quote);

// Generated code wraps the user's tokens in a few levels of its own; reading
// it back gets that much room beyond the limit the front end applied, so what
// the front end accepted always reads back.
inline constexpr int kGeneratedDepth = 16;

// Generated tokens read back through the parser. They are formed from fixed
// templates and tokens the parser already accepted in `item_edition`, so a
// failure is a fault of this crate: it raises a fault with the parser's
// message. The templates' own keywords are read as 2021 code.
syntax::Node read_type(syntax::TokenStream tokens, syntax::Edition item_edition);
syntax::Node read_where_pred(syntax::TokenStream tokens);
syntax::Node read_attr(syntax::TokenStream tokens);
// Appends each statement read from `tokens` to `into`.
void read_stmts(syntax::TokenStream tokens, syntax::Edition item_edition, syntax::Vec<syntax::Element>& into);

}  // namespace corvane
