// Seeds for the entry fuzz target from Rust sources:
//
//   make_seeds OUT_DIR FILE...
//
// Every item carrying the attribute is written as the call the compiler
// would make; every trait definition and impl block as a call with no
// arguments and, once more, with `?Send`. Files go to OUT_DIR named by a hash
// of their bytes, so running it again adds nothing twice.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "../tools/attributed.hpp"
#include "cursor.hpp"
#include "lexer.hpp"
#include "parser.hpp"
#include "token_bytes.hpp"

namespace {

using syntax::Node;
using syntax::NodeKind;
using syntax::TokenStream;

std::string fnv1a(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
  return name;
}

size_t written = 0;

void write_seed(const std::string& dir, const std::string& bytes) {
  std::ofstream(dir + "/" + fnv1a(bytes), std::ios::binary) << bytes;
  ++written;
}

class TraitsAndImpls : public syntax::ConstWalker {
 public:
  explicit TraitsAndImpls(const std::string& dir) : dir_(dir) {}
  void visit_node(const Node& n) override {
    if (n.is(NodeKind::Trait)) return seed(n);
    if (n.is(NodeKind::Impl)) seed(n);
    descend(n);
  }

 private:
  void seed(const Node& n) {
    const TokenStream item = syntax::print(n);
    write_seed(dir_, fuzz::encode({}, item));
    write_seed(dir_, fuzz::encode(syntax::lex_tokens("?Send"), item));
  }
  const std::string& dir_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_seeds OUT_DIR FILE...\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::ifstream f(argv[i], std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    syntax::LexResult lexed = syntax::lex(ss.str());
    if (lexed.error) continue;
    syntax::TokenBuffer buffer(lexed.tokens);
    Node file;
    syntax::Error error;
    if (!syntax::parse_file(buffer, file, error)) {
      // Still worth a seed: the item parse has errors to report too.
      write_seed(dir, fuzz::encode({}, lexed.tokens));
      continue;
    }
    for (const tools::AttributedItem& a : tools::find_attributed(file)) write_seed(dir, fuzz::encode(a.args, a.item));
    TraitsAndImpls(dir).visit(file);
  }
  std::printf("%zu seeds\n", written);
  return 0;
}
