// Helpers for the grammar tests: parse Rust text with one rule as a complete
// parse, compare what the tree prints with what was lexed, and look at the
// tree's shape or the error's position.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <optional>
#include <string>
#include <string_view>

#include "syntax/debug.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parser.hpp"
#include "test_support.hpp"

namespace corvane_test::grammar {

using Rule = syntax::Node (*)(syntax::Parser&);

inline syntax::Node file_rule(syntax::Parser& p) { return p.parse_file(); }
inline syntax::Node type_rule(syntax::Parser& p) { return p.parse_type(); }
inline syntax::Node pat_rule(syntax::Parser& p) { return p.parse_pat(); }
inline syntax::Node trait_rule(syntax::Parser& p) {
  syntax::Node attrs;
  p.parse_outer_attrs(attrs);
  return p.parse_trait(std::move(attrs.children));
}

struct Parsed {
  syntax::LexResult lexed;
  syntax::Node node;
  std::optional<syntax::Error> error;

  // "line:col: message" of the first error, or "" after a success.
  std::string error_text() const { return error ? syntax::describe_error(*error, lexed.map) : std::string(); }
};

// `$( … )` in the text is an invisible group (see test_support.hpp).
inline Parsed parse_as(std::string_view source, Rule rule, syntax::Edition edition = syntax::Edition::E2021) {
  Parsed out{lex_with_invisible(source), {}, {}};
  syntax::TokenBuffer buffer(out.lexed.tokens);
  syntax::Parser parser(syntax::Cursor::top(buffer), edition);
  out.node = rule(parser);
  if (!syntax::finish_complete_parse(parser.state)) out.error = parser.state.take_error();
  return out;
}

inline bool same_token(const syntax::Token& a, const syntax::Token& b) {
  return a.kind == b.kind && a.text == b.text && a.spacing == b.spacing && a.delimiter == b.delimiter &&
         a.span == b.span && a.group_span == b.group_span;
}

// The tree prints exactly the lexed tokens: text, kind, spacing, delimiter,
// spans.
inline ::testing::AssertionResult round_trips(const Parsed& p) {
  if (p.error) return ::testing::AssertionFailure() << "parse error " << p.error_text();
  syntax::TokenStream printed = syntax::print(p.node);
  const syntax::TokenStream& lexed = p.lexed.tokens;
  for (size_t i = 0; i < printed.size() || i < lexed.size(); ++i) {
    if (i >= printed.size() || i >= lexed.size() || !same_token(printed[i], lexed[i])) {
      return ::testing::AssertionFailure() << "printed tokens differ at token " << i << ": "
                                           << syntax::to_text(printed);
    }
  }
  return ::testing::AssertionSuccess();
}

// Kinds that hold tokens the parser did not understand (not counting raw
// expressions, which the expression rules own).
inline bool holds_raw_nodes(const syntax::Node& n) {
  if (n.is(syntax::NodeKind::Verbatim) || n.is(syntax::NodeKind::TypeVerbatim) ||
      n.is(syntax::NodeKind::PatVerbatim) || n.is(syntax::NodeKind::TraitAlias))
    return true;
  for (const auto& e : n.children)
    if (e.node && holds_raw_nodes(*e.node)) return true;
  return false;
}

// A copy of the tree in which every expression is an empty ExprVerbatim,
// for shape checks that do not depend on how expressions are parsed.
inline syntax::Node without_exprs(syntax::Node n) {
  if (n.is(syntax::Category::Expr)) return syntax::Node(syntax::NodeKind::ExprVerbatim);
  for (auto& e : n.children)
    if (e.node) *e.node = without_exprs(std::move(*e.node));
  return n;
}

// The first node of kind `k` in source order (the node itself included).
inline const syntax::Node* find_first(const syntax::Node& n, syntax::NodeKind k) {
  if (n.is(k)) return &n;
  for (const auto& e : n.children) {
    if (!e.node) continue;
    if (const syntax::Node* found = find_first(*e.node, k)) return found;
  }
  return nullptr;
}

// The dump of the first node of kind `k`, expressions left out.
inline std::string dump_first(const syntax::Node& n, syntax::NodeKind k) {
  const syntax::Node* found = find_first(n, k);
  return found ? syntax::dump(without_exprs(*found)) : "(none)";
}

// Runs `body` on a thread with a stack of `bytes`.
inline void run_with_stack(size_t bytes, void (*body)(void*), void* arg) {
  struct Call {
    void (*body)(void*);
    void* arg;
  } call{body, arg};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
  pthread_t thread;
  auto trampoline = [](void* c) -> void* {
    auto* call = static_cast<Call*>(c);
    call->body(call->arg);
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, trampoline, &call), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// Parses the source at the nesting limit and one level past it with `rule`
// on a thread with a 2 MiB stack: the first must round-trip (and survive a
// full walk and its destruction), the second must fail with the depth error.
struct DepthCheck {
  DepthCheck(Rule r, std::string at, std::string past)
      : rule(r), at_limit(std::move(at)), past_limit(std::move(past)) {}
  Rule rule;
  std::string at_limit, past_limit;
  bool at_limit_ok = false;
  std::string past_limit_error;
};

inline void check_depth(DepthCheck& check) {
  run_with_stack(
      2 << 20,
      [](void* arg) {
        auto* c = static_cast<DepthCheck*>(arg);
        Parsed ok = parse_as(c->at_limit, c->rule);
        c->at_limit_ok = round_trips(ok);
        syntax::ConstWalker walker;
        walker.visit(ok.node);
        Parsed deep = parse_as(c->past_limit, c->rule);
        c->past_limit_error = deep.error ? deep.error->first_text() : "";
      },
      &check);
}

inline std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace corvane_test::grammar
