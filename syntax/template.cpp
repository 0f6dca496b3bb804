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

}  // namespace syntax
