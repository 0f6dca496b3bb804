// The signature rewrite: an async method's signature becomes that of an
// ordinary method returning the pinned, boxed, type-erased future.
#include "../syntax/access.hpp"
#include "../syntax/bounded_walker.hpp"
#include "../syntax/template.hpp"
#include "../syntax/opt.hpp"
#include "../syntax/vec.hpp"
#include "bound.hpp"
#include "expand.hpp"
#include "expand_util.hpp"
#include "lifetime.hpp"
#include "receiver.hpp"

namespace corvane {

using syntax::call_site;
using syntax::Element;
using syntax::Node;
using syntax::NodeKind;
using syntax::Spacing;
using syntax::Span;
using syntax::Token;
using syntax::TokenStream;

namespace {

Token alone_punct(char c, Span span) { return syntax::make_punct(c, Spacing::Alone, span); }

bool is_punct_element(const Element& e, char c) { return e.is_token() && e.token().is_punct(c); }

// The predicates the rewrite adds go straight onto the where clause, which
// the first one makes if need be, each as the tokens it is made of, as
// generated code is (a bound moved from a parameter stays as it was parsed).
class WherePredicates {
 public:
  explicit WherePredicates(Node& sig) : sig_(sig) {}

  // A predicate is five tokens or more: room for a few at once.
  static constexpr size_t kRoom = 16;

  // The where clause, to push the next predicate onto: after a call-site
  // comma, unless the clause ends with one or with `where`.
  Node& next() {
    if (where_ == nullptr) {
      where_ = &where_clause_or_default(sig_);
      where_->children.reserve(where_->children.size() + kRoom);
      if (!where_->children.back().is_node()) return *where_;
    }
    where_->push(alone_punct(',', call_site()));
    return *where_;
  }

