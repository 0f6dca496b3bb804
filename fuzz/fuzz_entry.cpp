// Token trees of any shape through the whole C entry, arguments and item,
// exactly as the Rust bridge passes them (see token_bytes.hpp for how bytes
// become tokens).
//
// Whatever arrives, the entry must answer without a fault, crash, hang or
// leak, and give the same bytes when asked twice. Its answer is either
// compile-error invocations and nothing else, or one trait definition or
// impl block that the parser reads back, or, for an item whose head parses
// but a member does not, one compile error and then the item with that
// member as written. For an editor's host the answer is compile errors
// (of the arguments) alone, nothing, or one item that the parser reads back.
// Every token must be one the bridge
// can rebuild without panicking: a valid identifier, one punctuation
// character, a literal the compiler accepts, balanced groups, span handles
// the bridge handed out, and copied groups that are really copies.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "compile_errors.hpp"
#include "cursor.hpp"
#include "entry.hpp"
#include "lexer.hpp"
#include "parser.hpp"
#include "testing/abi_support.hpp"
#include "token_bytes.hpp"

namespace {

using corvane_test::FlatStream;
using syntax::Token;
using syntax::TokenKind;
using syntax::TokenStream;

std::string shown;  // the call being checked, for the report

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_entry: %s\n%s\n", what.c_str(), shown.c_str());
  std::abort();
}

struct Answer {
  std::string records;
  std::string text;
  bool unchanged = false;
  TokenStream tokens;
  std::vector<uint8_t> copied;
};

Answer call_entry(const FlatStream& args, const FlatStream& item, const TokenStream& input, uint32_t handles,
                  uint32_t host = kCorvaneHostCompiler) {
  CorvaneResult result = corvane_test::expand_flat(args, item, host);
  if (result.fault != nullptr) fail("fault: " + std::string(result.fault, result.fault_len));
  Answer out;
  const CorvaneStream& s = result.output;
  out.records.assign(reinterpret_cast<const char*>(s.tokens), s.len * sizeof(CorvaneToken));
  out.text.assign(s.text, s.text_len);
  out.unchanged = result.item_unchanged != 0;
  std::vector<syntax::Delimiter> open;
  if (out.unchanged) {
    if (s.len != 0) fail("records for an unchanged item");
    out.tokens = input;
    out.copied.assign(input.size(), 0);
  }
  for (size_t k = 0; k < s.len; ++k) {
    const CorvaneToken& r = s.tokens[k];
    if (r.kind > 5 || r.delimiter > 3 || r.spacing > 1) fail("unknown kind, delimiter or spacing");
    if (r.text_offset > s.text_len || r.text_len > s.text_len - r.text_offset) fail("text out of range");
    if (r.kind == 5) {
      // A run the host lexes: every token at the call site.
      TokenStream run;
      if (syntax::lex_tokens(std::string_view(s.text + r.text_offset, r.text_len), syntax::call_site(), run))
        fail("a source run does not lex: " + std::string(s.text + r.text_offset, r.text_len));
      for (Token& t : run) {
        out.copied.push_back(0);
        out.tokens.push_back(std::move(t));
      }
      continue;
    }
    if (r.copied) {
      // The record stands for the item's own group with that span.
      if (r.kind != 3) fail("copied mark on a token that opens no group");
      size_t at = 0;
      while (at < input.size() && !(input[at].is_open() && input[at].group_span.lo == r.group_span.lo)) ++at;
      if (at == input.size()) fail("copied group names no input group");
      const size_t end = syntax::matching_close(input, at);
      for (size_t j = at; j <= end; ++j) {
        out.copied.push_back(j == at);
        out.tokens.push_back(input[j]);
      }
      continue;
    }
    for (const CorvaneSpan& span : {r.span, r.group_span})
      if (span.lo >= handles || span.hi >= handles || span.hygiene > kHygieneCallSite) fail("span handle out of range");
    Token t;
    t.kind = static_cast<TokenKind>(r.kind);
    t.delimiter = static_cast<syntax::Delimiter>(r.delimiter);
    t.spacing = static_cast<syntax::Spacing>(r.spacing);
    t.span = syntax::Span{r.span.lo, r.span.hi, r.span.hygiene == kHygieneMixedSite,
                          r.span.hygiene == kHygieneCallSite};
    t.group_span = syntax::Span{r.group_span.lo, r.group_span.hi, r.group_span.hygiene == kHygieneMixedSite,
                                r.group_span.hygiene == kHygieneCallSite};
    t.text.assign(s.text + r.text_offset, r.text_len);
    if (t.is_open()) open.push_back(t.delimiter);
    if (t.is_close()) {
      if (open.empty() || open.back() != t.delimiter) fail("unbalanced output");
      open.pop_back();
    }
    out.copied.push_back(0);
    out.tokens.push_back(std::move(t));
  }
  if (!open.empty()) fail("unbalanced output");
  corvane_free(&result);
  return out;
}

bool valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n;
  }
  return true;
}

// What the bridge builds each token with must accept its text: the lexer
// reads it back as exactly that one token.
void check_rebuildable(const Token& t) {
  if (!valid_utf8(t.text)) fail("token text is not UTF-8: " + t.text);
  if (t.is_punct()) {
    if (t.text.size() != 1 || std::string_view("=<>!~+-*/%^&|@.,;:#$?'").find(t.text[0]) == std::string_view::npos)
      fail("not a punctuation character: " + t.text);
    return;
  }
  if (t.is_open() || t.is_close()) return;
  std::string_view text = t.text;
  if (t.is_literal() && text.size() > 1 && text[0] == '-') text.remove_prefix(1);
  TokenStream back = syntax::lex_tokens(text);
  if (back.size() != 1 || back[0].kind != t.kind || back[0].text != text)
    fail("token does not read back as itself: " + t.text);
  if (t.is_ident()) {
    for (std::string_view reserved : {"r#_", "r#crate", "r#self", "r#super", "r#Self"})
      if (text == reserved) fail("identifier the host cannot make raw: " + t.text);
  }
}

