// The expansion driver: which members are rewritten, with which calls in
// which order.
#include "expand.hpp"

#include "../syntax/access.hpp"
#include "../syntax/opt.hpp"
#include "expand_util.hpp"
#include "fault.hpp"
#include "parse.hpp"
#include "receiver.hpp"

namespace corvane {

using syntax::Node;
using syntax::NodeKind;
using syntax::Token;

namespace {

Token* written_async(Node& sig) {
  Token* async_keyword = syntax::sig_async(sig);
  if (async_keyword == nullptr) raise_fault("corvane: an async method's signature without `async`");
  return async_keyword;
}

}  // namespace

AsyncSignature::AsyncSignature(Node& signature)
    : sig(signature),
      async_keyword(written_async(signature)),
      param_list(*syntax::sig_params(signature)),
      params(syntax::params(param_list)),
      receiver(syntax::receiver(param_list)),
      ret(syntax::sig_ret(signature)),
      written_type(ret != nullptr ? syntax::ret_type(*ret) : nullptr) {}

namespace {

// Only the `async` of a method's own signature selects it.
Node* async_signature(Node& member) {
  if (!member.is(NodeKind::Fn)) return nullptr;
  Node* sig = syntax::fn_signature(member);
  return sig != nullptr && syntax::sig_async(*sig) != nullptr ? sig : nullptr;
}

// Whether the method as written mentions `self` or `Self` in its
// signature: most methods have a receiver, found already.
bool sig_mentions_self(const AsyncSignature& method) {
  return method.receiver != nullptr || has_self_in_sig(method.sig);
}

void expand_trait(Item& item, bool is_local) {
  Node& trait = item.node;
  Context context = Context::for_trait(trait);
  context.edition = item.edition;
  context.use_lifetime_names(&item.lifetime_names);
  for (Node* method : syntax::item_members(trait)) {
    Node* sig = async_signature(*method);
    if (sig == nullptr) continue;
    AsyncSignature written(*sig);
    // Both questions are asked of the method as written.
    bool has_self = sig_mentions_self(written);
    Node* body = syntax::fn_block(*method);
    if (body != nullptr) {
      has_self = has_self || has_self_in_block(*body);
      transform_block(context, written, *body);
    }
    transform_sig(context, written, has_self, body != nullptr, is_local);
  }
}

void expand_impl(Item& item, bool is_local) {
  Node& impl = item.node;
  // Collected before any method is touched: a type written after a method
  // counts for it too.
  ImplTraitAssocTypes impl_traits = collect_impl_trait_assoc_types(impl);
  Context context = Context::for_impl(impl, impl_traits);
  context.edition = item.edition;
  context.use_lifetime_names(&item.lifetime_names);
  for (Node* member : syntax::item_members(impl)) {
    Node* sig = async_signature(*member);
    if (sig == nullptr) continue;
    AsyncSignature written(*sig);
    bool has_self = sig_mentions_self(written);
    Node* body = syntax::fn_block(*member);
    if (body != nullptr) transform_block(context, written, *body);
    transform_sig(context, written, has_self, body != nullptr, is_local);
  }
}

}  // namespace

void expand(Item& item, bool is_local) {
  if (item.kind == ItemKind::Trait) {
    expand_trait(item, is_local);
  } else {
    expand_impl(item, is_local);
  }
}

}  // namespace corvane
