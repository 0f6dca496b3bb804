// Prints, record by record, what the attribute's C entry returns for every
// attributed item of the files named: kind, delimiter, spacing, the copied
// flag, both spans with their hygiene, and the text. bench/identity.sh builds
// it at two revisions and compares the dumps byte for byte.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "attributed.hpp"
#include "entry_abi.hpp"
#include "lexer.hpp"
#include "parser.hpp"

namespace {

// The stream as the bridge hands it over: one record per token, the text in
// one arena.
struct Records {
  std::vector<CorvaneToken> tokens;
  std::string text;

  explicit Records(const syntax::TokenStream& stream) {
    for (const syntax::Token& t : stream) text.append(t.text.data(), t.text.size());
    size_t offset = 0;
    for (const syntax::Token& t : stream) {
      CorvaneToken r{};
      r.kind = static_cast<uint8_t>(t.kind);
      r.delimiter = static_cast<uint8_t>(t.delimiter);
      r.spacing = static_cast<uint8_t>(t.spacing);
      r.text_offset = static_cast<uint32_t>(offset);
      r.text_len = static_cast<uint32_t>(t.text.size());
      r.span = CorvaneSpan{t.span.lo, t.span.hi, 0};
      r.group_span = CorvaneSpan{t.group_span.lo, t.group_span.hi, 0};
      offset += t.text.size();
      tokens.push_back(r);
    }
  }
  CorvaneStream stream() const { return CorvaneStream{tokens.data(), tokens.size(), text.data(), text.size()}; }
};

void dump_span(const CorvaneSpan& s) { std::printf(" %u:%u:%u", s.lo, s.hi, s.hygiene); }

void dump(const CorvaneResult& result) {
  if (result.fault != nullptr) {
    std::printf("fault %.*s\n", static_cast<int>(result.fault_len), result.fault);
    return;
  }
  if (result.item_unchanged != 0) {
    std::printf("unchanged\n");
    return;
  }
  const CorvaneStream& out = result.output;
  for (size_t i = 0; i < out.len; ++i) {
    const CorvaneToken& r = out.tokens[i];
    std::printf("%u %u %u %u", r.kind, r.delimiter, r.spacing, r.copied);
    dump_span(r.span);
    dump_span(r.group_span);
    std::printf(" %.*s\n", static_cast<int>(r.text_len), out.text + r.text_offset);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i]);
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    std::printf("== %s\n", argv[i]);
    syntax::LexResult lexed = syntax::lex(source);
    if (lexed.error) {
      std::printf("does not lex\n");
      continue;
    }
    syntax::TokenBuffer buffer(lexed.tokens);
    syntax::Node file;
    syntax::Error error;
    if (!syntax::parse_file(buffer, file, error, syntax::Edition::E2021)) {
      std::printf("does not parse\n");
      continue;
    }
    for (const tools::AttributedItem& a : tools::find_attributed(file)) {
      std::printf("-- item\n");
      Records args(a.args);
      Records item(a.item);
      CorvaneStream args_stream = args.stream();
      CorvaneStream item_stream = item.stream();
      CorvaneResult result{};
      corvane_expand(&args_stream, &item_stream, &result);
      dump(result);
      corvane_free(&result);
    }
  }
  return 0;
}
