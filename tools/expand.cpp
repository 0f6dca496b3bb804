// What the attribute makes of the items of a Rust source file.
//
//   expand [--edition 2015|2018|2021|2024] [--whole-file] FILE...
//
// For every item carrying `#[corvane]` or `#[corvane(...)]`, runs the
// attribute's core on the tokens the compiler would pass and prints the
// rewritten item as Rust text, after a comment naming its place. With
// --whole-file the file itself is printed, each attributed item replaced by
// its rewrite, so that the result compiles without the attribute. Errors
// (the file's own syntax errors and the attribute's compile errors) go to
// stderr as `path:line:col: message`, the exit status is 1 then. The text is
// not formatted here; tools/corvane-expand runs rustfmt over it.
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "attributed.hpp"
#include "compile_errors.hpp"
#include "cursor.hpp"
#include "entry.hpp"
#include "lexer.hpp"
#include "parser.hpp"

namespace {

using syntax::SourceMap;
using syntax::SourcePos;
using syntax::Span;
using syntax::TokenStream;

bool parse_edition(const std::string& text, syntax::Edition& out) {
  if (text == "2015")
    out = syntax::Edition::E2015;
  else if (text == "2018")
    out = syntax::Edition::E2018;
  else if (text == "2021")
    out = syntax::Edition::E2021;
  else if (text == "2024")
    out = syntax::Edition::E2024;
  else
    return false;
  return true;
}

// The text as the lexer reads it: CRLF line ends become LF.
std::string normalized(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// Byte offsets of 1-based line:column positions (columns count characters).
class Offsets {
 public:
  explicit Offsets(const std::string& text) : text_(text) {
    line_starts_.push_back(0);
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') line_starts_.push_back(i + 1);
  }
  size_t at(SourcePos p) const {
    if (p.line == 0 || p.line > line_starts_.size()) return text_.size();
    size_t i = line_starts_[p.line - 1];
    // A byte-order mark is not a column.
    if (p.line == 1 && text_.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    for (uint32_t col = 1; col < p.column && i < text_.size(); ++col) {
      ++i;
      while (i < text_.size() && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
  }

 private:
  const std::string& text_;
  std::vector<size_t> line_starts_;
};

struct File {
  std::string path;
  std::string text;
  syntax::LexResult lexed;
};

// "path:line:col", the call site being the attribute's place.
std::string place(const File& f, Span at, Span call_site) {
  const Span s = at.lo == syntax::kCallSiteHandle ? call_site : at;
  return f.path + ":" + f.lexed.map.location(s);
}

struct Rewrite {
  tools::AttributedItem item;
  bool ok = false;
  std::string text;
};

// Runs the core on one item; false after reporting its errors.
bool rewrite(const File& f, Rewrite& r) {
  TokenStream out;
  try {
    out = corvane::expand_attribute(r.item.args, r.item.item);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: internal error: %s\n", place(f, r.item.attr_span, r.item.attr_span).c_str(), e.what());
    return false;
  }
  std::vector<tools::ReportedError> errors;
  if (tools::read_compile_errors(out, errors)) {
    for (const tools::ReportedError& e : errors)
      std::fprintf(stderr, "%s: %s\n", place(f, e.at, r.item.attr_span).c_str(), e.message.c_str());
    return false;
  }
  r.text = syntax::to_text(out);
  return r.ok = true;
}

bool expand_file(const std::string& path, syntax::Edition edition, bool whole_file) {
  File f{path, {}, {}};
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the file\n", path.c_str());
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  f.text = normalized(ss.str());
  f.lexed = syntax::lex(f.text);
  if (f.lexed.error) {
    std::fprintf(stderr, "%s:%s\n", path.c_str(), syntax::describe_error(*f.lexed.error, f.lexed.map).c_str());
    return false;
  }
  syntax::TokenBuffer buffer(f.lexed.tokens);
  syntax::Node file;
  syntax::Error error;
  if (!syntax::parse_file(buffer, file, error, edition)) {
    std::fprintf(stderr, "%s:%s\n", path.c_str(), syntax::describe_error(error, f.lexed.map).c_str());
    return false;
  }

  bool all_ok = true;
  std::vector<Rewrite> rewrites;
  for (tools::AttributedItem& a : tools::find_attributed(file)) {
    rewrites.push_back(Rewrite{std::move(a), false, {}});
    all_ok = rewrite(f, rewrites.back()) && all_ok;
  }
  if (!whole_file) {
    for (const Rewrite& r : rewrites)
      if (r.ok) std::printf("// %s\n%s\n\n", place(f, r.item.attr_span, r.item.attr_span).c_str(), r.text.c_str());
    return all_ok;
  }
  // The file with each rewritten item in place of its text; an item that
  // failed stays as written.
  const Offsets offsets(f.text);
  const SourceMap& map = f.lexed.map;
  size_t copied = 0;
  for (const Rewrite& r : rewrites) {
    if (!r.ok) continue;
    const size_t from = offsets.at(map.start(r.item.item_span));
    const size_t to = offsets.at(map.end(r.item.item_span));
    std::fwrite(f.text.data() + copied, 1, from - copied, stdout);
    std::fputs(r.text.c_str(), stdout);
    copied = to;
  }
  std::fwrite(f.text.data() + copied, 1, f.text.size() - copied, stdout);
  return all_ok;
}

}  // namespace

int main(int argc, char** argv) {
  syntax::Edition edition = syntax::Edition::E2021;
  bool whole_file = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--edition") {
      if (i + 1 >= argc || !parse_edition(argv[++i], edition)) {
        std::fprintf(stderr, "--edition needs 2015, 2018, 2021 or 2024\n");
        return 2;
      }
    } else if (arg == "--whole-file") {
      whole_file = true;
    } else if (arg == "-h" || arg == "--help") {
      std::printf("usage: corvane-expand [--edition 2015|2018|2021|2024] [--whole-file] FILE...\n");
      return 0;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty()) {
    std::fprintf(stderr, "usage: corvane-expand [--edition 2015|2018|2021|2024] [--whole-file] FILE...\n");
    return 2;
  }
  bool ok = true;
  for (const std::string& path : paths) ok = expand_file(path, edition, whole_file) && ok;
  return ok ? 0 : 1;
}
