// The body rewrite: an async method's block becomes
// `Box::pin(async move { BINDINGS … BODY … })`.
#include "../syntax/access.hpp"
#include "../syntax/template.hpp"
#include "../syntax/vec.hpp"
#include "expand.hpp"
#include "expand_util.hpp"
#include "receiver.hpp"

namespace corvane {

using syntax::call_site;
using syntax::Delimiter;
using syntax::Element;
using syntax::Node;
using syntax::NodeKind;
using syntax::Span;
using syntax::Token;
using syntax::TokenStream;

namespace {

void append_tokens(Node& out, const TokenStream& more) {
  for (const Token& t : more) out.push(t);
}

// The generated statements are built as the tokens they end as, the
// macro's own tokens carrying `span` (a group's as its group span too), as
// lexing their text at that span would give them; each punct here stands
// alone.
void push_ident(Node& out, std::string_view text, Span span) { out.push(syntax::make_ident(text, span)); }
void push_punct(Node& out, char c, Span span) { out.push(syntax::make_punct(c, syntax::Spacing::Alone, span)); }
void push_if_present(Node& out, const Token* token) {
  if (token != nullptr) out.push(*token);
}

// The signature's argument `name` as the value of its binding statement: the
// macro's use of it, placed where it is written (the signature's own copy is
// the macro's too). The binding's name is the variable the body uses, which
// lints such as unused_variables and unused_mut judge as written.
Token argument(const Token& name) {
  Token value = name;
  value.span = syntax::generated_at(value.span);
  return value;
}

// A parameter's `cfg` goes with it onto each of its binding statements, and
// so do its lint levels onto the last one: it binds the variable the body
// uses, where a lint such as unused_variables now reports. (An `expect`
// leaves the signature, which no longer triggers it.)
bool is_cfg_attr(Node& attr) {
  Node* path = syntax::attr_path(attr);
  return path != nullptr && syntax::path_is_ident(*path, "cfg");
}

bool is_lint_level_attr(Node& attr) {
  Node* path = syntax::attr_path(attr);
  if (path == nullptr) return false;
  for (const char* name : {"allow", "warn", "deny", "forbid", "expect"})
    if (syntax::path_is_ident(*path, name)) return true;
  return false;
}

// Where the binding statements of one parameter go: after what the future's
// head already holds, each after the parameter's `cfg`s, the last one also
// after its lint levels.
class Bindings {
 public:
  Bindings(Node& out, Node& param) : out_(out) {
    for (Element& e : param.children) {
      Node* attr = e.node();
      if (attr == nullptr || !attr->is(NodeKind::Attr)) continue;
      if (is_cfg_attr(*attr)) syntax::print(*attr, cfgs_);
      if (is_lint_level_attr(*attr)) syntax::print(*attr, lint_levels_);
    }
  }

  // Starts a statement: the attributes it carries, and `let`.
  Node& statement(bool is_last) {
    append_tokens(out_, cfgs_);
    if (is_last) append_tokens(out_, lint_levels_);
    push_ident(out_, "let", call_site());
    return out_;
  }

  // `let [mut] name = value;`
  void let(const Token* mut_keyword, const Token& name, const Token& value, bool is_last) {
    Node& out = statement(is_last);
    push_if_present(out, mut_keyword);
    out.push(name);
    push_punct(out, '=', call_site());
    out.push(value);
    push_punct(out, ';', call_site());
  }

