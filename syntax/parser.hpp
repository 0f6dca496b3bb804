// The Rust grammar parser: token cursor -> concrete syntax tree.
//
// Every rule appends what it reads to a Node and returns it; on failure it
// records the first error in `state` and returns early (callers check
// failed() after every call that can fail). No rule throws.
#pragma once

#include <string_view>

#include "cst.hpp"
#include "cursor.hpp"

namespace syntax {

// How deeply groups and recursive constructs may nest before the parse stops
// with an error; chains (`a + b + …`, `x.f().g()`, `else if`) do not count.
// A block counts twice (itself and its statement), so blocks, closures and
// groups nest well over a thousand levels deep. The optimised core takes at
// most about 700 bytes of stack per count: under 2 MiB at the limit, a
// quarter of the 8 MiB thread on which rustc and rust-analyzer expand macros.
inline constexpr int kMaxDepth = 2500;

enum class Edition : uint8_t { E2015, E2018, E2021, E2024 };

// Where a path is parsed: expressions need `::<` before generic arguments,
// types do not, and module paths (visibility, `use`, attributes) have none.
enum class PathStyle : uint8_t { Expr, Type, Mod };

// Restrictions on expressions: no struct literal (conditions of `if`,
// `while`, `match`, `for`), and statement position (a block-like expression
// ends the statement).
struct ExprRestrictions {
  bool no_struct = false;
  bool statement = false;
};

// The surroundings of an item: what may appear and how a body-less function
// is kept.
enum class ItemContext : uint8_t { Module, Block, Trait, Impl, Extern };

class Parser {
 public:
  explicit Parser(Cursor c, Edition edition = Edition::E2021) : state(c), edition(edition) {}

  ParseState state;
  Edition edition;

  bool failed() const { return state.failed(); }
  Cursor& cursor() { return state.cursor; }
  const Cursor& cursor() const { return state.cursor; }

  // ---- token helpers (parser_base.cpp) ----
  // Moves the token at the cursor into `into`; a group moves whole, as raw
  // tokens (Open … Close).
  void bump(Node& into);
  // Moves every tree left at this level into `into` as raw tokens.
  void bump_rest(Node& into);
  bool eat_keyword(Node& into, Word word);
  // `op` of one to three joint punct characters, one token each.
  bool eat_punct(Node& into, std::string_view op);
  bool expect_keyword(Node& into, Word word);
  bool expect_punct(Node& into, std::string_view op);
  // An identifier that is not a reserved keyword (raw identifiers allowed).
  bool expect_ident(Node& into);
  // Pushes the Open token at the cursor (which must be an Open of `d`) and
  // enters the group; returns the cursor to restore with leave().
  Cursor enter(Node& into);
  // Keeps any tokens left inside as a raw TokenTree node (so printing stays
  // exact) and records them as leftover, then pushes the Close token and
  // steps out.
  void leave(Node& into, Cursor outer);
  bool expect_group(Delimiter d, std::string_view display);
  // Room for the children a comma-separated group at the cursor gives its
  // node: both delimiters, and an item and a comma for each comma at the
  // group's top level, and the last item. Counted, not read, so that the
  // list gets its room at once.
  uint32_t list_room() const;

  // ---- attributes, visibility, names (parser_item.cpp) ----
  void parse_outer_attrs(Node& into);
  void parse_inner_attrs(Node& into);
  Node parse_attr();
  // Always succeeds at a token that cannot start a visibility (returns an
  // empty Visibility node, which prints nothing).
  Node parse_visibility();
  Node parse_lifetime();
  // Pushes a Visibility node only when a visibility is written.
  void push_visibility(Node& into);

  // ---- items (parser_item.cpp) ----
  Node parse_file();
  bool at_item_start() const;  // an item starts here (used by statements)
  Node parse_item(ItemContext context);
  // The members of a trait, impl or extern block body: Attr(inner)* item*.
  void parse_members(Node& body_owner, ItemContext context);
  // A trait definition, its outer attributes already read into `attrs`:
  // visibility, `unsafe`, `auto`, then the keyword `trait` is expected by
  // name ("expected `trait`"). `trait A = B;` becomes a TraitAlias.
  Node parse_trait(Vec<Element> attrs = {});
  // An impl block, its outer attributes already read into `attrs`.
  Node parse_impl(Vec<Element> attrs = {});

  // ---- generics (parser_item.cpp or parser_type.cpp) ----
  Node parse_generic_params();
  Node parse_where_clause();
  // `bound (+ bound)*` appended to `into`; stops before what cannot be a bound.
  void parse_bounds(Node& into, bool allow_plus = true);
  Node parse_for_binder();  // `for<'a, …>`

  // ---- paths and types (parser_type.cpp) ----
  Node parse_path(PathStyle style);
  Node parse_generic_args();
  Node parse_type();
  // A type that may not be followed by `+ Bound` (after `&`, `*const`, `as`, …).
  Node parse_type_no_bounds();
  Node parse_ret_type();  // `-> Type`

  // ---- patterns (parser_pat.cpp) ----
  // A pattern with alternatives (`a | b`), as after `let`, in match arms.
  Node parse_pat();
  // A pattern without top-level alternatives, as in parameters.
  Node parse_pat_no_alt();

  // ---- expressions and statements (parser_expr.cpp, parser_stmt.cpp) ----
  Node parse_expr(ExprRestrictions r = {});
  Node parse_block();
  // One statement of a block; the caller has checked the block is not over.
  Node parse_stmt();
  // A literal, possibly negated (`-1`), as in patterns and const arguments.
  Node parse_literal_expr();
  // The macro invocation after its path: `! (Name)? group` — the group kept raw.
  Node parse_macro_call(Node path);
};

// "nesting too deep" at the token where the limit is passed.
Error nesting_error(const Cursor& at);

// Parses the whole stream as a file: items and inner attributes. The
// complete-parse rule applies. `extra_depth` levels of nesting are allowed
// beyond the usual limit.
bool parse_file(const TokenBuffer& tokens, Node& out, Error& error, Edition edition = Edition::E2021,
                int extra_depth = 0);

}  // namespace syntax
