// Rust text in, syntax tree out, for the tests of the analyses: the source
// lexer gives every token a span handle, the parser reads one item, a type or
// a block, and the source map turns spans back into line:column. `$( … )`
// writes an invisible group.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "syntax/access.hpp"
#include "syntax/cst.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parser.hpp"
#include "test_support.hpp"

namespace corvane_test::analysis {
inline namespace analysis {

enum class Read { Item, Type, Block, Pat };

// Tokens separated by single spaces, except that the two halves of `->`,
// `=>`, `::` and `..` meet and so do a lifetime's apostrophe and name, so
// expectations do not depend on which puncts came joint.
inline std::string spaced(const syntax::TokenStream& tokens) {
  std::string out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const syntax::Token& t = tokens[i];
    const syntax::Token* prev = i > 0 ? &tokens[i - 1] : nullptr;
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

struct Parsed {
  syntax::Node node;
  syntax::SourceMap map;
  bool ok = false;

  std::string text() const { return spaced(syntax::print(node)); }
  std::string at(syntax::Span s) const { return map.location(s); }
};

inline Parsed parse_as(std::string_view source, Read what) {
  Parsed out;
  syntax::LexResult lexed = corvane_test::lex_with_invisible(source);
  if (lexed.error) return out;
  out.map = std::move(lexed.map);
  syntax::TokenBuffer buffer(std::move(lexed.tokens));
  syntax::Parser p(syntax::Cursor::top(buffer));
  switch (what) {
    case Read::Item: out.node = p.parse_item(syntax::ItemContext::Module); break;
    case Read::Type: out.node = p.parse_type(); break;
    case Read::Block: out.node = p.parse_block(); break;
    case Read::Pat: out.node = p.parse_pat(); break;
  }
  out.ok = syntax::finish_complete_parse(p.state);
  if (!out.ok) ADD_FAILURE() << "parse failed: " << source << ": " << describe_error(p.state.error(), out.map);
  return out;
}

inline Parsed parse_item(std::string_view source) { return parse_as(source, Read::Item); }
inline Parsed parse_type(std::string_view source) { return parse_as(source, Read::Type); }
inline Parsed parse_block(std::string_view source) { return parse_as(source, Read::Block); }
inline Parsed parse_pat(std::string_view source) { return parse_as(source, Read::Pat); }

// The signature of the first function member of a trait or impl (or of the
// item itself when it is a function).
inline syntax::Node* first_signature(syntax::Node& item) {
  if (item.is(syntax::NodeKind::Fn)) return syntax::fn_signature(item);
  for (syntax::Node* m : syntax::item_members(item))
    if (m->is(syntax::NodeKind::Fn)) return syntax::fn_signature(*m);
  return nullptr;
}

}  // namespace analysis
}  // namespace corvane_test::analysis
