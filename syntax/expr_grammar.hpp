// Internal to the parser: the expression and statement grammar. The public
// entry points are Parser::parse_expr, parse_block, parse_stmt,
// parse_literal_expr and parse_macro_call; everything else lives here.
#pragma once

#include "parser.hpp"

namespace syntax {

// Binding strength of the binary operators, weakest first. Prefix operators
// bind tighter than all of them and postfix operators tighter still.
enum Prec : int {
  kPrecAny = 0,
  kPrecAssign,   // = += … (right-associative)
  kPrecRange,    // .. ..= (non-associative)
  kPrecOr,       // ||
  kPrecAnd,      // &&
  kPrecCompare,  // == != < > <= >= (non-associative)
  kPrecBitOr,    // |
  kPrecBitXor,   // ^
  kPrecBitAnd,   // &
  kPrecShift,    // << >>
  kPrecAdd,      // + -
  kPrecMul,      // * / %
  kPrecCast,     // as
};

// What an expression may contain at this position.
struct ExprMode {
  bool no_struct = false;  // a `{` after a path opens a block, not a struct literal
  bool statement = false;  // a block-like expression ends the expression
  bool allow_let = false;  // `let` is an expression here (conditions, guards)
};

// Counts one level of recursion for as long as it lives. `ok` is false (and
// the error recorded) once the nesting limit is passed.
class NestingGuard {
 public:
  explicit NestingGuard(Parser& p);
  ~NestingGuard() { --p_.state.depth; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  bool ok() const { return ok_; }

 private:
  Parser& p_;
  bool ok_;
};

// The grammar rules; a thin layer over the Parser's state and token helpers.
class ExprGrammar {
 public:
  explicit ExprGrammar(Parser& p) : p_(p) {}

  // ---- operators and operands (parser_expr.cpp) ----
  Node expr(int min_prec, ExprMode mode);
  // The binary operators after `lhs` that bind at least as tightly as `min_prec`.
  Node binary_rest(Node lhs, int min_prec, ExprMode mode);
  // A prefix-operator expression or a postfix chain; `attrs` (outer
  // attributes already read, may be null) go in front of the result.
  Node prefix(ExprMode mode, Node* attrs);
  // A unary operator's operand: one nesting level deeper.
  Node operand(ExprMode mode);
  // `?`, `.field`, `.method()`, `.await`, calls and indexing after `e`.
  Node postfix_rest(Node e, ExprMode mode);
  void call_args(Node& n);
  void dot_suffix(Node& n);
  // `..x`, `..=x`, `..` at the start of an operand.
  Node prefix_range(ExprMode mode);
  bool range_end_follows(ExprMode mode) const;

  // ---- atoms (parser_expr_atom.cpp) ----
  Node primary(ExprMode mode);
  Node path_based(ExprMode mode);
  Node struct_literal(Node path);
  Node paren_or_tuple();
  Node array_or_repeat();
  Node closure(ExprMode mode);
  Node jump(ExprMode mode);
  Node invisible_group();
  Node verbatim_keyword_block();

  // ---- control flow (parser_expr_control.cpp) ----
  Node if_expr();
  Node match_expr();
  Node match_arm();
  Node labeled(ExprMode mode);
  // `loop`, `while` or `for` at the cursor, after `label` when not null.
  Node loop_like(Node* label);
  Node block_expr(NodeKind kind);
  Node let_expr(ExprMode mode);

  // ---- statements (parser_stmt.cpp) ----
  // `in_group`: the statement is a `$s:stmt` fragment's invisible group.
  Node let_stmt(bool in_group);
  Node macro_stmt();
  Node expr_stmt();
  // Wraps `e` in an ExprStmt with its `;`, which only block-like
  // expressions and the block's last statement may go without.
  Node finish_expr_stmt(Node e);

  // ---- token tests ----
  // The token at the cursor can begin an expression (optional operands of
  // `..`, `break`, `return`, `yield`).
  bool can_begin_expr() const;
  // An expression path starts here (identifier, `self`, `::`, `<`, …).
  bool at_path_start() const;
  // A statement-position macro invocation starts here: path `!` group.
  bool at_macro_stmt() const;
  bool is_keyword(Word w) const;
  // A field or method name: an identifier that is not a keyword.
  bool at_member_name() const;
  // Cursor after any outer attributes at the cursor, without reading them.
  Cursor skip_outer_attrs() const;

  Parser& p_;
  Cursor& cur() { return p_.cursor(); }
  const Cursor& cur() const { return p_.cursor(); }
};

// True for the kinds that end a statement without `;` and are not continued
// by a binary operator there.
bool is_block_like(const Node& expr);

}  // namespace syntax
