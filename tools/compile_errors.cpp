/*
 * Recognises a token stream made up wholly of compile-error invocations and recovers their
 * messages. read_compile_errors takes the stream ten tokens at a time, is_invocation checks the
 * shape of each group, and string_literal_value decodes the literal in it.
 */
#include "compile_errors.hpp"

#include <cstdlib>

#include "utf8.hpp"

namespace tools {
namespace {

using syntax::Delimiter;
using syntax::Spacing;
using syntax::Token;

// `::core::compile_error! { "…" }` at `t`, ten tokens with the braces.
bool is_invocation(const Token* t) {
  // Reads t[0] to t[9] unchecked, so the caller must guarantee ten tokens. Each pair of colons
  // must be joint, or `: :` would pass as a path separator.
  return t[0].is_punct(':') && t[0].spacing == Spacing::Joint && t[1].is_punct(':') && t[2].is_ident("core") &&
         t[3].is_punct(':') && t[3].spacing == Spacing::Joint && t[4].is_punct(':') && t[5].is_ident("compile_error") &&
         t[6].is_punct('!') && t[7].is_open(Delimiter::Brace) && t[8].is_literal() && t[9].is_close() &&
         t[9].delimiter == Delimiter::Brace;
}

}  // namespace

// The value is cleared and then filled during decoding, so after a false return it may hold part
// of the text.
bool string_literal_value(std::string_view lit, std::string& value) {
  if (lit.size() < 2 || lit.front() != '"' || lit.back() != '"') return false;
  value.clear();
  for (size_t i = 1; i + 1 < lit.size(); ++i) {
    if (lit[i] != '\\') {
      value += lit[i];
      continue;
    }
    // A backslash right before the closing quote has nothing to escape: for `"\"`, size 3 and i 1,
    // this returns false.
    if (i + 2 >= lit.size()) return false;
    switch (lit[++i]) {
      case 'n': value += '\n'; break;
      case 'r': value += '\r'; break;
      case 't': value += '\t'; break;
      case '0': value += '\0'; break;
      case '\\': value += '\\'; break;
      case '"': value += '"'; break;
      case '\'': value += '\''; break;
      case 'x': {
        if (i + 3 >= lit.size()) return false;
        value += static_cast<char>(std::strtoul(std::string(lit.substr(i + 1, 2)).c_str(), nullptr, 16));
        i += 2;
        break;
      }
      case 'u': {
        const size_t close = lit.find('}', i);
        if (i + 1 >= lit.size() || lit[i + 1] != '{' || close == std::string::npos) return false;
        syntax::append_utf8(value,
                            static_cast<char32_t>(std::strtoul(std::string(lit.substr(i + 2, close - i - 2)).c_str(), nullptr, 16)));
        i = close;
        break;
      }
      default: return false;
    }
  }
  return true;
}

bool read_compile_errors(const syntax::TokenStream& out, std::vector<ReportedError>& errors) {
  // Twenty tokens can be two errors, fifteen cannot; empty output is refused, so true means at
  // least one error.
  if (out.empty() || out.size() % 10 != 0) return false;
  std::vector<ReportedError> found;
  for (size_t i = 0; i < out.size(); i += 10) {
    ReportedError e;
    if (!is_invocation(&out[i]) || !string_literal_value(out[i + 8].text, e.message)) return false;
    e.at = out[i].span;
    found.push_back(std::move(e));
  }
  // Appending waits until every group has passed, so a false return leaves the caller's list
  // unchanged.
  for (ReportedError& e : found) errors.push_back(std::move(e));
  return true;
}

}  // namespace tools
