// Helpers for the expression and statement parser tests: Rust text in
// (`$( … )` writes an invisible group), a tree or an error message out.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "syntax/debug_expr.hpp"
#include "syntax/parser.hpp"
#include "test_support.hpp"

namespace corvane_test {

enum class Rule { Expr, Block, File };

struct Parsed {
  syntax::LexResult lexed;
  std::unique_ptr<syntax::TokenBuffer> buffer;
  syntax::Node node;
  bool ok = false;
  std::string error;  // "line:col: message" of the first message
};

inline Parsed parse_as(Rule rule, std::string_view source, syntax::Edition edition = syntax::Edition::E2021) {
  Parsed out;
  out.lexed = lex_with_invisible(source);
  out.buffer = std::make_unique<syntax::TokenBuffer>(out.lexed.tokens);
  syntax::Parser p(syntax::Cursor::top(*out.buffer), edition);
  switch (rule) {
    case Rule::Expr: out.node = p.parse_expr(); break;
    case Rule::Block: out.node = p.parse_block(); break;
    case Rule::File: out.node = p.parse_file(); break;
  }
  out.ok = syntax::finish_complete_parse(p.state);
  if (!out.ok) {
    const syntax::ErrorMessage& m = p.state.error().messages.front();
    out.error = out.lexed.map.location(m.start) + ": " + m.text;
  }
  return out;
}

// Tokens as text separated by single spaces, whatever their spacing, so that
// inserted parentheses compare equal to written ones.
inline std::string spaced(const syntax::TokenStream& tokens) {
  std::string out;
  for (const syntax::Token& t : tokens) {
    if (t.delimiter == syntax::Delimiter::None && (t.is_open() || t.is_close())) continue;
    if (!out.empty()) out += ' ';
    if (t.is_open() || t.is_close()) {
      static constexpr const char* kOpen[] = {"(", "{", "[", ""};
      static constexpr const char* kClose[] = {")", "}", "]", ""};
      out += (t.is_open() ? kOpen : kClose)[static_cast<int>(t.delimiter)];
    } else {
      out += t.text;
    }
  }
  return out;
}

inline std::string spaced_source(std::string_view source) { return spaced(lex_with_invisible(source).tokens); }

// Empty when printing the tree gives back exactly the lexed tokens (text,
// kind, delimiter, spacing, spans), else the first difference.
inline std::string round_trip_difference(const Parsed& parsed) {
  syntax::TokenStream printed = syntax::print(parsed.node);
  const syntax::TokenStream& lexed = parsed.lexed.tokens;
  for (size_t i = 0; i < lexed.size() || i < printed.size(); ++i) {
    if (i >= printed.size()) return "printing stops before token " + std::to_string(i);
    if (i >= lexed.size()) return "extra printed token " + printed[i].text;
    const syntax::Token& a = lexed[i];
    const syntax::Token& b = printed[i];
    if (a.kind != b.kind || a.delimiter != b.delimiter || a.spacing != b.spacing || a.text != b.text ||
        !(a.span == b.span) || !(a.group_span == b.group_span))
      return "token " + std::to_string(i) + " differs: " + a.text + " vs " + b.text;
  }
  return "";
}

struct Failure {
  const char* source;
  const char* error;  // "line:col: message", or "" for a successful parse
};

template <size_t N>
void expect_errors(Rule rule, const Failure (&cases)[N]) {
  for (const Failure& c : cases) {
    Parsed p = parse_as(rule, c.source);
    EXPECT_EQ(p.ok, c.error[0] == '\0') << c.source;
    EXPECT_EQ(p.error, c.error) << c.source;
  }
}

}  // namespace corvane_test
