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

// Macros whose string literals are format strings, by the last segment of
// their path.
bool is_format_macro(std::string_view name) {
  constexpr std::string_view kNames[] = {
      "format", "format_args", "print", "println", "eprint", "eprintln", "write", "writeln", "panic", "assert",
      "assert_eq", "assert_ne", "debug_assert", "debug_assert_eq", "debug_assert_ne", "unreachable", "todo",
      "unimplemented", "trace", "debug", "info", "warn", "error", "bail", "ensure", "anyhow", "format_err"};
  for (std::string_view n : kNames)
    if (n == name) return true;
  return false;
}

// `{self}` and `{self:…}` in a string literal (plain or raw; `{{` is an
// escaped brace) become `{__self}` and `{__self:…}`.
bool rename_self_placeholders(Token& literal) {
  const std::string& text = literal.text;
  size_t quote = text.find('"');
  if (quote == std::string::npos || (quote > 0 && text[0] != 'r')) return false;
  std::string out;
  bool renamed = false;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (i <= quote || text[i] != '{') continue;
    if (i + 1 < text.size() && text[i + 1] == '{') {
      out += text[++i];
    } else if (text.compare(i + 1, 4, "self") == 0 && i + 5 < text.size() && (text[i + 5] == '}' || text[i + 5] == ':')) {
      out += "__self";
      i += 4;
      renamed = true;
    }
  }
  if (renamed) literal.text = std::move(out);
  return renamed;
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
  syntax::Vec<Node*> segments = syntax::path_segments(*path);
  if (segments.empty()) return false;
  const Token* ident = syntax::segment_ident(*segments.front());
  return ident != nullptr && ident->text == "Self";
}

}  // namespace

bool contains_fn(const TokenStream& tokens) { return contains_ident(tokens, "fn"); }
bool has_self_in_token_stream(const TokenStream& tokens) { return contains_ident(tokens, "Self"); }

// ---- HasSelf ------------------------------------------------------------------

void HasSelf::visit_SelfParam(Node&) { found = true; }

void HasSelf::test_path(Node& node) {
  found = found || first_segment_is_self(node);
  walk_children(node);
}

void HasSelf::visit_ExprPath(Node& node) { test_path(node); }
void HasSelf::visit_PatPath(Node& node) { test_path(node); }
void HasSelf::visit_TypePath(Node& node) { test_path(node); }

void HasSelf::visit_MacroCall(Node& node) {
  TokenStream body = macro_body(node);
  if (!contains_fn(body)) found = found || has_self_in_token_stream(body);
}

bool HasSelf::skips(const Node& node) const { return node.is(syntax::Category::Item); }

bool has_self_in_sig(Node& signature) {
  HasSelf walker;
  walker.visit(signature);
  return walker.found;
}

bool has_self_in_block(Node& block) {
  HasSelf walker;
  walker.visit(block);
  return walker.found;
}

// ---- ReplaceSelf ----------------------------------------------------------------

bool prepend_underscore_to_self(Token& ident) {
  if (!ident.is_ident("self")) return false;
  ident = syntax::make_ident("__self", ident.span);
  return true;
}

void ReplaceSelf::visit_MacroItem(Node& node) {
  Node* call = syntax::macro_call(node);
  if (call == nullptr) return;
  Node* path = syntax::macro_path(*call);
  if (path == nullptr) return;
  syntax::Vec<Node*> segments = syntax::path_segments(*path);
  const Token* last = segments.empty() ? nullptr : syntax::segment_ident(*segments.back());
  if (syntax::path_is_ident(*path, "macro_rules") || (last != nullptr && last->text == "select")) visit_MacroCall(*call);
}

void ReplaceSelf::visit_Path(Node& node) {
  syntax::Vec<Node*> segments = syntax::path_segments(node);
  if (segments.size() == 1) {
    if (Token* ident = syntax::segment_ident(*segments.front())) prepend_underscore_to_self(*ident);
  }
  // The segments' own identifiers are not words of their own: only the
  // qualified self type and the generic arguments are walked.
  if (Node* qself = syntax::path_qself(node)) walk_node(*qself);
  for (Node* segment : segments)
    for (Node* args : syntax::child_nodes(*segment)) walk_node(*args);
}

void ReplaceSelf::visit_token(Token& token) { prepend_underscore_to_self(token); }

