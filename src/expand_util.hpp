// What the signature and body rewrites share beyond the typed accessors: a
// few node builders, and generated code made from templates into nodes.
#pragma once

#include "../syntax/cst.hpp"
#include "../syntax/template.hpp"
#include "../syntax/vec.hpp"

namespace corvane {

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

// The template's tokens; a template that did not lex is this crate's fault,
// raised here rather than expanded as nothing.
const syntax::TokenStream& template_tokens(const syntax::Template& tmpl);

// Where the identifier `word` first stands among the template's tokens, for
// a token that is to carry a span of its own; a template without it is this
// crate's fault.
size_t template_ident_index(const syntax::Template& tmpl, std::string_view word);

// Appends the template's tokens to the node's children, each carrying `span`
// (a group's as its group span too), as if the text had been written there.
// Generated code is kept as the tokens it is made of, not parsed into nodes:
// it is printed once with the rest of the item and never read again (the
// fuzz target reads the whole output back).
void push_template(syntax::Node& node, const syntax::Template& tmpl, syntax::Span span);

// Appends the template's tokens at `span` (as push_template does), `inner`
// standing in place of their first empty brace group `{}`.
void push_around(syntax::Node& node, const syntax::Template& tmpl, syntax::Span span, syntax::Node inner);

}  // namespace corvane
