// Runs the attribute's C entry once on one item, as the bridge calls it: the
// file's first line is the attribute (`?Send` honoured), the rest the item.
// The item's tokens are turned into records and the lexed file is freed
// before the call, so that the process's peak memory is the expansion's.
// Prints the number of output records.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "entry_abi.hpp"
#include "lexer.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: expand_cost FILE\n");
    return 2;
  }
  std::vector<CorvaneToken> records;
  std::string text;
  std::string args_text;
  {
    std::ifstream in(argv[1]);
    std::stringstream whole;
    whole << in.rdbuf();
    std::string source = whole.str();
    size_t line_end = source.find('\n');
    if (source.substr(0, line_end).find("?Send") != std::string::npos) args_text = "?Send";
    syntax::LexResult lexed = syntax::lex(source.substr(line_end + 1));
    if (lexed.error) {
      std::fprintf(stderr, "%s does not lex\n", argv[1]);
      return 1;
    }
    for (const syntax::Token& t : lexed.tokens) {
      CorvaneToken r{};
      r.kind = static_cast<uint8_t>(t.kind);
      r.delimiter = static_cast<uint8_t>(t.delimiter);
      r.spacing = static_cast<uint8_t>(t.spacing);
      r.text_offset = static_cast<uint32_t>(text.size());
      r.text_len = static_cast<uint32_t>(t.text.size());
      r.span = CorvaneSpan{t.span.lo, t.span.hi, 0};
      r.group_span = CorvaneSpan{t.group_span.lo, t.group_span.hi, 0};
      text.append(t.text.data(), t.text.size());
      records.push_back(r);
    }
  }
  // `?Send` as the bridge passes it: a joint `?` and an identifier.
  std::vector<CorvaneToken> arg_records;
  if (!args_text.empty()) {
    arg_records.push_back(CorvaneToken{1, 3, 1, 0, 0, 1, {0, 0, 0}, {0, 0, 0}});
    arg_records.push_back(CorvaneToken{0, 3, 0, 0, 1, 4, {0, 0, 0}, {0, 0, 0}});
  }
  CorvaneStream args{arg_records.data(), arg_records.size(), args_text.data(), args_text.size()};
  CorvaneStream item{records.data(), records.size(), text.data(), text.size()};
  // The driver's own cost, to subtract: everything but the expansion.
  if (std::getenv("EXPAND_COST_SKIP") != nullptr) return 0;
  CorvaneResult result{};
  corvane_expand(&args, &item, &result);
  if (result.fault != nullptr) {
    std::fprintf(stderr, "fault: %.*s\n", static_cast<int>(result.fault_len), result.fault);
    return 1;
  }
  std::printf("%zu\n", result.output.len);
  corvane_free(&result);
  return 0;
}
