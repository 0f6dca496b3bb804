// Source text through the whole syntax layer: lexer, parser, printer.
//
// Whatever the bytes, nothing may crash, hang or leak. Text that lexes and
// parses as a file must print back to exactly the tokens it was read from
// (the tree is lossless), and the printed tokens, written out as text and
// read again, must parse to the same tree: what the printer emits is source
// that the parser understands the same way.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cursor.hpp"
#include "lexer.hpp"
#include "parser.hpp"
#include "testing/debug.hpp"

namespace {

using namespace syntax;

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_source: %s\n%s\n", what, detail.c_str());
  std::abort();
}

bool parse(const TokenStream& tokens, Edition edition, Node& file, Error& error) {
  TokenBuffer buffer(tokens);
  return parse_file(buffer, file, error, edition);
}

// Every span an error carries must be one the lexer handed out.
void check_error_spans(const Error& error, const SourceMap& map) {
  for (const ErrorMessage& m : error.messages) {
    if (m.text.empty()) fail("empty error message", "");
    if (m.start.lo >= map.size() || m.end.hi >= map.size()) fail("error span out of range", std::string(m.text.view()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  // Editions change which words are keywords; the input's length picks one
  // so that every edition sees every kind of text.
  const Edition edition = static_cast<Edition>(size % 4);

  LexResult lexed = lex(source);
  if (lexed.error) {
    check_error_spans(*lexed.error, lexed.map);
    return 0;
  }
  Node file;
  Error error;
  if (!parse(lexed.tokens, edition, file, error)) {
    check_error_spans(error, lexed.map);
    return 0;
  }

  const TokenStream printed = print(file);
  if (printed.size() != lexed.tokens.size()) fail("printing changed the number of tokens", to_text(printed));
  for (size_t i = 0; i < printed.size(); ++i)
    if (printed[i] != lexed.tokens[i]) fail("printing changed a token", to_text(printed));

  // Written after a comment: tokens at the very start of a file could read
  // as a shebang line (`#!x`) or a front-matter fence (`---`) there.
  const std::string text = "/**/ " + to_text(printed);
  LexResult again = lex(text);
  if (again.error) fail("printed text does not lex", text + "\n" + describe_error(*again.error, again.map));
  Node reparsed;
  if (!parse(again.tokens, edition, reparsed, error)) fail("printed text does not parse", text);
  const std::string before = dump(file), after = dump(reparsed);
  if (before != after) fail("printed text parses to another tree", before + "\n---\n" + after);
  return 0;
}
