// The expansion driver: which members are rewritten, with which calls in
// which order; and the lint attributes put on rewritten methods.
#include "expand.hpp"

#include <array>
#include <string_view>

#include "../syntax/access.hpp"
#include "../syntax/opt.hpp"
#include "expand_util.hpp"
#include "parse.hpp"
#include "receiver.hpp"
#include "verbatim.hpp"

namespace corvane {

using syntax::call_site;
using syntax::Delimiter;
using syntax::Element;
using syntax::Node;
using syntax::NodeKind;
using syntax::Spacing;
using syntax::TokenStream;

namespace {

// Lints the generated code provokes on its own, listed by path. The named
// `'lifeN` beside an elided output lifetime provoke the lint called
// `elided_named_lifetimes` until rustc 1.89 and `mismatched_lifetime_syntaxes`
// since; both names are given, after the two lints that would warn about
// whichever of them this compiler does not know. Those two come first: a level
// takes effect only for the names after it in the same list.
constexpr std::array<std::string_view, 13> kLintsWithBody = {
    "unknown_lints",
    "renamed_and_removed_lints",
    "elided_named_lifetimes",
    "mismatched_lifetime_syntaxes",
    "clippy::async_yields_async",
    "clippy::diverging_sub_expression",
    "clippy::let_unit_value",
    "clippy::needless_arbitrary_self_type",
    "clippy::no_effect_underscore_binding",
    "clippy::shadow_same",
    "clippy::type_complexity",
    "clippy::type_repetition_in_bounds",
    "clippy::used_underscore_binding",
};

constexpr std::array<std::string_view, 6> kLintsWithoutBody = {
    "unknown_lints",           "renamed_and_removed_lints",
    "elided_named_lifetimes",  "mismatched_lifetime_syntaxes",
    "clippy::type_complexity", "clippy::type_repetition_in_bounds",
};

// `#[allow(a, tool::b, …)]`, every token at the call site.
Node allow_attribute(const std::string_view* lints, size_t count) {
  TokenStream t;
  t.push_back(syntax::make_punct('#', Spacing::Alone, call_site()));
  t.push_back(syntax::make_open(Delimiter::Bracket, call_site()));
  t.push_back(syntax::make_ident("allow", call_site()));
  t.push_back(syntax::make_open(Delimiter::Parenthesis, call_site()));
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) t.push_back(syntax::make_punct(',', Spacing::Alone, call_site()));
    std::string_view lint = lints[i];
    size_t sep = lint.find("::");
    if (sep != std::string_view::npos) {
      t.push_back(syntax::make_ident(lint.substr(0, sep), call_site()));
      syntax::append_path_sep(t, call_site());
      lint = lint.substr(sep + 2);
    }
    t.push_back(syntax::make_ident(lint, call_site()));
  }
  t.push_back(syntax::make_close(Delimiter::Parenthesis, call_site()));
  t.push_back(syntax::make_close(Delimiter::Bracket, call_site()));
  return read_attr(std::move(t));
}

// New attributes go after the ones the user wrote.
void append_attr(Node& fn, Node attr) {
  size_t at = 0;
  while (at < fn.children.size() && fn.children[at].is_node() && fn.children[at].node->is(NodeKind::Attr)) ++at;
  fn.children.emplace(fn.children.begin() + static_cast<std::ptrdiff_t>(at), std::move(attr));
}

// The lint attributes are the same on every method of an item: each is read
// once, on first use, and copied onto the methods that get it.
class LintAttrs {
 public:
  Node with_body() {
    if (!with_body_) with_body_ = lint_suppress_with_body();
    return *with_body_;
  }
  Node without_body() {
    if (!without_body_) without_body_ = lint_suppress_without_body();
    return *without_body_;
  }

 private:
  syntax::Opt<Node> with_body_;
  syntax::Opt<Node> without_body_;
};

// Only the `async` of a method's own signature selects it.
Node* async_signature(Node& member) {
  if (!member.is(NodeKind::Fn)) return nullptr;
  Node* sig = syntax::fn_signature(member);
  return sig != nullptr && syntax::sig_async(*sig) != nullptr ? sig : nullptr;
}

void expand_trait(Node& trait, syntax::Edition edition, bool is_local) {
  Context context = Context::for_trait(trait);
  context.edition = edition;
  NameSet lifetime_names = collect_lifetime_names(trait);
  context.lifetime_names = &lifetime_names;
  LintAttrs lints;
  for (Node* method : syntax::item_members(trait)) {
    Node* sig = async_signature(*method);
    if (sig == nullptr) continue;
    // Both questions are asked of the method as written.
    bool has_self = has_self_in_sig(*sig);
    Node* body = syntax::fn_block(*method);
    if (body != nullptr) {
      has_self = has_self_in_block(*body) || has_self;
      transform_block(context, *sig, *body);
      append_attr(*method, lints.with_body());
    } else {
      append_attr(*method, lints.without_body());
    }
    transform_sig(context, *sig, has_self, body != nullptr, is_local);
  }
}

// An impl-block method without a body reaches the driver as raw tokens. What
// does not read as one stays as it was, without a message: the compiler
// reports whatever is wrong with it.
void expand_bodyless(const Context& context, Node& raw, bool is_local, LintAttrs& lints) {
  syntax::Opt<VerbatimFn> fn = parse_verbatim_fn(syntax::print(raw));
  if (!fn || syntax::sig_async(fn->sig) == nullptr) return;
  bool has_self = has_self_in_sig(fn->sig);
  transform_sig(context, fn->sig, has_self, false, is_local);
  fn->attrs.push_back(lints.with_body());
  TokenStream printed;
  print_verbatim_fn(*fn, printed);
  raw.children.clear();
  for (syntax::Token& t : printed) raw.push(std::move(t));
}

void expand_impl(Node& impl, syntax::Edition edition, bool is_local) {
  // Collected before any method is touched: a type written after a method
  // counts for it too.
  ImplTraitAssocTypes impl_traits = collect_impl_trait_assoc_types(impl);
  Context context = Context::for_impl(impl, impl_traits);
  context.edition = edition;
  NameSet lifetime_names = collect_lifetime_names(impl);
  context.lifetime_names = &lifetime_names;
  LintAttrs lints;
  for (Node* member : syntax::item_members(impl)) {
    if (member->is(NodeKind::Verbatim)) {
      expand_bodyless(context, *member, is_local, lints);
      continue;
    }
    Node* sig = async_signature(*member);
    if (sig == nullptr) continue;
    bool has_self = has_self_in_sig(*sig);
    Node* body = syntax::fn_block(*member);
    if (body != nullptr) transform_block(context, *sig, *body);
    transform_sig(context, *sig, has_self, body != nullptr, is_local);
    append_attr(*member, lints.with_body());
  }
}

}  // namespace

Node lint_suppress_with_body() { return allow_attribute(kLintsWithBody.data(), kLintsWithBody.size()); }

Node lint_suppress_without_body() { return allow_attribute(kLintsWithoutBody.data(), kLintsWithoutBody.size()); }

void expand(Item& item, bool is_local) {
  if (item.kind == ItemKind::Trait) {
    expand_trait(item.node, item.edition, is_local);
  } else {
    expand_impl(item.node, item.edition, is_local);
  }
}

}  // namespace corvane