 private:
  Node& sig_;
  Node* where_ = nullptr;  // a tree's node, which stays where it is
};

void push_lifetime(Node& out, std::string_view name, Span span) {
  out.push(syntax::make_punct('\'', Spacing::Joint, span));
  out.push(syntax::make_ident(name, span));
}

// `'x: 'corvane` for a lifetime `'x`, its `:` and `'corvane` spanned by `'x`;
// here and below, `future` is the name the future's lifetime has.
void outlives_future(const Node& lifetime, std::string_view future, WherePredicates& predicates) {
  Span span = syntax::generated_at(syntax::lifetime_span(lifetime));
  Node& pred = predicates.next();
  for (const Element& e : lifetime.children) pred.children.push_back(e);
  pred.push(alone_punct(':', span));
  push_lifetime(pred, future, span);
}

// `'corvane` as a bound of a type (a LifetimeBound) or of a lifetime.
Node future_bound(bool of_lifetime, Span span, std::string_view future) {
  Node lifetime = syntax::make_lifetime(future, span);
  if (of_lifetime) return lifetime;
  Node bound(NodeKind::LifetimeBound);
  bound.push(std::move(lifetime));
  return bound;
}

// `'a: 'corvane + BOUNDS` stays a lifetime parameter's declaration: written
// as a predicate, `'a` would be used a second time, and the compiler would no
// longer tell a user who names `'a` once that an elided lifetime would do.
void bound_lifetime_param(Node& param, Token* colon, Span name_span, std::string_view future) {
  Span s = syntax::generated_at(colon != nullptr ? colon->span : name_span);
  size_t after_colon = param.children.size();
  if (colon == nullptr) {
    syntax::insert_child(param, after_colon++, Element(alone_punct(':', s)));
  } else {
    after_colon = syntax::index_of_token(param, colon) + 1;
  }
  if (after_colon < param.children.size())
    syntax::insert_child(param, after_colon, Element(alone_punct('+', s)));
  syntax::insert_child(param, after_colon, Element(syntax::make_lifetime(future, s)));
}

// The bounds of one type parameter move into a predicate `T: 'corvane +
// BOUNDS`. A parameter with attributes (which may cfg it away, predicate and
// all) keeps its bounds and gains `'corvane` among them instead.
void bound_generic_param(Node& param, std::string_view future, WherePredicates& predicates) {
  bool is_lifetime = param.is(NodeKind::LifetimeParam);
  Node* lifetime = is_lifetime ? syntax::lifetime_param_lifetime(param) : nullptr;
  Token* ident = is_lifetime ? nullptr : syntax::type_param_ident(param);
  if (lifetime == nullptr && ident == nullptr) return;
  Span name_span = is_lifetime ? syntax::lifetime_span(*lifetime) : ident->span;
  Token* colon = syntax::param_colon(param);
  if (is_lifetime && param.find(NodeKind::Attr) == nullptr) {
    bound_lifetime_param(param, colon, name_span, future);
    return;
  }

  // The bounds run from after the `:` to a default's `=` or the end.
  size_t bounds_begin = colon != nullptr ? syntax::index_of_token(param, colon) + 1 : param.children.size();
  size_t bounds_end = bounds_begin;
  while (bounds_end < param.children.size() && !is_punct_element(param.children[bounds_end], '=')) ++bounds_end;

  if (param.find(NodeKind::Attr) != nullptr) {
    if (colon != nullptr) {
      colon->span = call_site();
    } else {
      size_t after_name = (is_lifetime ? param.index_of(NodeKind::Lifetime) : syntax::index_of_token(param, ident)) + 1;
      syntax::insert_child(param, after_name, Element(alone_punct(':', call_site())));
      bounds_begin = bounds_end = after_name + 1;
    }
    if (bounds_end > bounds_begin && !is_punct_element(param.children[bounds_end - 1], '+'))
      syntax::insert_child(param, bounds_end++, Element(alone_punct('+', call_site())));
    syntax::insert_child(param, bounds_end, Element(future_bound(is_lifetime, call_site(), future)));
    return;
  }

  Span s = syntax::generated_at(colon != nullptr ? colon->span : name_span);
  Node& pred = predicates.next();
  if (is_lifetime) {
    for (const Element& e : lifetime->children) pred.children.push_back(e);
  } else {
    pred.push(*ident);
  }
  pred.push(alone_punct(':', s));
  push_lifetime(pred, future, s);
  pred.push(alone_punct('+', s));
  if (colon != nullptr) {
    auto first = param.children.begin() + static_cast<std::ptrdiff_t>(bounds_begin);
    auto last = param.children.begin() + static_cast<std::ptrdiff_t>(bounds_end);
    pred.children.reserve(pred.children.size() + (bounds_end - bounds_begin));
    for (auto it = first; it != last; ++it) pred.children.push_back(std::move(*it));
    param.children.erase(first - 1, last);
  }
}

// Where `name` first is in `names`, or names.size().
size_t index_in(const syntax::Vec<std::string_view>& names, std::string_view name) {
  size_t at = 0;
  while (at < names.size() && names[at] != name) ++at;
  return at;
}

// The names of the lifetimes in a tree, in order of first appearance: an
// apostrophe and the identifier after it, in the tree or in a macro's tokens.
// The names are the tree's own text, valid while its tokens stay in place.
syntax::Vec<std::string_view> lifetimes_in_order(Node& tree) {
  syntax::Vec<std::string_view> names;
  bool after_apostrophe = false;
  syntax::for_each_token(tree, [&](const Token& token) {
    if (after_apostrophe && token.is_ident() && index_in(names, token.text) == names.size())
      names.push_back(token.text);
    after_apostrophe = token.is_punct('\'');
  });
  return names;
}

// The new lifetime parameters join the list, each after a call-site comma
// unless the list ends with one. Lifetime parameters must come before type
// and const parameters; the separators stay where they stood. The lifetimes
// come in the order the parameters use them, the others after them as they
// stood: a trait method and its impl then declare the lifetimes of
// corresponding parameters at the same positions, even where one side names
// a lifetime the other elides. Without `used_order`, the lifetimes are
// already in the order of use and only move ahead of the others. The list is
// rebuilt at most once, and only when out of order.
void declare_lifetimes(Node& generics, syntax::Vec<Node> added, const syntax::Vec<std::string_view>* used_order) {
  // `<` may have been joint to what followed it (`<#[cfg(..)] T>`).
  generics.children.front().token().spacing = Spacing::Alone;
  size_t used = used_order != nullptr ? used_order->size() : 0;
  auto rank = [&](const Node& param) {
    if (!param.is(NodeKind::LifetimeParam)) return used + 1;
    const Node* lifetime = used_order != nullptr ? param.find(NodeKind::Lifetime) : nullptr;
    return lifetime == nullptr ? used : index_in(*used_order, syntax::lifetime_name(*lifetime));
  };
  // A stable sort would leave every parameter where it stands, as it does
  // in most lists.
  bool in_order = true;
  size_t last = 0;
  auto follows_in_order = [&](const Node& param) {
    size_t r = rank(param);
    in_order = last <= r;
    last = r;
  };
  for (size_t i = 1; i + 1 < generics.children.size() && in_order; ++i)
    if (generics.children[i].is_node()) follows_in_order(*generics.children[i].node());
  for (size_t k = 0; k < added.size() && in_order; ++k) follows_in_order(added[k]);
  // The list before its `>` ends with a parameter, or with `<` or a comma.
  bool first_needs_comma = generics.children[generics.children.size() - 2].is_node();

  if (in_order) {
    Element close = std::move(generics.children.back());
    generics.children.pop_back();
    generics.children.reserve(generics.children.size() + 2 * added.size() + 1);
    for (size_t k = 0; k < added.size(); ++k) {
      if (k > 0 || first_needs_comma) generics.push(alone_punct(',', call_site()));
      generics.push(std::move(added[k]));
    }
    generics.children.push_back(std::move(close));
    return;
  }

  syntax::Vec<Element> params;
  syntax::Vec<size_t> ranks;
  syntax::Vec<Element> separators;
  size_t written = generics.children.size() - 2 + added.size();
  params.reserve(written);
  ranks.reserve(written);
  separators.reserve(written);
  for (size_t i = 1; i + 1 < generics.children.size(); ++i) {
    Element& e = generics.children[i];
    if (e.is_node()) {
      ranks.push_back(rank(*e.node()));
      params.push_back(std::move(e));
    } else {
      separators.push_back(std::move(e));
    }
  }
  for (size_t k = 0; k < added.size(); ++k) {
    if (k > 0 || first_needs_comma) separators.emplace_back(alone_punct(',', call_site()));
    ranks.push_back(rank(added[k]));
    params.emplace_back(std::move(added[k]));
  }
  // A stable counting sort by rank (ranks are at most used + 1).
  syntax::Vec<size_t> next_slot(used + 3, 0);
  for (size_t r : ranks) ++next_slot[r + 1];
  for (size_t r = 1; r < next_slot.size(); ++r) next_slot[r] += next_slot[r - 1];
  syntax::Vec<size_t> order(params.size());
  for (size_t k = 0; k < params.size(); ++k) order[next_slot[ranks[k]]++] = k;
  syntax::Vec<Element> rebuilt;
  rebuilt.reserve(params.size() + separators.size() + 2);
  rebuilt.push_back(std::move(generics.children.front()));
  for (size_t k = 0; k < params.size(); ++k) {
    rebuilt.push_back(std::move(params[order[k]]));
    if (k < separators.size()) rebuilt.push_back(std::move(separators[k]));
  }
  rebuilt.push_back(std::move(generics.children.back()));
  generics.children = std::move(rebuilt);
}

bool is_plain_self(Node& type) {
  return type.is(NodeKind::TypePath) && syntax::path_is_ident(*syntax::node_path(type), "Self");
}

// `…::Arc<Self>`: only the last segment is looked at.
bool is_arc_of_self(Node& type) {
  if (!type.is(NodeKind::TypePath)) return false;
  syntax::Vec<const syntax::Element*> segments = syntax::path_segments(*syntax::node_path(type));
  if (segments.empty() || syntax::segment_ident(*segments.back())->text != "Arc") return false;
  Node* args = syntax::segment_generic_args(*segments.back());
  if (args == nullptr) return false;
  syntax::Vec<Node*> list = syntax::generic_args(*args);
  if (list.size() != 1 || !list[0]->is(NodeKind::TypeArg)) return false;
  Node* arg = list[0]->find(syntax::Category::Type);
  return arg != nullptr && is_plain_self(*arg);
}

// Auto traits that `Self` needs, in the order they are written: at most two
// (`Sync + Send` for an `Arc<Self>` receiver), so kept in place.
struct SelfBounds {
  InferredBound list[2];
  size_t size = 0;

