// Helpers shared by the C++ tests: Rust text in, tokens or a syntax tree out,
// errors as "line:col: message", printed tokens compared with lexed ones
// field for field, and a way to run a check on a thread with a small stack.
//
// Invisible groups have no source form: `$( … )` in the text lexes as a
// group without delimiters holding the tokens between the parentheses.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "syntax/access.hpp"
#include "syntax/cst.hpp"
#include "syntax/lexer/lexer.hpp"
#include "syntax/parser.hpp"
#include "testing/debug.hpp"
#include "testing/debug_expr.hpp"

namespace corvane_test {

// ---- lexing ------------------------------------------------------------------

inline syntax::LexResult lex_with_invisible(std::string_view source) {
  syntax::LexResult r = syntax::lex(source);
  EXPECT_FALSE(r.error.has_value()) << "lexing failed: " << source;
  syntax::TokenStream out;
  std::vector<size_t> invisible_closes;  // indices (in r.tokens) of the Close tokens to turn invisible
  for (size_t i = 0; i < r.tokens.size(); ++i) {
    syntax::Token t = r.tokens[i];
    if (t.is_punct('$') && i + 1 < r.tokens.size() && r.tokens[i + 1].is_open(syntax::Delimiter::Parenthesis)) {
      invisible_closes.push_back(syntax::matching_close(r.tokens, i + 1));
      syntax::Token open = r.tokens[++i];
      open.delimiter = syntax::Delimiter::None;
      out.push_back(open);
      continue;
    }
    if (!invisible_closes.empty() && invisible_closes.back() == i) {
      invisible_closes.pop_back();
      t.delimiter = syntax::Delimiter::None;
    }
    out.push_back(t);
  }
  r.tokens = std::move(out);
  return r;
}

// Token text of Rust source, spaced as to_text spaces it.
inline std::string text_of(std::string_view source) {
  syntax::LexResult lexed = syntax::lex(source);
  EXPECT_FALSE(lexed.error.has_value()) << source;
  return syntax::to_text(lexed.tokens);
}

inline std::string repeat(std::string_view s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// ---- token text for expectations ---------------------------------------------

// Tokens as text separated by single spaces; with `glue_pairs`, the two
// halves of `->`, `=>`, `::` and `..` meet and so do a lifetime's apostrophe
// and name, when they came joint. Invisible delimiters are left out.
inline std::string tokens_as_text(const syntax::TokenStream& tokens, bool glue_pairs) {
  std::string out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const syntax::Token& t = tokens[i];
    const syntax::Token* prev = glue_pairs && i > 0 ? &tokens[i - 1] : nullptr;
    bool glue = prev != nullptr && prev->is_punct() && prev->spacing == syntax::Spacing::Joint &&
                ((prev->is_punct('\'') && t.is_ident()) || (prev->is_punct('-') && t.is_punct('>')) ||
                 (prev->is_punct('=') && t.is_punct('>')) || (prev->is_punct(':') && t.is_punct(':')) ||
                 (prev->is_punct('.') && t.is_punct('.')));
    if (t.delimiter == syntax::Delimiter::None && (t.is_open() || t.is_close())) continue;
    if (!out.empty() && !glue) out += ' ';
    if (t.is_open() || t.is_close()) {
      static constexpr const char* kDelims[] = {"()", "{}", "[]"};
      out += kDelims[static_cast<int>(t.delimiter)][t.is_close() ? 1 : 0];
    } else {
      out += t.text;
    }
  }
  return out;
}

// Every token apart, whatever its spacing, so that inserted parentheses
// compare equal to written ones.
inline std::string spaced(const syntax::TokenStream& tokens) { return tokens_as_text(tokens, false); }

inline std::string spaced_source(std::string_view source) { return spaced(lex_with_invisible(source).tokens); }

// Joint pairs glued, so expectations do not depend on which puncts came
// joint and still read like Rust.
inline std::string glued(const syntax::TokenStream& tokens) { return tokens_as_text(tokens, true); }

// ---- comparing streams -------------------------------------------------------

inline std::string describe(const syntax::Token& t, const syntax::SourceMap& map) {
  std::string kind = t.is_open() ? "open" : t.is_close() ? "close" : "";
  return kind + "`" + t.text + "`@" + map.location(t.span) +
         (t.spacing == syntax::Spacing::Joint ? " joint" : "");
}

// Every field of every token equal: kind, delimiter, spacing, text, spans.
inline ::testing::AssertionResult same_tokens(const syntax::TokenStream& want, const syntax::TokenStream& got,
                                              const syntax::SourceMap& map) {
  if (want.size() != got.size())
    return ::testing::AssertionFailure() << want.size() << " tokens expected, got " << got.size() << ": "
                                         << syntax::to_text(got);
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i] != got[i])
      return ::testing::AssertionFailure() << "token " << i << ": expected " << describe(want[i], map) << ", got "
                                           << describe(got[i], map);
  }
  return ::testing::AssertionSuccess();
}

