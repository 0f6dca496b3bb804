// Rust text in, syntax tree out, for the tests of the analyses: the source
// lexer gives every token a span handle, the parser reads one item, a type or
// a block, and the source map turns spans back into line:column.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "syntax/access.hpp"
#include "syntax/cst.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parser.hpp"

namespace corvane_test {
inline namespace analysis {

enum class Read { Item, Type, Block };

struct Parsed {
  syntax::Node node;
  syntax::SourceMap map;
  bool ok = false;

  std::string text() const { return syntax::to_text(syntax::print(node)); }
  std::string at(syntax::Span s) const { return map.location(s); }
};

inline Parsed parse_as(std::string_view source, Read what) {
  Parsed out;
  syntax::LexResult lexed = syntax::lex(source);
  if (lexed.error) {
    ADD_FAILURE() << "lexing failed: " << source;
    return out;
  }
  out.map = std::move(lexed.map);
  syntax::TokenBuffer buffer(std::move(lexed.tokens));
  syntax::Parser p(syntax::Cursor::top(buffer));
  switch (what) {
    case Read::Item: out.node = p.parse_item(syntax::ItemContext::Module); break;
    case Read::Type: out.node = p.parse_type(); break;
    case Read::Block: out.node = p.parse_block(); break;
  }
  out.ok = syntax::finish_complete_parse(p.state);
  if (!out.ok) ADD_FAILURE() << "parse failed: " << source << ": " << describe_error(p.state.error(), out.map);
  return out;
}

inline Parsed parse_item(std::string_view source) { return parse_as(source, Read::Item); }
inline Parsed parse_type(std::string_view source) { return parse_as(source, Read::Type); }
inline Parsed parse_block(std::string_view source) { return parse_as(source, Read::Block); }

// The signature of the first function member of a trait or impl (or of the
// item itself when it is a function).
inline syntax::Node* first_signature(syntax::Node& item) {
  if (item.is(syntax::NodeKind::Fn)) return syntax::fn_signature(item);
  for (syntax::Node* m : syntax::item_members(item))
    if (m->is(syntax::NodeKind::Fn)) return syntax::fn_signature(*m);
  return nullptr;
}

}  // namespace analysis
}  // namespace corvane_test
