#include "expand_util.hpp"

#include "../syntax/access.hpp"
#include "fault.hpp"

namespace corvane {

using syntax::Element;
using syntax::Node;
using syntax::NodeKind;
using syntax::Token;
using syntax::TokenStream;

namespace {

// The template's tokens placed as if written at `span`: a group's delimiter
// carries it as its group span too. One loop over the new slots, however
// they were copied.
void place_at(Element* first, Element* last, syntax::Span span) {
  for (Element* e = first; e != last; ++e) {
    Token& t = e->token();
    t.span = span;
    if (t.is_open() || t.is_close()) t.group_span = span;
  }
}

}  // namespace

bool param_taken_as_is(Node& type, Node& pat) {
  return type.is(NodeKind::TypeRef) && !(pat.is(NodeKind::PatIdent) && syntax::pat_ident_mut(pat) != nullptr);
}

bool binds_one_name(Node& pat) { return pat.is(NodeKind::PatIdent) && syntax::pat_ident_subpat(pat) == nullptr; }

void erase_token(Node& node, const Token* token) {
  size_t at = syntax::index_of_token(node, token);
  if (at < node.children.size()) node.children.erase(node.children.begin() + static_cast<std::ptrdiff_t>(at));
}

const TokenStream& template_tokens(const syntax::Template& tmpl) {
  if (tmpl.error()) {
    // A fault's message is a C string: the text ends in a NUL.
    syntax::Text message = syntax::Text::joined(
        {"corvane: a code template does not lex: ", tmpl.error()->first_text(), std::string_view("", 1)});
    raise_fault(message.data());
  }
  return tmpl.tokens();
}

size_t template_ident_index(const syntax::Template& tmpl, std::string_view word) {
  const TokenStream& tokens = template_tokens(tmpl);
  for (size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].is_ident(word)) return i;
  raise_fault("corvane: a template without the identifier it is looked up by");
}

void push_template(Node& node, const syntax::Template& tmpl, syntax::Span span) {
  const TokenStream& tokens = template_tokens(tmpl);
  size_t first = node.children.size();
  if (tmpl.texts_inline()) {
    node.push_inline_tokens(tokens);
  } else {
    for (const Token& t : tokens) node.children.emplace_back(t);
  }
  // A template is read at the call site: its tokens already stand there.
  if (!(span == syntax::call_site())) place_at(node.children.begin() + first, node.children.end(), span);
}

void push_around(Node& node, const syntax::Template& tmpl, syntax::Span span, Node inner) {
  const TokenStream& tokens = template_tokens(tmpl);
  size_t at = 0;
  while (at + 1 < tokens.size() && !(tokens[at].is_open(syntax::Delimiter::Brace) && tokens[at + 1].is_close())) ++at;
  if (at + 1 >= tokens.size()) raise_fault("corvane: a template without `{}` to put a node in");
  // The template goes in whole, as its bytes; then `inner` takes the `{`'s
  // slot and the `}` goes.
  size_t hole = node.children.size() + at;
  push_template(node, tmpl, span);
  node.children[hole] = Element(std::move(inner));
  node.children.erase(node.children.begin() + static_cast<std::ptrdiff_t>(hole) + 1);
}

}  // namespace corvane
