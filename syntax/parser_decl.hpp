// Helpers shared by the declaration rules (items, generics, types, paths,
// patterns). Internal to the parser's rule files.
#pragma once

#include "parser.hpp"

namespace syntax::decl {

// Counts one nesting level for as long as it lives; past kMaxDepth the parse
// fails with an error at the current token, and `ok` is false.
class DepthGuard {
 public:
  explicit DepthGuard(Parser& p) : state_(p.state) {
    ok = ++state_.depth <= kMaxDepth;
    if (!ok) state_.fail(nesting_error(state_.cursor));
  }
  ~DepthGuard() { --state_.depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

  bool ok;

 private:
  ParseState& state_;
};

// Words that can never be an identifier in that edition. `self`, `Self`,
// `super` and `crate` are not among them: they start paths.
bool is_strict_keyword(Word word, Edition edition);
// `self`, `Self`, `super`, `crate`, `$crate`.
bool is_path_keyword(Word word);

// One segment of a path at the cursor, appended to `path`: its identifier
// alone, or a PathSegment node with the generic arguments or `Fn()` sugar
// `style` allows (none in PathStyle::Mod), or around an invisible group.
void parse_segment(Parser& p, Node& path, PathStyle style);

// Token tests at the cursor; none looks through invisible groups.
// The token `n` trees ahead is an invisible (None-delimited) group's Open.
bool peek_invisible(const Cursor& c, unsigned n = 0);
// A single `op` punct that does not begin a longer operator (`:` of `::`,
// `=` of `==` or `=>`, `.` of `..`, `<` of `<=`, `|` of `||`, …).
bool peek_single(const Cursor& c, char op);
// The operator `op` starts `n` trees ahead.
bool peek_punct_at(const Cursor& c, unsigned n, std::string_view op);
// The identifier `word` is `n` trees ahead.
bool peek_kw(const Cursor& c, unsigned n, Word word);
// A lifetime (`'` and an identifier) starts `n` trees ahead, maybe in an
// invisible group (`$l:lifetime`).
bool peek_lifetime_at(const Cursor& c, unsigned n);
// An identifier usable as a name: no keyword, no path keyword.
bool peek_name_at(const Cursor& c, unsigned n, Edition edition);
bool peek_name(const Parser& p, unsigned n = 0);
// An identifier that can be a path segment: a name or a path keyword.
bool peek_path_ident(const Parser& p, unsigned n = 0);
// A path may start here: a path segment, `::` or `<` (qualified path).
bool peek_path_start(const Parser& p);

// Moves the elements onto the end of `node`'s children.
void append_children(Node& node, Vec<Element>&& elements);
// A node of kind `k` whose children are exactly the tokens of `from`.
Node flatten(NodeKind k, const Node& from);

// A Name node holding the identifier at the cursor, or "expected identifier".
bool expect_name(Parser& p, Node& into);
// Moves a name identifier into `into` as a plain token, when there is one.
bool eat_ident_token(Parser& p, Node& into);

// A type; `allow_plus` permits a bare trait object `A + B` and further
// bounds after `impl`/`dyn`.
Node parse_type(Parser& p, bool allow_plus);
// The type that begins with an already parsed path: a macro (`m!(…)`), a
// bare trait object (`Trait + Send`, when `allow_plus`) or a path type.
Node finish_path_type(Parser& p, Node path, bool allow_plus);
// `-> Type`; the return type of a fn pointer or of `Fn()` sugar takes no `+`.
Node parse_ret_type(Parser& p, bool allow_plus);
// A const generic argument or default: a literal (possibly negated), a
// block, `true`/`false`, a bare path, or an invisibly grouped expression.
Node parse_const_arg(Parser& p);
// The generic parameter list follows at the cursor (after `impl`, where `<`
// may also open a qualified self type).
bool peek_generic_params(const Parser& p);
// `extern "abi"?`.
Node parse_abi(Parser& p);

// How the parameters of a list are read.
enum class ParamMode : uint8_t {
  Fn,         // `pat: Type`, a receiver first, `...` (extern fns)
  Anonymous,  // as Fn, but a type alone is a parameter too (trait methods, fn pointers)
};
Node parse_param_list(Parser& p, ParamMode mode);
Node parse_signature(Parser& p, ParamMode mode);

}  // namespace syntax::decl

namespace syntax::decl {

// Item rules. Each takes the node that already holds the item's outer
// attributes (its kind is set here) and reads the rest from the cursor.
Node parse_fn(Parser& p, Node n, ItemContext context);
Node parse_struct(Parser& p, Node n);
Node parse_union(Parser& p, Node n);
Node parse_enum(Parser& p, Node n);
Node parse_mod(Parser& p, Node n);
Node parse_use(Parser& p, Node n);
Node parse_const(Parser& p, Node n);
Node parse_static(Parser& p, Node n);
Node parse_type_alias(Parser& p, Node n);
Node parse_extern_crate(Parser& p, Node n);
Node parse_extern_block(Parser& p, Node n);

}  // namespace syntax::decl
