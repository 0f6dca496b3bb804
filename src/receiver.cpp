#include "receiver.hpp"

#include <string_view>

#include "../syntax/vec.hpp"
#include "syntax/access.hpp"

namespace corvane {

using syntax::Node;
using syntax::NodeKind;
using syntax::Token;
using syntax::TokenStream;

namespace {

// Groups are flat Open … Close runs, so a scan at every depth is one pass.
bool contains_ident(const TokenStream& tokens, std::string_view word) {
  for (const Token& t : tokens)
    if (t.is_ident(word)) return true;
  return false;
}

// The tokens inside the invocation's delimiters.
TokenStream macro_body(Node& macro_call) {
  TokenStream out;
  if (Node* group = syntax::macro_tokens(macro_call)) syntax::print(*group, out);
  if (out.size() >= 2 && out.front().is_open() && out.back().is_close()) {
    out.pop_back();
    out.erase(out.begin());
  }
  return out;
}

bool first_segment_is_self(Node& path_holder) {
  Node* path = syntax::node_path(path_holder);
  if (path == nullptr) return false;
  syntax::Vec<const syntax::Element*> segments = syntax::path_segments(*path);
  if (segments.empty()) return false;
  const Token* ident = syntax::segment_ident(*segments.front());
  return ident != nullptr && ident->text == "Self";
}

}  // namespace

bool contains_fn(const TokenStream& tokens) { return contains_ident(tokens, "fn"); }
bool has_self_in_token_stream(const TokenStream& tokens) { return contains_ident(tokens, "Self"); }

// ---- HasSelf ------------------------------------------------------------------

void HasSelf::visit_node(Node& node) {
  switch (node.kind) {
    case NodeKind::SelfParam:
      found = true;
      return;
    case NodeKind::ExprPath:
    case NodeKind::PatPath:
    case NodeKind::TypePath:
      return test_path(node);
    case NodeKind::MacroCall:
      return test_macro_call(node);
    // An attribute's arguments are the attribute's business, whatever their form.
    case NodeKind::AttrArgs:
      return;
    default:
      return BoundedWalker::visit_node(node);
  }
}

void HasSelf::test_path(Node& node) {
  found = found || first_segment_is_self(node);
  walk_children(node);
}

void HasSelf::test_macro_call(Node& node) {
  if (found) return;
  TokenStream body = macro_body(node);
  if (!contains_fn(body)) found = found || has_self_in_token_stream(body);
}

// Once one use is found, the rest of the tree cannot change the answer.
bool HasSelf::skips(const Node& node) const { return found || node.is(syntax::Category::Item); }

bool has_self_in_sig(Node& signature) {
  // The walk would find the receiver too, after the name and any generics.
  Node* params = syntax::sig_params(signature);
  if (params != nullptr && syntax::receiver(*params) != nullptr) return true;
  HasSelf walker;
  walker.visit(signature);
  return walker.found;
}

bool has_self_in_block(Node& block) {
  HasSelf walker;
  walker.visit(block);
  return walker.found;
}

// ---- HasMutPat -------------------------------------------------------------------

void HasMutPat::visit_node(Node& node) {
  const Token* mut = nullptr;
  if (node.is(NodeKind::PatIdent)) {
    mut = syntax::pat_ident_mut(node);
  } else if (node.is(NodeKind::PatField)) {
    // A shorthand field `S { mut a }` is a binding written inside the field.
    mut = node.find_keyword("mut");
  } else {
    return BoundedWalker::visit_node(node);
  }
  if (mut != nullptr) {
    mut_token = syntax::make_ident("mut", mut->span);
    return;
  }
  walk_children(node);
}

syntax::Opt<Token> mut_pat(Node& pattern) {
  HasMutPat walker;
  walker.visit(pattern);
  return walker.mut_token;
}


namespace {

class HasRefMutBinding : public syntax::BoundedWalker {
 public:
  bool found = false;

  void visit_node(Node& node) override {
    if (node.is(NodeKind::PatIdent)) {
      found = found || (syntax::pat_ident_ref(node) != nullptr && syntax::pat_ident_mut(node) != nullptr);
    } else if (node.is(NodeKind::PatField)) {
      // A shorthand field `S { ref mut a }` is a binding written inside the field.
      found = found || (node.find_keyword("ref") != nullptr && node.find_keyword("mut") != nullptr);
    } else {
      return BoundedWalker::visit_node(node);
    }
    walk_children(node);
  }

 protected:
  bool skips(const Node& node) const override { return node.is(NodeKind::PatRef); }
};

}  // namespace

bool binds_by_ref_mut(Node& pattern) {
  HasRefMutBinding walker;
  walker.visit(pattern);
  return walker.found;
}

}  // namespace corvane
