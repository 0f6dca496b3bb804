#include "attributed.hpp"

#include <string>

namespace tools {
namespace {

using syntax::Node;
using syntax::NodeKind;
using syntax::TokenStream;

bool names_the_attribute(const Node& attr) {
  for (const syntax::Element& e : attr.children)
    if (e.is_token() && e.token().is_punct('!')) return false;  // inner attribute
  const Node* path = attr.find(NodeKind::Path);
  if (path == nullptr) return false;
  std::string text;
  for (const syntax::Token& t : syntax::print(*path)) text += t.text;
  return text == "corvane" || text == "corvane::corvane" || text == "::corvane::corvane";
}

// The tokens inside the attribute's argument group, without its delimiters.
TokenStream attribute_args(const Node& attr) {
  const Node* args = attr.find(NodeKind::AttrArgs);
  if (args == nullptr) return {};
  TokenStream tokens = syntax::print(*args);
  if (tokens.size() < 2 || !tokens.front().is_open()) return tokens;
  return TokenStream(tokens.begin() + 1, tokens.end() - 1);
}

class Finder : public syntax::ConstWalker {
 public:
  std::vector<AttributedItem> found;

  void visit_item(const Node& item) {
    for (const syntax::Element& e : item.children) {
      if (!e.is_node() || !e.node()->is(NodeKind::Attr) || !names_the_attribute(*e.node())) continue;
      AttributedItem a;
      a.args = attribute_args(*e.node());
      a.attr_span = e.node()->span();
      a.item_span = item.span();
      for (const syntax::Element& kept : item.children) {
        if (&kept == &e) continue;
        if (kept.is_node())
          syntax::print(*kept.node(), a.item);
        else
          a.item.push_back(kept.token());
      }
      found.push_back(std::move(a));
      return;
    }
    descend(item);
  }

#define CORVANE_NODE(kind, category) CORVANE_ITEM_##category(kind)
#define CORVANE_ITEM_Item(kind) \
  void visit_##kind(const Node& node) override { visit_item(node); }
#define CORVANE_ITEM_Expr(kind)
#define CORVANE_ITEM_Type(kind)
#define CORVANE_ITEM_Pat(kind)
#define CORVANE_ITEM_Stmt(kind)
#define CORVANE_ITEM_Other(kind)
#include "nodes.def"
#undef CORVANE_ITEM_Other
#undef CORVANE_ITEM_Stmt
#undef CORVANE_ITEM_Pat
#undef CORVANE_ITEM_Type
#undef CORVANE_ITEM_Expr
#undef CORVANE_ITEM_Item
#undef CORVANE_NODE
};

class ImportFinder : public syntax::ConstWalker {
 public:
  std::vector<syntax::Span> found;

  void visit_Use(const Node& use) override {
    const Node* tree = use.find(NodeKind::UseTree);
    if (tree == nullptr) return;
    // The first name of the path, after a leading `::`.
    for (const syntax::Token& t : syntax::print(*tree)) {
      if (t.is_punct(':')) continue;
      if (t.text == "corvane") found.push_back(use.span());
      return;
    }
  }
};

}  // namespace

std::vector<syntax::Span> find_crate_imports(const Node& file) {
  ImportFinder finder;
  finder.visit(file);
  return std::move(finder.found);
}

std::vector<AttributedItem> find_attributed(const Node& file) {
  Finder finder;
  finder.visit(file);
  return std::move(finder.found);
}

}  // namespace tools
