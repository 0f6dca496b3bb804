// What the attribute makes of the items of one Rust source file, for the
// corvane-expand tool (tools/corvane_expand.rs), which finds the files, reads
// them and formats the result.
//
// For every item carrying `#[corvane]` or `#[corvane(...)]`, runs the
// attribute's core on the tokens the compiler would pass and prints the
// rewritten item as Rust text, after a comment naming its place. In the
// whole-file mode the file itself is printed, each attributed item replaced
// by its rewrite and the imports from the crate removed, so that the result
// compiles without the attribute. Errors (the file's own syntax errors and
// the attribute's compile errors) are reported as `path:line:col: message`.
#include <algorithm>
#include <cstdint>
#include <exception>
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

bool edition_of_year(uint32_t year, syntax::Edition& out) {
  switch (year) {
    case 2015: out = syntax::Edition::E2015; return true;
    case 2018: out = syntax::Edition::E2018; return true;
    case 2021: out = syntax::Edition::E2021; return true;
    case 2024: out = syntax::Edition::E2024; return true;
    default: return false;
  }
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
  std::string out;
  std::string errors;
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
bool rewrite(File& f, Rewrite& r) {
  TokenStream out;
  try {
    out = corvane::expand_attribute(r.item.args, r.item.item);
  } catch (const std::exception& e) {
    f.errors += place(f, r.item.attr_span, r.item.attr_span) + ": internal error: " + e.what() + "\n";
    return false;
  }
  std::vector<tools::ReportedError> errors;
  if (tools::read_compile_errors(out, errors)) {
    for (const tools::ReportedError& e : errors) f.errors += place(f, e.at, r.item.attr_span) + ": " + e.message + "\n";
    return false;
  }
  r.text = syntax::to_text(out);
  return r.ok = true;
}

// A span of the file and what it becomes.
struct Edit {
  size_t from;
  size_t to;
  const std::string* text;  // null: removed
};

// Expands the file's items into f.out; false when anything failed. `items`
// counts the attributed items found.
bool expand_text(File& f, syntax::Edition edition, bool whole_file, size_t& items) {
  items = 0;
  f.text = normalized(f.text);
  f.lexed = syntax::lex(f.text);
  if (f.lexed.error) {
    f.errors += f.path + ":" + syntax::describe_error(*f.lexed.error, f.lexed.map) + "\n";
    return false;
  }
  syntax::TokenBuffer buffer(f.lexed.tokens);
  syntax::Node file;
  syntax::Error error;
  if (!syntax::parse_file(buffer, file, error, edition)) {
    f.errors += f.path + ":" + syntax::describe_error(error, f.lexed.map) + "\n";
    return false;
  }

  bool all_ok = true;
  std::vector<Rewrite> rewrites;
  for (tools::AttributedItem& a : tools::find_attributed(file)) {
    rewrites.push_back(Rewrite{std::move(a), false, {}});
    all_ok = rewrite(f, rewrites.back()) && all_ok;
  }
  items = rewrites.size();
  if (!whole_file) {
    for (const Rewrite& r : rewrites)
      if (r.ok) f.out += "// " + place(f, r.item.attr_span, r.item.attr_span) + "\n" + r.text + "\n\n";
    return all_ok;
  }
  // The file with each rewritten item in place of its text and the imports
  // from the crate removed; an item that failed stays as written.
  const Offsets offsets(f.text);
  const SourceMap& map = f.lexed.map;
  std::vector<Edit> edits;
  for (const Rewrite& r : rewrites)
    if (r.ok) edits.push_back({offsets.at(map.start(r.item.item_span)), offsets.at(map.end(r.item.item_span)), &r.text});
  for (const Span& import : tools::find_crate_imports(file)) {
    size_t to = offsets.at(map.end(import));
    // The import's line goes with it when nothing else is on it.
    if (to < f.text.size() && f.text[to] == '\n') {
      const size_t from = offsets.at(map.start(import));
      if (from == 0 || f.text[from - 1] == '\n') ++to;
    }
    edits.push_back({offsets.at(map.start(import)), to, nullptr});
  }
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.from < b.from; });
  size_t copied = 0;
  for (const Edit& e : edits) {
    if (e.from < copied) continue;  // an import inside a rewritten item went with it
    f.out.append(f.text, copied, e.from - copied);
    if (e.text != nullptr) f.out += *e.text;
    copied = e.to;
  }
  f.out.append(f.text, copied, std::string::npos);
  return all_ok;
}

struct ToolText {
  std::string out;
  std::string errors;
};

}  // namespace

// The C boundary of the tool: no C++ exception crosses it.
extern "C" {

struct CorvaneToolResult {
  const char* out;
  size_t out_len;
  const char* errors;
  size_t errors_len;
  // Attributed items found; `ok` is 0 when an error was reported.
  uint32_t items;
  uint32_t ok;
  void* owner;
};

void corvane_tool_expand(const char* path, size_t path_len, const char* text, size_t text_len, uint32_t edition_year,
                         uint32_t whole_file, CorvaneToolResult* result) {
  *result = CorvaneToolResult{nullptr, 0, nullptr, 0, 0, 0, nullptr};
  ToolText* owned = nullptr;
  try {
    owned = new ToolText;
    File f{std::string(path, path_len), std::string(text, text_len), {}, {}, {}};
    syntax::Edition edition = syntax::Edition::E2021;
    size_t items = 0;
    bool ok = false;
    if (!edition_of_year(edition_year, edition))
      f.errors = "unknown edition " + std::to_string(edition_year) + ": 2015, 2018, 2021 or 2024\n";
    else
      ok = expand_text(f, edition, whole_file != 0, items);
    owned->out = std::move(f.out);
    owned->errors = std::move(f.errors);
    result->items = static_cast<uint32_t>(items);
    result->ok = ok ? 1 : 0;
  } catch (const std::exception& e) {
    if (owned == nullptr) return;  // out of memory before anything could be said
    owned->out.clear();
    owned->errors = std::string("internal error: ") + e.what() + "\n";
    result->ok = 0;
  } catch (...) {
    if (owned == nullptr) return;
    owned->out.clear();
    owned->errors = "internal error\n";
    result->ok = 0;
  }
  result->out = owned->out.data();
  result->out_len = owned->out.size();
  result->errors = owned->errors.data();
  result->errors_len = owned->errors.size();
  result->owner = owned;
}

void corvane_tool_free(CorvaneToolResult* result) {
  delete static_cast<ToolText*>(result->owner);
  *result = CorvaneToolResult{nullptr, 0, nullptr, 0, 0, 0, nullptr};
}

}  // extern "C"
