// Typed accessors: small free functions that find the parts of a node kind
// that the macro reads or changes, following the child layout of nodes.def.
// Each returns null (or an empty list) when the part is not written. They
// never look below the node they are given, except where a name says so.
#pragma once

#include <string_view>

#include "cst.hpp"
#include "token.hpp"
#include "vec.hpp"

namespace syntax {

// ---- generic helpers --------------------------------------------------------

// The child nodes of `n`, in order (tokens left out).
Vec<Node*> child_nodes(Node& n);
// The child nodes of `n` of that category, in order.
Vec<Node*> child_nodes(Node& n, Category c);
// The first direct child token that is the punct `c`, or null.
Token* find_punct(Node& n, char c);
// Index of the child element holding `token` (compared by address), or
// children.size().
size_t index_of_token(const Node& n, const Token* token);
// Inserts `e` as the child at `index` (children.size() appends).
void insert_child(Node& n, size_t index, Element e);
// The children of one node that a walk of the tokens has yet to visit.
// Declared outside the walk, so that every instance of it shares one stack
// type and its functions.
struct TokenWalkStep {
  Element* next;
  Element* end;
};
// Calls `f` with every token below `root`, in order (as printed), however
// deep: the walk keeps its own stack. Cheaper than a Walker where only the
// tokens matter.
template <class F>
void for_each_token(Node& root, F&& f) {
  using Step = TokenWalkStep;
  SmallStack<Step, 32> steps;
  steps.push(Step{root.children.begin(), root.children.end()});
  while (!steps.empty()) {
    Step& top = steps.back();
    if (top.next == top.end) {
      steps.pop();
      continue;
    }
    Element& e = *top.next++;
    if (e.node()) {
      steps.push(Step{e.node()->children.begin(), e.node()->children.end()});
    } else {
      f(e.token());
    }
  }
}

// ---- lifetimes -------------------------------------------------------------

// A Lifetime node `'name` (`name` without the apostrophe) with `span` on both
// of its tokens; the apostrophe is joint.
Node make_lifetime(std::string_view name, Span span);
// The identifier after the apostrophe (`a` of `'a`, `_` of `'_`).
Token* lifetime_ident(Node& lifetime);
std::string_view lifetime_name(const Node& lifetime);
// The apostrophe's span joined with the identifier's.
Span lifetime_span(const Node& lifetime);

// ---- items -----------------------------------------------------------------

// The name identifier of an item or member (Fn through its Signature, Trait,
// TypeAlias, Const, Struct, …), or null.
Token* item_name(Node& item);
// A Trait's or Impl's generic parameters and where clause (the block's own,
// not those of its members).
Node* item_generics(Node& item);
Node* item_where(Node& item);
// Members of a trait, impl or extern block body, in order: every child node
// of the Item category (the body holds nothing else of that category).
Vec<Node*> item_members(Node& item);
// A Trait's supertrait bounds: the TraitBound, LifetimeBound and UseBound
// children written after `trait Name:`.
Vec<Node*> trait_supertraits(Node& trait);
// An Impl's self type (the type after `for`) and its trait type, or null.
Node* impl_self_type(Node& impl);
Node* impl_trait_type(Node& impl);
// The type of `type Name = Type;`, or null.
Node* type_alias_type(Node& alias);

// ---- functions and signatures ------------------------------------------------

Node* fn_signature(Node& fn);
Node* fn_block(Node& fn);  // null for a body-less function (`;`)

Token* sig_async(Node& sig);
Token* sig_fn(Node& sig);
Node* sig_name(Node& sig);       // the Name node
Token* sig_ident(Node& sig);     // the name's identifier
Node* sig_generics(Node& sig);   // GenericParams, or null
Node* sig_params(Node& sig);     // ParamList
Node* sig_ret(Node& sig);        // RetType, or null
Node* sig_where(Node& sig);      // WhereClause, or null

// The SelfParam and Param children of a ParamList, in order.
Vec<Node*> params(Node& param_list);
// The receiver: a ParamList's first child node when it is a SelfParam.
Node* receiver(Node& param_list);

// A Param's pattern and type (a type alone in fn pointers: no pattern).
Node* param_pat(Node& param);
Node* param_type(Node& param);

// SelfParam parts: `&`, its lifetime, `mut` (of the reference in `&mut self`,
// of the binding in `mut self`), `self`, the explicit type of `self: Type`.
Token* self_amp(Node& self_param);
Node* self_lifetime(Node& self_param);
Token* self_mut(Node& self_param);
Token* self_token(Node& self_param);
Node* self_type(Node& self_param);

// RetType: the `-` of `->` and the type.
Token* ret_arrow(Node& ret);
Node* ret_type(Node& ret);
Element* ret_type_slot(Node& ret);

// ---- generics ----------------------------------------------------------------

// LifetimeParam, TypeParam and ConstParam children, in order.
Vec<Node*> generic_params(Node& params);
Token* generics_lt(Node& params);  // the opening `<`, or null
Token* generics_gt(Node& params);  // the closing `>`, or null
// The Lifetime of a LifetimeParam.
Node* lifetime_param_lifetime(Node& param);
// The identifier of a TypeParam (after its attributes).
Token* type_param_ident(Node& param);
// The `:` of a LifetimeParam or TypeParam, or null.
Token* param_colon(Node& param);
// The bounds of a LifetimeParam (Lifetime nodes) or TypeParam (bound nodes).
Vec<Node*> param_bounds(Node& param);

// ---- bounds ------------------------------------------------------------------

bool is_bound(const Node& n);  // TraitBound, LifetimeBound, UseBound
// The path of a TraitBound, looking through parentheses `(Bound)`.
Node* trait_bound_path(Node& bound);
const Node* trait_bound_path(const Node& bound);

// ---- paths -------------------------------------------------------------------

// A path's segments, in order: each the identifier token alone, or a
// PathSegment node when it has arguments (or is written as an invisible
// group). A path to change is read through the same list, as a slot's node
// is reached from a const slot too: each further list type would be
// compiled again in every unit.
Vec<const Element*> path_segments(const Node& path);
// The path starts with `::` (outside a qualified self).
bool path_leading_colon(const Node& path);
// The segment's identifier.
const Token* segment_ident(const Element& segment);
Node* segment_generic_args(const Element& segment);  // `<…>`, or null
// The argument nodes of GenericArgs (LifetimeArg, TypeArg, ConstArg,
// AssocTypeArg, AssocConstArg), in order.
Vec<Node*> generic_args(Node& args);
// A path that is exactly the identifier `word`: no qualified self, no leading
// `::`, one segment, no arguments.
bool path_is_ident(const Node& path, std::string_view word);
// The Path of a PatPath, PatTupleStruct, PatStruct, ExprStruct, TraitBound
// or MacroCall; a TypePath or ExprPath is its own path.
Node* node_path(Node& n);

// ---- types -------------------------------------------------------------------

// The `&` of a TypeRef, the `*` of a TypePtr.
Token* type_sigil(Node& type);
Node* ref_lifetime(Node& type_ref);
Token* ref_mut(Node& type_ref);
// The referent of a TypeRef, TypePtr, TypeParen, TypeGroup, TypeSlice or
// TypeArray (its element), as a slot to replace.
Element* inner_type_slot(Node& type);
Node* inner_type(Node& type);
// Sets the lifetime of a TypeRef or SelfParam right after its `&`.
void set_ref_lifetime(Node& node, Node lifetime);

// ---- patterns, macros, attributes, blocks ----------------------------------

Token* pat_ident_ref(Node& pat_ident);
Token* pat_ident_mut(Node& pat_ident);
Token* pat_ident_name(Node& pat_ident);
Node* pat_ident_subpat(Node& pat_ident);  // the pattern after `@`, or null

// The invocation's delimited token group (delimiters included).
Node* macro_tokens(Node& macro_call);

Node* attr_path(Node& attr);

}  // namespace syntax