 private:
  Node& out_;
  TokenStream cfgs_;
  TokenStream lint_levels_;
};

// `let _ = &self;`: the body's own `self` names the receiver, but a body that
// uses only a field of it, or none, would leave the rest outside the future;
// naming the whole receiver moves it in, so it lives until the body ends.
void receiver_binding(Node& receiver, Node& out) {
  static const syntax::Template let_self("let _ = &self;");
  static const size_t self_index = template_ident_index(let_self, "self");
  size_t at = out.children.size();
  push_template(out, let_self, call_site());
  out.children[at + self_index].token() = *syntax::self_token(receiver);
}

// Whether the body names `name` anywhere, inside macro invocations too.
bool body_names(const Node& body, const Token& name) {
  bool named = false;
  syntax::for_each_token(const_cast<Node&>(body), [&](const Token& t) { named = named || t.is_ident(name.text); });
  return named;
}

// An argument named `_x` says that the body need not use it. A binding of it
// that the body does not use is the macro's, which no lint of unused or
// effect-free `_` bindings should report; one the body uses stays the user's,
// so that a use of an underscore binding is reported as natively.
Token binding_name(const Token& name, const Node& body) {
  std::string_view text = name.text;
  bool underscored = text.size() > 1 && text[0] == '_' && text[1] != '_';
  return underscored && !body_names(body, name) ? argument(name) : name;
}

void ident_binding(Node& pat, const Node& body, Bindings& out) {
  const Token& name = *syntax::pat_ident_name(pat);
  const Token* mut_keyword = syntax::pat_ident_mut(pat);
  if (syntax::pat_ident_ref(pat) == nullptr) {
    out.let(mut_keyword, binding_name(name, body), argument(name), true);
    return;
  }
  // The signature loses `ref`, so the body would see a value where it was
  // written to see a reference; the reference is taken here instead, to the
  // future's own variable, which lives until the body ends. That variable is
  // the macro's, so that no lint takes the reference for a shadow of it.
  // `let name = &[mut] owned;`
  Token owned = argument(name);
  out.let(mut_keyword, owned, owned, false);
  Node& stmt = out.statement(true);
  stmt.push(binding_name(name, body));
  push_punct(stmt, '=', call_site());
  push_punct(stmt, '&', call_site());
  push_if_present(stmt, mut_keyword);
  stmt.push(owned);
  push_punct(stmt, ';', call_site());
}

// The argument becomes a variable of the future before the pattern takes it
// apart, so what the pattern leaves unbound lives until the body ends.
void pattern_binding(Node& pat, size_t index, Bindings& out) {
  Token positional = positional_arg(index, pat);
  Token mut_keyword = syntax::make_ident("mut", call_site());
  bool binds_parts = !pat.is(NodeKind::PatWild);
  out.let(binds_by_ref_mut(pat) ? &mut_keyword : nullptr, positional, positional, !binds_parts);
  if (!binds_parts) return;
  // `let PAT = positional;`
  Node& stmt = out.statement(true);
  syntax::for_each_token(pat, [&](const Token& t) { stmt.push(t); });
  push_punct(stmt, '=', call_site());
  stmt.push(positional);
  push_punct(stmt, ';', call_site());
}

// Appends the binding statements of a typed parameter: none for one the
// future takes as it is.
void param_binding(Node& param, size_t index, const Node& body, Node& out) {
  Node* type = syntax::param_type(param);
  Node* pat = syntax::param_pat(param);
  if (type == nullptr || pat == nullptr || param_taken_as_is(*type, *pat)) return;
  Bindings bindings(out, param);
  if (binds_one_name(*pat)) {
    ident_binding(*pat, body, bindings);
  } else {
    pattern_binding(*pat, index, bindings);
  }
}

// `match () { () => BODY }`, the future's value: the body's temporaries
// are dropped as its arm ends, before the arguments, as natively; and as the
// body is the last thing the future runs, a diverging body leaves nothing
// unreachable behind it. The value is reported where the body ends: a borrow
// that escapes through it then points at the user's code, not the attribute.
void push_body_value(Node& out, Node body, Span body_end) {
  static const syntax::Template match_unit("match () { () => {} }");
  push_around(out, match_unit, syntax::resolved_at_mixed_site(body_end), std::move(body));
}

// Appends the type's tokens, every `impl Trait` in it written `_` (spanned
// by its `impl`): the type the body's value must have, which the body infers.
// The walk keeps its own stack, as a type nests as deep as the parser allows.
void push_impl_trait_inferred(const Node& type, Node& out) {
  struct Step {
    const Element* next;
    const Element* end;
  };
  auto inferred = [](const Node& impl_trait) { return syntax::make_ident("_", impl_trait.find_keyword("impl")->span); };
  if (type.is(NodeKind::TypeImplTrait)) return out.push(inferred(type));
  syntax::SmallStack<Step, 16> steps;
  steps.push(Step{type.children.begin(), type.children.end()});
  while (!steps.empty()) {
    Step& top = steps.back();
    if (top.next == top.end) {
      steps.pop();
      continue;
    }
    const Element& e = *top.next++;
    if (!e.is_node()) {
      out.push(e.token());
    } else if (e.node()->is(NodeKind::TypeImplTrait)) {
      out.push(inferred(*e.node()));
    } else {
      steps.push(Step{e.node()->children.begin(), e.node()->children.end()});
    }
  }
}

// `if let Some(__ret) = None::<R2> { return __ret; }`, R2 the written return
// type with its `impl Trait`s inferred: never runs, but makes `return` inside
// the body agree with the declared return type.
// Its `return` is where rustc says the body's type was fixed, so it points
// at the written return type.
void return_type_guard(const Node& written, Node& out) {
  static const syntax::Template head("if let ::core::option::Option::Some(__ret) = ::core::option::Option::None::<");
  static const syntax::Template tail("> { return __ret; }");
  static const size_t head_ret = template_ident_index(head, "__ret");
  static const size_t tail_return = template_ident_index(tail, "return");
  size_t head_at = out.children.size();
  push_template(out, head, call_site());
  size_t r2_at = out.children.size();
  push_impl_trait_inferred(written, out);
  size_t tail_at = out.children.size();
  push_template(out, tail, call_site());
  // `__ret`, and `return __ret` in the tail, are spanned by R2.
  Span at = syntax::resolved_at_mixed_site(
      syntax::join(out.children[r2_at].token().span, out.children[tail_at - 1].token().span));
  out.children[head_at + head_ret].token().span = at;
  out.children[tail_at + tail_return].token().span = at;
  out.children[tail_at + tail_return + 1].token().span = at;
}

// `if false { return; }`: the same for a method without a return type, at
// the end of its parameters, where the default `()` would be written. Its
// `return` is the written `)` itself: rustc says the future's value was fixed
// there, and it is the user's `()` it stands for.
void unit_return_guard(Span params_end, Node& out) {
  static const syntax::Template guard("if false { return; }");
  static const size_t guard_return = template_ident_index(guard, "return");
  size_t at = out.children.size();
  push_template(out, guard, syntax::resolved_at_mixed_site(params_end));
  out.children[at + guard_return].token().span = params_end;
}

// `Self::Name` for an associated type `Name` of the set.
bool names_impl_trait_assoc_type(const Node& type_path, const ImplTraitAssocTypes& names) {
  syntax::Vec<const syntax::Element*> segments = syntax::path_segments(type_path);
  return type_path.find(NodeKind::QSelf) == nullptr && segments.size() == 2 &&
         syntax::segment_ident(*segments[0])->text == "Self" &&
         names.contains(syntax::segment_ident(*segments[1])->text);
}

// `Box::pin(async move { INNER })`, at the method's `async`. It stays the
// block's tail expression, where other attributes on the method (such as
// `#[tracing::instrument]`) look for the boxed future. The async block is
// the written `async` itself, as natively the body of an `async fn` is: the
// lints that look at how an async body returns its value see the user's
// `return` as they do natively; the call around it is the macro's.
// Its tokens go straight into the rewritten block, as generated code is kept:
// first up to the async block's `{`.
void open_pinned_future(Node& out, Span async_span) {
  static const syntax::Template box_pin("Box::pin");
  static const syntax::Template async_move("async move");
  Span span = syntax::generated_at(async_span);
  push_template(out, box_pin, span);
  out.push(syntax::make_open(Delimiter::Parenthesis, span));
  push_template(out, async_move, async_span);
  out.push(syntax::make_open(Delimiter::Brace, async_span));
}

void close_pinned_future(Node& out, Span async_span) {
  out.push(syntax::make_close(Delimiter::Brace, async_span));
  out.push(syntax::make_close(Delimiter::Parenthesis, syntax::generated_at(async_span)));
}

}  // namespace

Token positional_arg(size_t index, const Node& pat) {
  return syntax::make_ident(syntax::Text::joined({"__arg", syntax::Decimal(index)}),
                            syntax::resolved_at_mixed_site(pat.span()));
}

bool contains_associated_type_impl_trait(const Context& context, const Node& type) {
  // Most impl blocks define no such type, and then no type needs the walk.
  if (context.kind != Context::Kind::Impl || context.associated_type_impl_traits->empty()) return false;
  // Every node of the type, in no particular order; a stack rather than
  // recursion, as a type can be nested as deep as the parser allows.
  syntax::Vec<const Node*> pending{&type};
  while (!pending.empty()) {
    const Node* node = pending.back();
    pending.pop_back();
    if (node->is(NodeKind::TypePath) && names_impl_trait_assoc_type(*node, *context.associated_type_impl_traits))
      return true;
    for (const Element& e : node->children)
      if (e.is_node()) pending.push_back(e.node());
  }
  return false;
}

void transform_block(const Context& context, const AsyncSignature& method, Node& block) {
  const Token* async_keyword = method.async_keyword;
  const Node& param_list = method.param_list;
  const syntax::Vec<Node*>& params = method.params;
  const Node* receiver = method.receiver;
  const Node* written = method.written_type;
  // What comes before the body: a guard of the return type, then one
  // binding statement per parameter, in order.
  bool guarded = written == nullptr || !contains_associated_type_impl_trait(context, *written);
  // A body passed in as a `$b:block` fragment sits in an invisible group
  // around its braces; the braces alone delimit the rewritten body.
  bool invisible = block.children.front().is_token() && block.children.front().token().is_open(Delimiter::None);
  // The rewritten block is made beside the written one, which the bindings
  // still read: its braces, and between them the pinned future, whose tokens
  // go in as they come (the body as its node).
  Node out(NodeKind::Block);
  // Room for all of it at once: the future's own tokens are some sixty (its
  // call, the guard and the body's value), a written return type a few, and
  // a parameter's binding statements five to eight. Room for more would
  // often pass the largest block an arena hands out from its own, and cost
  // one from the heap instead.
  out.children.reserve(64 + 8 * params.size());
  out.children.push_back(block.children[invisible ? 1 : 0]);
  open_pinned_future(out, async_keyword->span);
  size_t inner_begin = out.children.size();
  if (written == nullptr) {
    unit_return_guard(param_list.last_token()->span, out);
  } else if (guarded) {
    return_type_guard(*written, out);
  }
  for (size_t i = 0; i < params.size(); ++i) {
    if (params[i] == receiver) {
      receiver_binding(*params[i], out);
    } else {
      param_binding(*params[i], i, block, out);
    }
  }

  if (invisible) {
    block.children.erase(block.children.begin());
    block.children.pop_back();
  }
  // The body's inner attributes (`#![allow(…)]`) are refused at the head of
  // a block used as a value; they open the async block instead, which holds
  // the same code. An inner doc comment there would be an unused one (a
  // warning), so it is left out. Being rare, each goes into place alone.
  size_t attr_at = inner_begin;
  while (block.children.size() > 2 && block.children[1].is_node() && block.children[1].node()->is(NodeKind::Attr)) {
    Node* path = syntax::attr_path(*block.children[1].node());
    if (path == nullptr || !syntax::path_is_ident(*path, "doc")) {
      out.children.insert(out.children.begin() + attr_at++, std::move(block.children[1]));
    }
    block.children.erase(block.children.begin() + 1);
  }

  // The block keeps its braces; what they held moves into the future.
  Element close = block.children.back();
  Node body = std::move(block);
  if (guarded) {
    push_body_value(out, std::move(body), close.token().span);
  } else if (params.empty()) {
    for (size_t i = 1; i + 1 < body.children.size(); ++i) out.children.push_back(std::move(body.children[i]));
  } else {
    out.push(std::move(body));
  }
  close_pinned_future(out, async_keyword->span);
  out.children.push_back(std::move(close));
  block = std::move(out);
}

}  // namespace corvane
