// Quotes read back as nodes. The macro reads its generated code back
// through the parser itself and never calls these, so its build leaves this
// file out; the tests and tools use it.
#include "parser.hpp"
#include "quote.hpp"

namespace syntax {

namespace {

// Turns a quote's expansion back into syntax nodes. Each Quote method first expands with tokens()
// and returns that error if there is one, then gives read_back the stream and a ReadRequest.
// read_back runs a fresh Parser over it, chooses the entry point by Fragment and reports anything
// that does not parse as an internal error naming the fragment.
enum class Fragment { Type, Expr, Pat, Path, Block, Item, GenericParams, WhereClause, Stmts, Attrs, Bounds };

const char* fragment_name(Fragment f) {
  switch (f) {
    case Fragment::Type: return "a type";
    case Fragment::Expr: return "an expression";
    case Fragment::Pat: return "a pattern";
    case Fragment::Path: return "a path";
    case Fragment::Block: return "a block";
    case Fragment::Item: return "an item";
    case Fragment::GenericParams: return "generic parameters";
    case Fragment::WhereClause: return "a where clause";
    case Fragment::Stmts: return "statements";
    case Fragment::Attrs: return "attributes";
    case Fragment::Bounds: return "bounds";
  }
  return "a node";
}

// `style` counts only for Path and `context` only for Item. Initializers are positional, so the
// field order matters.
struct ReadRequest {
  Fragment fragment;
  PathStyle style = PathStyle::Type;
  ItemContext context = ItemContext::Module;
};

// Parses the whole expansion as one fragment: a single node into `node`,
// or a sequence into `list` (bounds go into `node`).
Opt<Error> read_back(const TokenStream& tokens, ReadRequest r, Node& node, Vec<Node>* list) {
  TokenBuffer buffer(tokens);
  Parser p(Cursor::top(buffer));
  switch (r.fragment) {
    case Fragment::Type: node = p.parse_type(); break;
    case Fragment::Expr: node = p.parse_expr(); break;
    case Fragment::Pat: node = p.parse_pat(); break;
    case Fragment::Path: node = p.parse_path(r.style); break;
    case Fragment::Block: node = p.parse_block(); break;
    case Fragment::Item: node = p.parse_item(r.context); break;
    case Fragment::GenericParams: node = p.parse_generic_params(); break;
    case Fragment::WhereClause: node = p.parse_where_clause(); break;
    // parse_bounds adds to the node it is given instead of replacing it, so `out` should come in
    // fresh.
    case Fragment::Bounds: p.parse_bounds(node); break;
    case Fragment::Stmts:
      while (!p.failed() && !p.cursor().at_end()) list->push_back(p.parse_stmt());
      break;
    // Stops at the first token other than `#`; an empty expansion gives no attributes.
    case Fragment::Attrs:
      while (!p.failed() && p.cursor().peek_punct("#")) list->push_back(p.parse_attr());
      break;
  }
  if (finish_complete_parse(p.state)) return none;
  Error e = p.state.take_error();
  // One error can carry several messages, and each gets the prefix. The output may already hold a
  // partial node by now, so callers must look at the error first.
  for (ErrorMessage& m : e.messages)
    m.text = std::string("internal error: generated code does not read back as ") + fragment_name(r.fragment) + ": " +
             m.text;
  return e;
}

}  // namespace

// Passing a null list is fine because no request below is Stmts or Attrs. The request must hold no
// comma: braces do not shield commas from the preprocessor, so `ReadRequest{Fragment::Path,
// style}` would count as two arguments.
#define CORVANE_QUOTE_READ(method, request)     \
  Opt<Error> Quote::method(Node& out) const {   \
    TokenStream t;                              \
    if (Opt<Error> e = tokens(t)) return e;     \
    return read_back(t, request, out, nullptr); \
  }

CORVANE_QUOTE_READ(type, ReadRequest{Fragment::Type})
CORVANE_QUOTE_READ(expr, ReadRequest{Fragment::Expr})
CORVANE_QUOTE_READ(pat, ReadRequest{Fragment::Pat})
CORVANE_QUOTE_READ(block, ReadRequest{Fragment::Block})
CORVANE_QUOTE_READ(generic_params, ReadRequest{Fragment::GenericParams})
CORVANE_QUOTE_READ(where_clause, ReadRequest{Fragment::WhereClause})
CORVANE_QUOTE_READ(bounds, ReadRequest{Fragment::Bounds})
#undef CORVANE_QUOTE_READ

Opt<Error> Quote::path(Node& out, PathStyle style) const {
  TokenStream t;
  if (Opt<Error> e = tokens(t)) return e;
  return read_back(t, ReadRequest{Fragment::Path, style}, out, nullptr);
}

Opt<Error> Quote::item(Node& out, ItemContext context) const {
  TokenStream t;
  if (Opt<Error> e = tokens(t)) return e;
  // PathStyle::Type only fills the slot before `context`; the Item case never reads it.
  return read_back(t, ReadRequest{Fragment::Item, PathStyle::Type, context}, out, nullptr);
}

Opt<Error> Quote::stmts(Vec<Node>& out) const {
  TokenStream t;
  if (Opt<Error> e = tokens(t)) return e;
  // read_back needs a node to bind to, but the Stmts case writes only to the list. Statements are
  // added after whatever `out` already holds.
  Node unused;
  return read_back(t, ReadRequest{Fragment::Stmts}, unused, &out);
}

Opt<Error> Quote::attrs(Vec<Node>& out) const {
  TokenStream t;
  if (Opt<Error> e = tokens(t)) return e;
  Node unused;
  return read_back(t, ReadRequest{Fragment::Attrs}, unused, &out);
}

}  // namespace syntax
