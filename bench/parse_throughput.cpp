// Parse + print throughput of the syntax layer over a list of files
// (path TAB edition per line): all files are read first, then each round
// lexes, parses and prints every file; the best round counts.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "arena.hpp"
#include "cursor.hpp"
#include "lexer.hpp"
#include "parser.hpp"

using namespace syntax;

namespace {

struct Input {
  std::string text;
  Edition edition;
};

Edition edition_of(const std::string& e) {
  if (e == "2015") return Edition::E2015;
  if (e == "2018") return Edition::E2018;
  if (e == "2024") return Edition::E2024;
  return Edition::E2021;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: parse_throughput LIST [ROUNDS]\n");
    return 2;
  }
  int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  std::vector<Input> inputs;
  std::ifstream list(argv[1]);
  std::string line;
  size_t bytes = 0;
  while (std::getline(list, line)) {
    size_t tab = line.find('\t');
    std::ifstream f(line.substr(0, tab), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    inputs.push_back(Input{ss.str(), edition_of(tab == std::string::npos ? "" : line.substr(tab + 1))});
    bytes += inputs.back().text.size();
  }
  double best = 1e300;
  size_t failures = 0, tokens = 0;
  for (int r = 0; r < rounds; ++r) {
    failures = tokens = 0;
    auto start = std::chrono::steady_clock::now();
    for (const Input& in : inputs) {
      LexResult lexed = lex(in.text);
      if (lexed.error) {
        ++failures;
        continue;
      }
      TokenBuffer buffer(std::move(lexed.tokens));
      // As the entry does: the tree lives in an arena of the file's own, and
      // goes before it.
      Arena arena;
      ArenaScope in_arena(&arena);
      Node file;
      Error error;
      if (!parse_file(buffer, file, error, in.edition)) {
        ++failures;
        continue;
      }
      // The printed stream is at most as long as the input; the caller knows
      // that bound, printing does not.
      TokenStream printed;
      printed.reserve(buffer.size());
      print(file, printed);
      tokens += printed.size();
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (s < best) best = s;
  }
  std::printf("corvane: %zu files, %.1f MB, %zu failed, %zu tokens printed, %.3f s, %.1f MB/s\n", inputs.size(),
              bytes / 1e6, failures, tokens, best, bytes / 1e6 / best);
  return 0;
}