  void add(InferredBound b) { list[size++] = b; }
  const InferredBound* begin() const { return list; }
  const InferredBound* end() const { return list + size; }
};

// The auto traits a default body needs of `Self`, from the receiver's form.
SelfBounds bounds_for_receiver(Node* receiver) {
  SelfBounds bounds;
  Node* type = receiver != nullptr ? syntax::self_type(*receiver) : nullptr;
  if (receiver == nullptr) {
    bounds.add(InferredBound::Send);
  } else if (type != nullptr && type->is(NodeKind::TypeRef)) {
    bounds.add(syntax::ref_mut(*type) ? InferredBound::Send : InferredBound::Sync);
  } else if (type != nullptr && is_arc_of_self(*type)) {
    bounds.add(InferredBound::Sync);
    bounds.add(InferredBound::Send);
  } else if (type == nullptr && syntax::self_amp(*receiver) != nullptr && syntax::self_mut(*receiver) == nullptr) {
    bounds.add(InferredBound::Sync);
  } else {
    bounds.add(InferredBound::Send);
  }
  return bounds;
}

// `Self: B1 + … + 'corvane`, all at the call site.
void self_predicate(const SelfBounds& bounds, std::string_view future, WherePredicates& predicates) {
  static const syntax::Template self_colon("Self:");
  Node& pred = predicates.next();
  // Each bound is `::core::marker::Send +`, ten tokens; the lifetime two.
  pred.children.reserve(pred.children.size() + self_colon.tokens().size() + 10 * bounds.size + 2);
  push_template(pred, self_colon, call_site());
  for (InferredBound b : bounds) {
    print(b, pred);
    pred.push(alone_punct('+', call_site()));
  }
  push_lifetime(pred, future, call_site());
}

// Patterns other than identifiers cannot stay in the signature of a method
// whose body moves into a future: they get the positional name the body
// rewrite binds them from. A parameter the future takes as it is keeps its
// pattern.
void rewrite_param_pattern(Node& param, size_t index) {
  Node* type = syntax::param_type(param);
  Node* pat = syntax::param_pat(param);
  if (type == nullptr || pat == nullptr || param_taken_as_is(*type, *pat)) return;
  // A lint expectation moves to the binding statement with the variable the
  // body uses; here it would go unfulfilled.
  syntax::erase_if(param.children, [](Element& e) {
    Node* path = e.is_node() && e.node()->is(NodeKind::Attr) ? syntax::attr_path(*e.node()) : nullptr;
    return path != nullptr && syntax::path_is_ident(*path, "expect");
  });
  if (binds_one_name(*pat)) {
    erase_token(*pat, syntax::pat_ident_ref(*pat));
    erase_token(*pat, syntax::pat_ident_mut(*pat));
    // The variable the body uses is the binding statement's; this one only
    // carries the argument into the future, and no lint should take the
    // binding for a shadow of it.
    Token* name = syntax::pat_ident_name(*pat);
    name->span = syntax::generated_at(name->span);
    return;
  }
  Node named(NodeKind::PatIdent);
  if (syntax::Opt<Token> m = mut_pat(*pat)) named.push(*m);
  named.push(positional_arg(index, *pat));
  *pat = std::move(named);
}

// An elided lifetime of the return type stands for one the rewrite names in
// the parameters. Written both ways, it would make the compiler warn that the
// signature names a lifetime it also elides, a mismatch the user did not
// write; as the macro's own tokens they are not held against the user.
// A bare `&` and both tokens of `'_` become the macro's.
void elided_lifetimes_generated(Node& type) {
  auto make_generated = [](Token& token) { token.span = syntax::generated_at(token.span); };
  Token* previous = nullptr;
  syntax::for_each_token(type, [&](Token& token) {
    if (previous != nullptr && previous->is_punct('&') && !token.is_punct('\'')) make_generated(*previous);
    if (previous != nullptr && previous->is_punct('\'') && token.is_ident("_")) {
      make_generated(*previous);
      make_generated(token);
    }
    previous = &token;
  });
  // A `&` that ends the type.
  if (previous != nullptr && previous->is_punct('&')) make_generated(*previous);
}

// `::core::pin::Pin<Box<dyn ::core::future::Future<Output = R> + ::core::marker::Send + 'corvane>>`
// around R, the return type (moved in as it is). `sig_end` is the last token
// the user wrote of the signature: the future type ends there, when it ends
// the signature (see `end_signature_as_written`).
Node future_return_type(Node output, bool is_local, Span span, Span sig_end, std::string_view future) {
  static const syntax::Template head("::core::pin::Pin<Box<dyn ::core::future::Future<Output =");
  static const syntax::Template local_bounds("> +");
  static const syntax::Template sendable_bounds("> + ::core::marker::Send +");
  static const syntax::Template tail(">>");
  const syntax::Template& bounds = is_local ? local_bounds : sendable_bounds;
  Span at = syntax::generated_at(span);
  Node type(NodeKind::TypeVerbatim);
  type.children.reserve(head.tokens().size() + 1 + bounds.tokens().size() + 2 + tail.tokens().size());
  push_template(type, head, at);
  // R's last token is written alone: joined to the template's `>`, rustc
  // would read one `>>` token, spanned by both and so the macro's, and R's
  // paths would end in it, out of reach of the lints on paths.
  const_cast<Token*>(output.last_token())->spacing = Spacing::Alone;
  type.push(std::move(output));
  push_template(type, bounds, at);
  type.push(syntax::make_punct('\'', Spacing::Joint, at));
  type.push(syntax::make_ident(future, at));
  // Both of the closing `>>`: the parser reads them as one token, spanned by
  // both.
  push_template(type, tail, sig_end);
  return type;
}

// rustc spans a signature from `fn` to its last token, and a span joining a
// written token to one of the macro's is the macro's: a signature ending in
// a generated predicate would be the macro's as a whole, and a lint reported
// on it (clippy's too_many_arguments on a default method, besides its report
// on the whole method) would land at the attribute. The where clause ends in
// a punctuation mark at the last token the user wrote (its own trailing `+`
// or `,`, else a comma), so the signature ends where it natively ends. A
// method without a body is spanned to its `;` alone, and gets no comma.
void end_signature_as_written(Node& sig, Span sig_end, bool has_body) {
  Node* where = syntax::sig_where(sig);
  if (where == nullptr || where->children.size() < 2) return;
  Element* last = &where->children.back();
  while (last->is_node() && !last->node()->children.empty()) last = &last->node()->children.back();
  if (last->is_token() && last->token().is_punct() && !last->token().is_punct('\'')) {
    last->token().span = sig_end;
  } else if (has_body) {
    where->push(alone_punct(',', sig_end));
  }
}

}  // namespace

Node& where_clause_or_default(Node& sig) {
  if (Node* where = syntax::sig_where(sig)) return *where;
  Node where(NodeKind::WhereClause);
  // Made for the predicates that are to follow.
  where.children.reserve(1 + WherePredicates::kRoom);
  where.push(syntax::make_ident("where", call_site()));
  sig.push(std::move(where));
  return *sig.children.back().node();
}

void transform_sig(const Context& context, AsyncSignature& method, bool has_self, bool has_body, bool is_local) {
  Node& sig = method.sig;
  Node& param_list = method.param_list;
  const syntax::Vec<Node*>& params = method.params;
  Node* receiver = method.receiver;
  Node* ret = method.ret;
  Node* written_type = method.written_type;

  // `async` goes; `fn` takes its place in diagnostics.
  Span async_span = method.async_keyword->span;
  erase_token(sig, method.async_keyword);
  method.async_keyword = nullptr;
  syntax::sig_fn(sig)->span = async_span;

  // The return type as written: the future type made from it carries its
  // span, so that a mismatch with the trait is reported at the type the user
  // wrote, not at the attribute; with none written, at the end of the
  // parameter list, where it would stand.
  Span ret_span;
  Span sig_end;
  if (written_type != nullptr) {
    ret_span = written_type->span();
    sig_end = written_type->last_token()->span;
  } else {
    sig_end = param_list.last_token()->span;
    ret_span = syntax::generated_at(sig_end);
  }

  // Every elided lifetime in the parameters gets a name, and so does the
  // future's: names the item does not use.
  std::string_view future = context.future_lifetime.view();
  CollectLifetimes lifetimes(context.lifetime_names);
  bool receiver_elided = false;
  for (Node* param : params) {
    if (param == receiver) {
      lifetimes.visit(*param);
      receiver_elided = !lifetimes.elided.empty();
    } else if (Node* type = syntax::param_type(*param)) {
      lifetimes.visit(*type);
    }
  }
  if (receiver_elided || (lifetimes.elided.size() == 1 && lifetimes.explicit_lifetimes.empty()))
    if (written_type != nullptr) elided_lifetimes_generated(*written_type);

  // The method's own generic parameters outlive the future ...
  WherePredicates predicates(sig);
  size_t declared_lifetimes = 0;
  Node* written_generics = syntax::sig_generics(sig);
  if (Node* generics = written_generics) {
    for (Node* param : syntax::generic_params(*generics)) {
      if (param->is(NodeKind::LifetimeParam)) ++declared_lifetimes;
      if (!param->is(NodeKind::ConstParam)) bound_generic_param(*param, future, predicates);
    }
  }

  // ... and so do the trait's or impl block's lifetimes the parameters name.
  for (const Node* declared : context.lifetimes(lifetimes.explicit_lifetimes))
    outlives_future(*declared->find(NodeKind::Lifetime), future, predicates);

  // Angle brackets to hold the new lifetimes.
  Node* generics = written_generics;
  if (generics == nullptr) {
    size_t name_at = sig.index_of(NodeKind::Name);
    Node brackets(NodeKind::GenericParams);
    brackets.push(alone_punct('<', syntax::generated_at(sig.children[name_at].node()->span())));
    brackets.push(alone_punct('>', syntax::generated_at(param_list.span())));
    syntax::insert_child(sig, name_at + 1, Element(std::move(brackets)));
    generics = sig.children[name_at + 1].node();
  }

  // The named elided lifetimes and `'corvane` are declared.
  syntax::Vec<Node> added;
  added.reserve(lifetimes.elided.size() + 1);
  for (Node& elided : lifetimes.elided) {
    outlives_future(elided, future, predicates);
    Node& param = added.emplace_back(NodeKind::LifetimeParam);
    param.push(std::move(elided));
  }
  added.emplace_back(NodeKind::LifetimeParam).push(syntax::make_lifetime(future, call_site()));
  // The lifetimes declared here are then the ones just named, each used
  // once, where it was named, and the future's, used by none: unless the
  // method declares lifetimes of its own, or naming went out of token order,
  // they already stand in the order of use. Nor does the order of use matter
  // with one lifetime besides the future's, which stays behind it: used
  // or not, it ranks no later than the unused future's.
  bool order_of_use_matters = declared_lifetimes + lifetimes.elided.size() >= 2;
  if (order_of_use_matters && (declared_lifetimes > 0 || !lifetimes.elided_in_token_order)) {
    syntax::Vec<std::string_view> used_order = lifetimes_in_order(param_list);
    declare_lifetimes(*generics, std::move(added), &used_order);
  } else {
    declare_lifetimes(*generics, std::move(added), nullptr);
  }

  // `Self` outlives the future; a default body may also need it Send or Sync,
  // unless the trait already says so.
  if (has_self) {
    SelfBounds kept;
    if (!is_local && has_body && context.kind == Context::Kind::Trait) {
      for (InferredBound b : bounds_for_receiver(receiver))
        if (!context.supertraits_declare(b)) kept.add(b);
    }
    self_predicate(kept, future, predicates);
  }

  // Bindings the future cannot take over are dropped or renamed; every
  // `impl Trait` argument outlives the future. A trait method without a body
  // binds nothing, and keeps its patterns for the compiler to judge as it
  // judges any method's without a body.
  bool binds = !context.is_trait() || has_body;
  for (size_t i = 0; i < params.size(); ++i) {
    Node& param = *params[i];
    if (&param == receiver) {
      // The body's own `self` is the receiver, so a body keeps its `mut`.
      if (binds && !has_body && syntax::self_amp(param) == nullptr) erase_token(param, syntax::self_mut(param));
      continue;
    }
    if (binds) rewrite_param_pattern(param, i);
    Node* type = syntax::param_type(param);
    if (type != nullptr && lifetimes.saw_impl_trait) AddLifetimeToImplTrait(future).visit(*type);
  }

  // The pinned boxed future, around the return type as written or `()`.
  if (written_type != nullptr) {
    Element& slot = *syntax::ret_type_slot(*ret);
    *slot.node() = future_return_type(std::move(*slot.node()), is_local, ret_span, sig_end, future);
  } else {
    static const syntax::Template arrow("->");
    static const syntax::Template unit("()");
    Node output(NodeKind::TypeTuple);
    push_template(output, unit, ret_span);
    Node ret_type(NodeKind::RetType);
    ret_type.children.reserve(arrow.tokens().size() + 1);
    push_template(ret_type, arrow, ret_span);
    ret_type.push(future_return_type(std::move(output), is_local, ret_span, sig_end, future));
    syntax::insert_child(sig, sig.index_of(NodeKind::ParamList) + 1, Element(std::move(ret_type)));
  }
  end_signature_as_written(sig, sig_end, has_body);
}

}  // namespace corvane
