/*
 * Expands a quote and parses the resulting tokens into nodes: each reader passes `read_back` its
 * parse step, and `read_back` returns either the expansion's error or the parser's.
 */
#include "quote_read.hpp"

namespace syntax {

namespace {

// Parses the whole expansion with `parse`; a failure is the template's fault.
template <typename Parse>
Opt<Error> read_back(const Quote& q, const char* fragment, Parse parse) {
  TokenStream tokens;
  if (Opt<Error> e = q.tokens(tokens)) return e;
  TokenBuffer buffer(tokens);
  Parser p(Cursor::top(buffer));
  parse(p);
  if (finish_complete_parse(p.state)) return none;
  Error e = p.state.take_error();
  for (ErrorMessage& m : e.messages)
    m.text = Text::joined({"internal error: generated code does not read back as ", fragment, ": ", m.text});
  return e;
}

}  // namespace

// `out` is assigned before the parse is checked, so it is meaningful only when no error comes
// back; a failed expansion leaves it untouched.
Opt<Error> read_type(const Quote& q, Node& out) {
  return read_back(q, "a type", [&](Parser& p) { out = p.parse_type(); });
}

Opt<Error> read_path(const Quote& q, Node& out, PathStyle style) {
  return read_back(q, "a path", [&](Parser& p) { out = p.parse_path(style); });
}

// Appends to `out` without clearing it, and attributes read before a failure stay there.
Opt<Error> read_attrs(const Quote& q, Vec<Node>& out) {
  return read_back(q, "attributes", [&](Parser& p) {
    while (!p.failed() && p.cursor().peek_punct("#")) out.push_back(p.parse_attr());
  });
}

}  // namespace syntax
