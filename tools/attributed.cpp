/*
 * Walks a syntax tree to collect the items that carry the attribute, and the spans of the `use`
 * items that import the crate. Both walkers override visit_node, handle the node kind they look
 * for and call descend to reach the nodes below the others. Results gather in the walker's found
 * list, which the two functions at the end move out to the caller.
 */
#include "attributed.hpp"

#include <string>

namespace tools {
namespace {

using syntax::Node;
using syntax::NodeKind;
using syntax::TokenStream;

// The path's token texts are joined without spaces before comparing, so `corvane :: corvane`
// matches as well.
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
  // Arguments that do not begin with an opening delimiter are returned whole. Otherwise the first
  // and last tokens go: `(a, b)` is five tokens and yields three.
  if (tokens.size() < 2 || !tokens.front().is_open()) return tokens;
  return TokenStream(tokens.begin() + 1, tokens.end() - 1);
}

class Finder : public syntax::ConstWalker {
 public:
  std::vector<AttributedItem> found;

  void visit_node(const Node& node) override {
    if (node.is(syntax::Category::Item)) {
      visit_item(node);
    } else {
      descend(node);
    }
  }

 private:
  void visit_item(const Node& item) {
    for (const syntax::Element& e : item.children) {
      if (!e.is_node() || !e.node()->is(NodeKind::Attr) || !names_the_attribute(*e.node())) continue;
      AttributedItem a;
      a.args = attribute_args(*e.node());
      a.attr_span = e.node()->span();
      a.item_span = item.span();
      for (const syntax::Element& kept : item.children) {
        // The attribute is left out by address, not by content, so a second identical one stays in
        // the item's tokens.
        if (&kept == &e) continue;
        if (kept.is_node())
          syntax::print(*kept.node(), a.item);
        else
          a.item.push_back(kept.token());
      }
      found.push_back(std::move(a));
      // Returning here skips descend, which is what keeps items nested in this one off the list.
      return;
    }
    descend(item);
  }
};

class ImportFinder : public syntax::ConstWalker {
 public:
  std::vector<syntax::Span> found;

  void visit_node(const Node& node) override {
    if (node.is(NodeKind::Use)) {
      visit_use(node);
    } else {
      descend(node);
    }
  }

 private:
  void visit_use(const Node& use) {
    const Node* tree = use.find(NodeKind::UseTree);
    if (tree == nullptr) return;
    // The first name of the path, after a leading `::`.
    for (const syntax::Token& t : syntax::print(*tree)) {
      // Only the first token that is not a colon decides: `::corvane::x` is reported, while
      // `other::corvane` stops at `other`.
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
  // A member of a local object is not moved implicitly on return; without std::move the vector
  // would be copied.
  return std::move(finder.found);
}

std::vector<AttributedItem> find_attributed(const Node& file) {
  Finder finder;
  finder.visit(file);
  return std::move(finder.found);
}

}  // namespace tools
