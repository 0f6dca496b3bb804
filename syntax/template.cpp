#include "template.hpp"

#include "arena.hpp"
#include "lexer.hpp"

namespace syntax {

// Templates live for the process, past the expansion that first reaches them,
// so none of them is made in that expansion's arena.
Template::Template(std::string_view text) {
  ArenaScope on_heap(nullptr);
  if (Opt<Error> e = lex_tokens(text, call_site(), tokens_)) error_ = std::move(e);
}

TokenStream Template::at(Span span) const {
  TokenStream out = tokens_;
  for (Token& t : out) {
    t.span = span;
    if (t.is_open() || t.is_close()) t.group_span = span;
  }
  return out;
}

}  // namespace syntax