void ReplaceSelf::visit_MacroCall(Node& node) {
  Node* group = syntax::macro_tokens(node);
  if (group == nullptr || group->children.size() < 2) return;
  TokenStream body = macro_body(node);
  Node* path = syntax::macro_path(node);
  syntax::Vec<Node*> segments = path == nullptr ? syntax::Vec<Node*>{} : syntax::path_segments(*path);
  const Token* last = segments.empty() ? nullptr : syntax::segment_ident(*segments.back());
  bool format_args = last != nullptr && is_format_macro(last->text);
  if (contains_fn(body) || !visit_token_stream(body, format_args)) return;
  // Put the rewritten body back between the invocation's own delimiters.
  syntax::Vec<syntax::Element>& children = group->children;
  children.erase(children.begin() + 1, children.end() - 1);
  syntax::Vec<syntax::Element> renamed;
  renamed.reserve(body.size());
  for (Token& t : body) renamed.emplace_back(std::move(t));
  children.insert(children.begin() + 1, std::make_move_iterator(renamed.begin()), std::make_move_iterator(renamed.end()));
}

bool ReplaceSelf::visit_token_stream(TokenStream& tokens) { return visit_token_stream(tokens, false); }

bool ReplaceSelf::visit_token_stream(TokenStream& tokens, bool format_args) {
  // One pass renames and notes, for each group (by the index of its Open),
  // where it closes and whether its inner stream holds a renamed word at any
  // depth; and whether the group is a formatting macro's arguments.
  const size_t n = tokens.size();
  syntax::Vec<size_t> close_of(n, n);
  syntax::Vec<char> renamed_inside(n, 0);
  syntax::Vec<char> format_group(n, 0);
  syntax::Vec<size_t> open_stack;
  bool top_renamed = false;
  auto mark = [&](bool renamed) {
    if (!renamed) return;
    if (open_stack.empty()) {
      top_renamed = true;
    } else {
      renamed_inside[open_stack.back()] = 1;
    }
  };
  for (size_t i = 0; i < n; ++i) {
    Token& t = tokens[i];
    if (t.is_open()) {
      format_group[i] = i >= 2 && tokens[i - 1].is_punct('!') && tokens[i - 2].is_ident() &&
                        is_format_macro(tokens[i - 2].text);
      open_stack.push_back(i);
    } else if (t.is_literal()) {
      if (open_stack.empty() ? format_args : format_group[open_stack.back()] != 0) mark(rename_self_placeholders(t));
    } else if (t.is_close()) {
      if (open_stack.empty()) continue;
      size_t open = open_stack.back();
      open_stack.pop_back();
      close_of[open] = i;
      mark(renamed_inside[open] != 0);
    } else if (t.is_ident()) {
      mark(prepend_underscore_to_self(t));
    }
  }
  if (!top_renamed) return false;
  // A group directly in a rebuilt stream is rebuilt itself: both delimiters
  // take the group's overall span.
  open_stack.clear();
  for (size_t i = 0; i < n; ++i) {
    Token& t = tokens[i];
    if (t.is_open()) {
      bool parent_rebuilt = open_stack.empty() || renamed_inside[open_stack.back()] != 0;
      if (parent_rebuilt && close_of[i] < n) {
        t.span = t.group_span;
        tokens[close_of[i]].span = tokens[close_of[i]].group_span;
      }
      open_stack.push_back(i);
    } else if (t.is_close() && !open_stack.empty()) {
      open_stack.pop_back();
    }
  }
  return true;
}

bool ReplaceSelf::skips(const Node& node) const {
  // Nested items keep their own `self`; raw token runs are not code.
  switch (node.kind) {
    case NodeKind::TokenTree:
    case NodeKind::TypeVerbatim:
    case NodeKind::PatVerbatim:
    case NodeKind::ExprVerbatim: return true;
    default: return node.is(syntax::Category::Item);
  }
}

// ---- HasMutPat -------------------------------------------------------------------

void HasMutPat::visit_PatIdent(Node& node) {
  if (const Token* mut = syntax::pat_ident_mut(node)) {
    mut_token = syntax::make_ident("mut", mut->span);
    return;
  }
  walk_children(node);
}

// A shorthand field `S { mut a }` is a binding written inside the field.
void HasMutPat::visit_PatField(Node& node) {
  if (const Token* mut = node.find_keyword("mut")) {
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

}  // namespace corvane