// The rewrite nests the body a few levels deeper than it was written, so an
// item at the depth limit comes out beyond it: the output is read with room
// for those levels.
constexpr int kRewriteDepth = 16;

bool parses_as_file(const TokenStream& tokens, syntax::Edition edition, syntax::Node& file, syntax::Error& error) {
  syntax::TokenBuffer buffer(tokens);
  return syntax::parse_file(buffer, file, error, edition, kRewriteDepth);
}

bool names_a_2018_keyword(const TokenStream& tokens) {
  for (const Token& t : tokens)
    if (t.is_ident("async") || t.is_ident("await") || t.is_ident("dyn") || t.is_ident("try")) return true;
  return false;
}

// The entry reads an item that only parses as 2015 code (`fn f(u8)`, `dyn`
// as a name) in that edition, so its output is read in either. When such an
// item also uses a later keyword as a name (`x.go(async)`), the rewrite's
// own `async move` block makes the output readable in neither; the compiler
// then reports the user's keyword where they wrote it.
void check_item(const TokenStream& in, const TokenStream& out) {
  syntax::Node file;
  syntax::Error error;
  if (!parses_as_file(out, syntax::Edition::E2021, file, error) &&
      !parses_as_file(out, syntax::Edition::E2015, file, error)) {
    syntax::Node ignored;
    syntax::Error also_ignored;
    if (!parses_as_file(in, syntax::Edition::E2021, ignored, also_ignored) && names_a_2018_keyword(in)) return;
    fail("the output item does not parse: " + error.first_text());
  }
  size_t items = 0;
  for (const syntax::Element& e : file.children) {
    if (!e.is_node()) fail("the output has a token outside an item");
    if (!e.node()->is(syntax::NodeKind::Trait) && !e.node()->is(syntax::NodeKind::Impl))
      fail("the output is not a trait or impl: " + std::string(syntax::kind_name(e.node()->kind)));
    ++items;
  }
  if (items != 1) fail("the output holds " + std::to_string(items) + " items");
}

// The number of tokens of the compile-error invocations the output starts with.
size_t leading_errors(const TokenStream& out) {
  size_t i = 0;
  while (i + 8 < out.size() && out[i + 5].is_ident("compile_error") && out[i + 7].is_open())
    i = syntax::matching_close(out, i + 7) + 1;
  return i;
}

// A copied group must equal the input group whose whole span it carries.
void check_copies(const TokenStream& in, const Answer& a) {
  for (size_t i = 0; i < a.tokens.size(); ++i) {
    if (!a.copied[i]) continue;
    size_t k = 0;
    while (k < in.size() && !(in[k].is_open() && in[k].group_span == a.tokens[i].group_span)) ++k;
    if (k == in.size()) fail("copied group names no input group");
    const size_t len = syntax::matching_close(in, k) - k + 1;
    if (i + len > a.tokens.size()) fail("copied group is cut short");
    for (size_t j = 0; j < len; ++j)
      if (in[k + j] != a.tokens[i + j]) fail("copied group differs from its input");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Call call = fuzz::decode(data, size);
  shown = "args: " + syntax::to_text(call.args) + "\nitem: " + syntax::to_text(call.item);
  const FlatStream args(call.args), item(call.item);

  const Answer first = call_entry(args, item, call.item, call.handles);
  const Answer second = call_entry(args, item, call.item, call.handles);
  if (first.records != second.records || first.text != second.text || first.unchanged != second.unchanged)
    fail("two calls gave different answers");

  const Answer editor = call_entry(args, item, call.item, call.handles, kCorvaneHostEditor);
  for (const Token& t : editor.tokens) check_rebuildable(t);
  check_copies(call.item, editor);
  std::vector<tools::ReportedError> editor_errors;
  if (!editor.tokens.empty() && !tools::read_compile_errors(editor.tokens, editor_errors)) {
    if (leading_errors(editor.tokens) != 0) fail("an editor gets a compile error before the item");
    check_item(call.item, editor.tokens);
  }

  for (const Token& t : first.tokens) check_rebuildable(t);
  if (first.unchanged && first.tokens != call.item) fail("marked unchanged, but the output differs from the item");
  check_copies(call.item, first);
  std::vector<tools::ReportedError> errors;
  if (tools::read_compile_errors(first.tokens, errors)) {
    for (const tools::ReportedError& e : errors)
      if (e.message.empty()) fail("a compile error without a message");
    return 0;
  }
  const size_t leading = leading_errors(first.tokens);
  if (leading == 0) {
    // (An item naming rust-analyzer's placeholder may hold a member as written
    // without an error before it.)
    for (const Token& t : call.item)
      if (t.is_ident("__ra_fixup")) return 0;
    check_item(call.item, first.tokens);
    return 0;
  }
  const TokenStream error(first.tokens.begin(), first.tokens.begin() + static_cast<std::ptrdiff_t>(leading));
  if (!tools::read_compile_errors(error, errors) || errors.size() != 1 || errors[0].message.empty())
    fail("a kept item comes after other than one compile error");
  const Token& last = first.tokens.back();
  if (!last.is_close() || last.delimiter != syntax::Delimiter::Brace) fail("the kept item does not end with its body");
  return 0;
}