// ---- parsing -----------------------------------------------------------------

enum class Rule { File, Item, Trait, Type, Pat, Expr, Block };

struct Parsed {
  syntax::LexResult lexed;  // the tokens parsed and their source map
  syntax::Node node;
  bool ok = false;          // a complete parse
  syntax::Error failure;    // empty after a success
  std::string error;        // the failure as "line:col: message", or ""

  // The tree printed, as glued text.
  std::string text() const { return glued(syntax::print(node)); }
  std::string at(syntax::Span s) const { return lexed.map.location(s); }
};

// A parser entry point, for rules the Rule list does not name.
using RuleFn = syntax::Node (*)(syntax::Parser&);

inline RuleFn rule_fn(Rule rule) {
  switch (rule) {
    case Rule::File: return [](syntax::Parser& p) { return p.parse_file(); };
    case Rule::Item: return [](syntax::Parser& p) { return p.parse_item(syntax::ItemContext::Module); };
    case Rule::Trait:
      return [](syntax::Parser& p) {
        syntax::Node attrs;
        p.parse_outer_attrs(attrs);
        return p.parse_trait(std::move(attrs.children));
      };
    case Rule::Type: return [](syntax::Parser& p) { return p.parse_type(); };
    case Rule::Pat: return [](syntax::Parser& p) { return p.parse_pat(); };
    case Rule::Expr: return [](syntax::Parser& p) { return p.parse_expr(); };
    case Rule::Block: return [](syntax::Parser& p) { return p.parse_block(); };
  }
  return nullptr;
}

// Parses the text with `rule` as a complete parse.
inline Parsed parse_with(std::string_view source, RuleFn rule, syntax::Edition edition = syntax::Edition::E2021) {
  Parsed out;
  out.lexed = lex_with_invisible(source);
  syntax::TokenBuffer buffer(out.lexed.tokens);
  syntax::Parser parser(syntax::Cursor::top(buffer), edition);
  out.node = rule(parser);
  out.ok = syntax::finish_complete_parse(parser.state);
  if (!out.ok) {
    out.failure = parser.state.take_error();
    out.error = syntax::describe_error(out.failure, out.lexed.map);
  }
  return out;
}

inline Parsed parse_as(std::string_view source, Rule rule, syntax::Edition edition = syntax::Edition::E2021) {
  return parse_with(source, rule_fn(rule), edition);
}

// A parse that must succeed, for tests of what is done with the tree.
inline Parsed parse_valid(std::string_view source, Rule rule) {
  Parsed out = parse_as(source, rule);
  if (!out.ok) ADD_FAILURE() << "parse failed: " << source << ": " << out.error;
  return out;
}

inline Parsed parse_item(std::string_view source) { return parse_valid(source, Rule::Item); }
inline Parsed parse_type(std::string_view source) { return parse_valid(source, Rule::Type); }
inline Parsed parse_block(std::string_view source) { return parse_valid(source, Rule::Block); }
inline Parsed parse_pat(std::string_view source) { return parse_valid(source, Rule::Pat); }

// The tree prints exactly the lexed tokens: text, kind, spacing, delimiter,
// spans.
inline ::testing::AssertionResult round_trips(const Parsed& p) {
  if (!p.ok) return ::testing::AssertionFailure() << "parse error " << p.error;
  return same_tokens(p.lexed.tokens, syntax::print(p.node), p.lexed.map);
}

struct Failure {
  const char* source;
  const char* error;  // "line:col: message", or "" for a successful parse
};

template <size_t N>
void expect_errors(Rule rule, const Failure (&cases)[N]) {
  for (const Failure& c : cases) {
    Parsed p = parse_as(c.source, rule);
    EXPECT_EQ(p.ok, c.error[0] == '\0') << c.source;
    EXPECT_EQ(p.error, c.error) << c.source;
  }
}

// ---- looking at trees --------------------------------------------------------

