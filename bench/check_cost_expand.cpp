// Prints the expansion of each annotated item file given on the command line
// (the attribute line first, `?Send` honoured), for the hand-written variant
// of the check-cost benchmark.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "src/expand.hpp"
#include "src/parse.hpp"
#include "syntax/lexer/lexer.hpp"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i]);
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    size_t body = source.find('\n');
    bool is_local = source.substr(0, body).find("?Send") != std::string::npos;
    syntax::LexResult lexed = syntax::lex(source.substr(body + 1));
    syntax::TokenBuffer buffer(std::move(lexed.tokens));
    corvane::Item item;
    syntax::Error error;
    if (lexed.error || !corvane::parse_item(buffer, item, error)) {
      std::fprintf(stderr, "%s: does not parse\n", argv[i]);
      return 1;
    }
    corvane::expand(item, is_local);
    syntax::TokenStream out;
    corvane::print_item(item, out);
    std::printf("%s\n\n", syntax::to_text(out).c_str());
  }
  return 0;
}
