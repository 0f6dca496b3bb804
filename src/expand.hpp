// The rewrite of every async method of an annotated trait or impl block into
// an ordinary method returning a pinned, boxed, type-erased future.
#pragma once

#include <cstddef>

#include "../syntax/cst.hpp"
#include "../syntax/vec.hpp"
#include "context.hpp"

namespace corvane {

struct Item;

// Rewrites, in place and in member order, every `async fn` of the item.
// `is_local` (written `?Send`) leaves `Send` out of every future type and
// infers no auto-trait bound on `Self`. Cannot fail on an item the front end
// accepted.
void expand(Item& item, bool is_local);

// What both rewrites read of one async method's signature (a Signature
// node), looked up once, as written. The parts are nodes of their own, which
// stay where they are while the signature's list of children changes; the
// `async` token is the signature's child until the signature's rewrite
// removes it.
struct AsyncSignature {
  // Raises a fault without `async`.
  explicit AsyncSignature(syntax::Node& signature);

  syntax::Node& sig;
  syntax::Token* async_keyword;
  syntax::Node& param_list;
  syntax::Vec<syntax::Node*> params;  // the receiver among them
  syntax::Node* receiver;             // null without one
  syntax::Node* ret;                  // the RetType; null when none is written
  syntax::Node* written_type;         // its type
};

// The signature of one async method becomes that of an ordinary method
// returning `Pin<Box<dyn Future<Output = R> + Send + 'corvane>>`.
// `has_self`: the method mentions `self` or `Self`; `has_body`: the method
// has a body (a trait's default one or an impl's).
void transform_sig(const Context& context, AsyncSignature& method, bool has_self, bool has_body, bool is_local);

// The signature's where clause, created (a call-site `where`, no predicates)
// when it has none.
syntax::Node& where_clause_or_default(syntax::Node& sig);

// The body (a Block node) of one async method becomes the single expression
// `Box::pin(async move { … })`, which rebinds the arguments inside the future
// and yields the body's value. The signature is read as written, before
// transform_sig.
void transform_block(const Context& context, const AsyncSignature& method, syntax::Node& block);

// The name `__argN` given to the parameter at `index` (the receiver counted)
// whose pattern is not a plain identifier: it points at the pattern but
// resolves with the macro's own hygiene.
syntax::Token positional_arg(size_t index, const syntax::Node& pat);

// Whether the type names `Self::X` for an associated type X that the impl
// block defines as `impl Trait`; always false in a trait definition.
bool contains_associated_type_impl_trait(const Context& context, const syntax::Node& type);

}  // namespace corvane
