#include "template.hpp"

#include "arena.hpp"

namespace syntax {

namespace {

bool is_ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_ident_continue(char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }

// The puncts of the code the macro writes. A punct is joint when another
// follows it at once, as the lexer has it.
bool is_template_punct(char c) {
  switch (c) {
    case ':': case '-': case '>': case '<': case '=': case '+': case ';': case '&':
      return true;
    default:
      return false;
  }
}

bool opens(char c, Delimiter& d) {
  switch (c) {
    case '(': d = Delimiter::Parenthesis; return true;
    case '{': d = Delimiter::Brace; return true;
    case '[': d = Delimiter::Bracket; return true;
    default: return false;
  }
}

bool closes(char c, Delimiter& d) {
  switch (c) {
    case ')': d = Delimiter::Parenthesis; return true;
    case '}': d = Delimiter::Brace; return true;
    case ']': d = Delimiter::Bracket; return true;
    default: return false;
  }
}

// Reads the text as the lexer would; false on what fixed template text never
// holds (literals, lifetimes, comments, other puncts, non-ASCII) and on
// unbalanced delimiters.
bool read(std::string_view text, TokenStream& out) {
  // Templates are one line: a few levels of groups are all they nest.
  Delimiter open[8];
  size_t depth = 0;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    Delimiter d;
    if (c == ' ') {
      ++i;
    } else if (is_ident_start(c)) {
      size_t start = i;
      while (i < text.size() && is_ident_continue(text[i])) ++i;
      out.push_back(make_ident(text.substr(start, i - start), call_site()));
    } else if (is_template_punct(c)) {
      ++i;
      bool joint = i < text.size() && is_template_punct(text[i]);
      out.push_back(make_punct(c, joint ? Spacing::Joint : Spacing::Alone, call_site()));
    } else if (opens(c, d) && depth < sizeof open / sizeof open[0]) {
      open[depth++] = d;
      out.push_back(make_open(d, call_site()));
      ++i;
    } else if (closes(c, d) && depth > 0 && open[depth - 1] == d) {
      --depth;
      out.push_back(make_close(d, call_site()));
      ++i;
    } else {
      return false;
    }
  }
  return depth == 0;
}

}  // namespace

// Templates live for the process, past the expansion that first reaches them,
// so none of them is made in that expansion's arena.
Template::Template(std::string_view text) {
  ArenaScope on_heap(nullptr);
  if (!read(text, tokens_)) {
    tokens_.clear();
    error_ = Error::at(call_site(), Text::joined({"`", text, "` is not a template's text"}));
  }
  for (const Token& t : tokens_) texts_inline_ = texts_inline_ && t.text.is_inline();
}

}  // namespace syntax
