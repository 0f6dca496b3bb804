// Round-trip check of the syntax layer over source files: lex, parse as a
// whole file, print, and compare the printed tokens with the lexed ones.
//
//   roundtrip [--edition 2015|2018|2021|2024] [--stats] [--cuts N] [--list FILE]... [FILE]...
//
// --stats adds, per file, where the parser kept tokens raw (the raw-token
// node kinds and how many tokens each holds), to find what it skips.
// --cuts N also parses N prefixes of each file (groups open at the cut are
// closed): each must give an error value, or a parse that prints back exactly.
// A list file holds one path per line, optionally followed by a tab and the
// file's edition. One line per failing file (`path:line:col: message`), then
// `N passed, M failed`; the exit status is 1 when any file failed.
#include <cstdio>
#include <cstdlib>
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
  std::string text(t.text.view());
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

size_t count_tokens(const Node& n) {
  size_t total = 0;
  for (const Element& e : n.children) total += e.is_node() ? count_tokens(*e.node()) : 1;
  return total;
}

// Reports raw-token nodes standing for items, types, patterns or expressions.
class RawNodes : public ConstWalker {
 public:
  RawNodes(const std::string& path, const SourceMap& map) : path_(path), map_(map) {}
  void visit_node(const Node& n) override {
    switch (n.kind) {
      case NodeKind::Verbatim:
      case NodeKind::TypeVerbatim:
      case NodeKind::PatVerbatim:
      case NodeKind::ExprVerbatim:
        return report(n);
      default:
        return descend(n);
    }
  }

 private:
  void report(const Node& n) {
    const Token* first = n.first_token();
    std::printf("%s:%s: raw %s of %zu tokens%s%s\n", path_.c_str(), first ? map_.location(first->span).c_str() : "0:0",
                std::string(kind_name(n.kind)).c_str(), count_tokens(n), first ? ", starting with " : "",
                first ? std::string(first->text.view()).c_str() : "");
  }
  const std::string& path_;
  const SourceMap& map_;
};

struct Outcome {
  bool parsed = false;
  std::string message;  // the parse error, or the first divergence of a parsed stream ("" when none)
};

// Parses `want` as a file, prints it, and compares.
Outcome round_trip(const TokenStream& want, const SourceMap& map, Edition edition, const std::string* stats_path) {
  Outcome out;
  TokenBuffer buffer(want);
  Node file;
  Error error;
  if (!parse_file(buffer, file, error, edition)) {
    const ErrorMessage& m = error.messages.front();
    out.message = map.location(m.start) + ": " + m.text;
    return out;
  }
  out.parsed = true;
  if (stats_path) {
    RawNodes raw(*stats_path, map);
    raw.visit(file);
  }
  TokenStream printed = print(file);
  size_t n = want.size() < printed.size() ? want.size() : printed.size();
  for (size_t i = 0; i < n; ++i) {
    std::string d = difference(want[i], printed[i]);
    if (!d.empty()) {
      out.message = map.location(want[i].span) + ": " + d;
      return out;
    }
  }
  if (printed.size() < want.size()) {
    out.message = map.location(want[n].span) + ": printing stops before " + show(want[n]);
  } else if (printed.size() > want.size()) {
    out.message = map.location(want.back().span) + ": printing adds " + show(printed[n]) + " at the end";
  }
  return out;
}

// The first `count` tokens, with the groups still open there closed.
TokenStream cut(const TokenStream& tokens, size_t count) {
  TokenStream out(tokens.begin(), tokens.begin() + static_cast<long>(count));
  std::vector<size_t> open;
  for (size_t i = 0; i < count; ++i) {
    if (tokens[i].is_open()) open.push_back(i);
    if (tokens[i].is_close()) open.pop_back();
  }
  while (!open.empty()) {
    Token close = make_close(tokens[open.back()].delimiter, tokens[open.back()].span);
    out.push_back(close);
    open.pop_back();
  }
  return out;
}

struct Options {
  bool stats = false;
  size_t cuts = 0;
};

// "" when the file round-trips, else "line:col: message". With cuts, every
// cut stream must give an error or a parse that prints back exactly.
std::string check(const std::string& path, const std::string& source, Edition edition, const Options& options) {
  LexResult lexed = lex(source);
  if (lexed.error) {
    const ErrorMessage& m = lexed.error->messages.front();
    return lexed.map.location(m.start) + ": " + m.text;
  }
  Outcome whole = round_trip(lexed.tokens, lexed.map, edition, options.stats ? &path : nullptr);
  if (!whole.message.empty()) return whole.message;
  for (size_t k = 1; k <= options.cuts; ++k) {
    size_t count = lexed.tokens.size() * k / (options.cuts + 1);
    Outcome part = round_trip(cut(lexed.tokens, count), lexed.map, edition, nullptr);
    if (part.parsed && !part.message.empty())
      return part.message + " (in the first " + std::to_string(count) + " tokens)";
  }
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
  Options options;
  std::vector<Input> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--edition" || arg == "--list" || arg == "--cuts") && i + 1 >= argc) {
      std::fprintf(stderr, "%s needs a value\n", arg.c_str());
      return 2;
    }
    if (arg == "--stats") {
      options.stats = true;
    } else if (arg == "--cuts") {
      options.cuts = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--edition") {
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
    std::string message = read_file(in.path, source) ? check(in.path, source, in.edition, options) : "0:0: cannot read the file";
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