// Kinds that hold tokens the parser did not understand (not counting raw
// expressions, which the expression rules own).
inline bool holds_raw_nodes(const syntax::Node& n) {
  if (n.is(syntax::NodeKind::Verbatim) || n.is(syntax::NodeKind::TypeVerbatim) ||
      n.is(syntax::NodeKind::PatVerbatim) || n.is(syntax::NodeKind::TraitAlias))
    return true;
  for (const auto& e : n.children)
    if (e.node() && holds_raw_nodes(*e.node())) return true;
  return false;
}

// A copy of the tree in which every expression is an empty ExprVerbatim,
// for shape checks that do not depend on how expressions are parsed.
inline syntax::Node without_exprs(syntax::Node n) {
  if (n.is(syntax::Category::Expr)) return syntax::Node(syntax::NodeKind::ExprVerbatim);
  for (auto& e : n.children)
    if (e.node()) *e.node() = without_exprs(std::move(*e.node()));
  return n;
}

// The first node of kind `k` in source order (the node itself included).
inline const syntax::Node* find_first(const syntax::Node& n, syntax::NodeKind k) {
  if (n.is(k)) return &n;
  for (const auto& e : n.children) {
    if (!e.node()) continue;
    if (const syntax::Node* found = find_first(*e.node(), k)) return found;
  }
  return nullptr;
}

// The dump of the first node of kind `k`, expressions left out.
inline std::string dump_first(const syntax::Node& n, syntax::NodeKind k) {
  const syntax::Node* found = find_first(n, k);
  return found ? syntax::dump(without_exprs(*found)) : "(none)";
}

// The signature of the first function member of a trait or impl (or of the
// item itself when it is a function).
inline syntax::Node* first_signature(syntax::Node& item) {
  if (item.is(syntax::NodeKind::Fn)) return syntax::fn_signature(item);
  for (syntax::Node* m : syntax::item_members(item))
    if (m->is(syntax::NodeKind::Fn)) return syntax::fn_signature(*m);
  return nullptr;
}

// ---- memory ------------------------------------------------------------------

// How many blocks this binary's operator new (out_of_memory_test.cpp) gave,
// on any thread, that are not yet freed.
long live_allocations();

// ---- small stacks ------------------------------------------------------------

// The stack rustc and rust-analyzer's proc-macro server give the thread that
// expands a macro.
inline constexpr size_t kHostStack = 8u << 20;

// A fixed stack for input at the nesting limit, which the core as shipped
// (optimised) takes in under a quarter of kHostStack. The tests are built
// without optimisation, and a sanitized build adds guard zones to frames, so
// such a build gets a larger one.
#if defined(__SANITIZE_THREAD__)
#define CORVANE_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CORVANE_TEST_TSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(CORVANE_TEST_TSAN)
#define CORVANE_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_TEST_SANITIZED 1
#endif
#endif
#ifdef CORVANE_TEST_SANITIZED
inline constexpr size_t kLimitStack = 4 * kHostStack;
#else
inline constexpr size_t kLimitStack = kHostStack;
#endif

// ThreadSanitizer keeps at most 65 536 frames of a thread's calls, fewer
// than a walk to the walkers' depth limit takes in an unoptimised build: the
// tests of such walks are skipped under it (the other builds run them).
#ifdef CORVANE_TEST_TSAN
inline constexpr bool kFramesAreCapped = true;
#else
inline constexpr bool kFramesAreCapped = false;
#endif

// A stack far smaller than any host's, for what must cost no stack per
// element (chains, long lists).
inline constexpr size_t kSmallStack = 512u << 10;

// Runs `body` on a thread with a stack of `bytes`, and waits for it.
template <class Body>
void run_with_stack(size_t bytes, Body&& body) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
  pthread_t thread;
  auto trampoline = [](void* b) -> void* {
    (*static_cast<std::remove_reference_t<Body>*>(b))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, trampoline, const_cast<void*>(static_cast<const void*>(&body))), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// Parses the source at the nesting limit and one level past it with `rule`
// on a thread with kLimitStack: the first must round-trip (and survive a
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
  run_with_stack(kLimitStack, [&check] {
    Parsed ok = parse_as(check.at_limit, check.rule);
    check.at_limit_ok = round_trips(ok);
    syntax::ConstWalker walker;
    walker.visit(ok.node);
    Parsed deep = parse_as(check.past_limit, check.rule);
    check.past_limit_error = deep.ok ? std::string_view() : deep.failure.first_text().view();
  });
}

}  // namespace corvane_test
