// Round-trip check of the syntax layer over source files: lex, parse as a
// whole file, print, and compare the printed tokens with the lexed ones.
//
//   roundtrip [--edition 2015|2018|2021|2024] [--list FILE]... [FILE]...
//
// A list file holds one path per line, optionally followed by a tab and the
// file's edition. One line per failing file (`path:line:col: message`), then
// `N passed, M failed`; the exit status is 1 when any file failed.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cursor.hpp"
#include "lexer.hpp"
#include "parser.hpp"

using namespace syntax;

namespace {

struct Input {
  std::string path;
  Edition edition;
};

bool parse_edition(const std::string& text, Edition& out) {
  if (text == "2015") out = Edition::E2015;
  else if (text == "2018") out = Edition::E2018;
  else if (text == "2021") out = Edition::E2021;
  else if (text == "2024") out = Edition::E2024;
  else return false;
  return true;
}

const char* kind_text(TokenKind k) {
  switch (k) {
    case TokenKind::Ident: return "identifier";
    case TokenKind::Punct: return "punct";
    case TokenKind::Literal: return "literal";
    case TokenKind::Open: return "open delimiter";
    case TokenKind::Close: return "close delimiter";
  }
  return "token";
}

std::string show(const Token& t) {
  std::string text = t.text;
  if (t.is_open() || t.is_close()) {
    static const char* kOpen[] = {"(", "{", "[", "<invisible>"};
    static const char* kClose[] = {")", "}", "]", "</invisible>"};
    text = (t.is_open() ? kOpen : kClose)[static_cast<int>(t.delimiter)];
  }
  return std::string(kind_text(t.kind)) + " `" + text + "`";
}

// The first difference between a lexed and a printed token, or "".
std::string difference(const Token& want, const Token& got) {
  if (want.kind != got.kind || want.text != got.text || want.delimiter != got.delimiter)
    return "printed " + show(got) + " where the source has " + show(want);
  if (want.spacing != got.spacing)
    return "printed " + show(got) + (got.spacing == Spacing::Joint ? " joint" : " alone") + ", the source has it " +
           (want.spacing == Spacing::Joint ? "joint" : "alone");
  if (!(want.span == got.span)) return "printed " + show(got) + " with another span";
  if ((want.is_open() || want.is_close()) && !(want.group_span == got.group_span))
    return "printed " + show(got) + " with another group span";
  return "";
}

bool read_file(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::stringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

// "" when the file round-trips, else "line:col: message".
std::string check(const std::string& source, Edition edition) {
  LexResult lexed = lex(source);
  if (lexed.error) {
    const ErrorMessage& m = lexed.error->messages.front();
    return lexed.map.location(m.start) + ": " + m.text;
  }
  TokenBuffer buffer(lexed.tokens);
  Node file;
  Error error;
  if (!parse_file(buffer, file, error, edition)) {
    const ErrorMessage& m = error.messages.front();
    return lexed.map.location(m.start) + ": " + m.text;
  }
  TokenStream printed = print(file);
  const TokenStream& want = lexed.tokens;
  size_t n = want.size() < printed.size() ? want.size() : printed.size();
  for (size_t i = 0; i < n; ++i) {
    std::string d = difference(want[i], printed[i]);
    if (!d.empty()) return lexed.map.location(want[i].span) + ": " + d;
  }
  if (printed.size() < want.size())
    return lexed.map.location(want[n].span) + ": printing stops before " + show(want[n]);
  if (printed.size() > want.size()) return lexed.map.location(want.back().span) + ": printing adds " + show(printed[n]) + " at the end";
  return "";
}

bool read_list(const std::string& list, Edition edition, std::vector<Input>& inputs) {
  std::ifstream f(list);
  if (!f) return false;
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty()) continue;
    Input in{line, edition};
    size_t tab = line.find('\t');
    if (tab != std::string::npos) {
      in.path = line.substr(0, tab);
      if (!parse_edition(line.substr(tab + 1), in.edition)) {
        std::fprintf(stderr, "%s: unknown edition in line: %s\n", list.c_str(), line.c_str());
        return false;
      }
    }
    inputs.push_back(in);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Edition edition = Edition::E2021;
  std::vector<Input> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--edition" || arg == "--list") && i + 1 >= argc) {
      std::fprintf(stderr, "%s needs a value\n", arg.c_str());
      return 2;
    }
    if (arg == "--edition") {
      if (!parse_edition(argv[++i], edition)) {
        std::fprintf(stderr, "unknown edition: %s\n", argv[i]);
        return 2;
      }
    } else if (arg == "--list") {
      if (!read_list(argv[++i], edition, inputs)) return 2;
    } else {
      inputs.push_back(Input{arg, edition});
    }
  }
  size_t passed = 0, failed = 0;
  for (const Input& in : inputs) {
    std::string source;
    std::string message = read_file(in.path, source) ? check(source, in.edition) : "0:0: cannot read the file";
    if (message.empty()) {
      ++passed;
    } else {
      ++failed;
      std::printf("%s:%s\n", in.path.c_str(), message.c_str());
    }
  }
  std::printf("%zu passed, %zu failed\n", passed, failed);
  return failed > 0 ? 1 : 0;
}
