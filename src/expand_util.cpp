#include "expand_util.hpp"

#include <string>

#include "../syntax/access.hpp"
#include "../syntax/opt.hpp"
#include "../syntax/parser.hpp"
#include "fault.hpp"

namespace corvane {

using syntax::Element;
using syntax::Node;
using syntax::NodeKind;
using syntax::Token;
using syntax::TokenStream;

Node type_path_of(const Token& ident) {
  Node segment(NodeKind::PathSegment);
  segment.push(ident);
  Node path(NodeKind::Path);
  path.push(std::move(segment));
  Node type(NodeKind::TypePath);
  type.push(std::move(path));
  return type;
}

bool param_taken_as_is(Node& type, Node& pat) {
  return type.is(NodeKind::TypeRef) && !(pat.is(NodeKind::PatIdent) && syntax::pat_ident_mut(pat) != nullptr);
}

bool binds_one_name(Node& pat) { return pat.is(NodeKind::PatIdent) && syntax::pat_ident_subpat(pat) == nullptr; }

void erase_token(Node& node, const Token* token) {
  size_t at = syntax::index_of_token(node, token);
  if (at < node.children.size()) node.children.erase(node.children.begin() + static_cast<std::ptrdiff_t>(at));
}

TokenStream quoted(const syntax::Quote& quote) {
  TokenStream out;
  if (syntax::Opt<syntax::Error> error = quote.tokens(out)) raise_fault(("corvane: " + error->first_text()).c_str());
  return out;
}

namespace {

// An item that reads only as 2015 code (`dyn` as a name) lends the generated
// code 2015-only tokens, which the 2021 reading of the templates' own
// keywords refuses; such code is read again as the item was.
Node read_generated(TokenStream tokens, const char* what, Node (*rule)(syntax::Parser&),
                    syntax::Edition item_edition = syntax::Edition::E2021) {
  syntax::TokenBuffer buffer(std::move(tokens));
  syntax::Opt<syntax::Error> first_error;
  for (syntax::Edition edition : {syntax::Edition::E2021, item_edition}) {
    syntax::Parser parser(syntax::Cursor::top(buffer), edition);
    parser.state.depth = -kGeneratedDepth;
    Node node = rule(parser);
    if (syntax::finish_complete_parse(parser.state)) return node;
    if (!first_error) first_error = parser.state.take_error();
    if (item_edition == syntax::Edition::E2021) break;
  }
  raise_fault((std::string("corvane: generated ") + what + " does not parse: " + first_error->first_text()).c_str());
}

}  // namespace

Node read_type(TokenStream tokens, syntax::Edition item_edition) {
  return read_generated(
      std::move(tokens), "type", [](syntax::Parser& p) { return p.parse_type(); }, item_edition);
}

Node read_where_pred(TokenStream tokens) {
  tokens.insert(tokens.begin(), syntax::make_ident("where", syntax::call_site()));
  Node where =
      read_generated(std::move(tokens), "where clause", [](syntax::Parser& p) { return p.parse_where_clause(); });
  Node* pred = where.find(NodeKind::WherePred);
  if (pred == nullptr) raise_fault("corvane: generated where clause holds no predicate");
  return std::move(*pred);
}

Node read_attr(TokenStream tokens) {
  return read_generated(std::move(tokens), "attribute", [](syntax::Parser& p) { return p.parse_attr(); });
}

void read_stmts(TokenStream tokens, syntax::Edition item_edition, syntax::Vec<Element>& into) {
  Node holder = read_generated(
      std::move(tokens), "statements",
      [](syntax::Parser& p) {
        Node stmts(NodeKind::Block);
        while (!p.failed() && !p.cursor().at_end()) stmts.push(p.parse_stmt());
        return stmts;
      },
      item_edition);
  for (Element& e : holder.children) into.push_back(std::move(e));
}

}  // namespace corvane
