// Functions: qualifiers, signatures, parameter lists and receivers.
#include "parser_decl.hpp"

namespace syntax::decl {

Node parse_abi(Parser& p) {
  Node abi(NodeKind::Abi);
  if (!p.expect_keyword(abi, "extern")) return abi;
  if (!p.cursor().at_end() && p.cursor().token().is_literal()) p.bump(abi);
  return abi;
}

namespace {

// A receiver starts here: `self`, `mut self`, `&self`, `&mut self`,
// `&'a self`, `&'a mut self` (each maybe followed by `: Type`).
bool at_self_param(const Cursor& c) {
  unsigned i = 0;
  if (c.peek_punct("&")) {
    i = 1;
    if (peek_lifetime_at(c, 1)) i = peek_invisible(c, 1) ? 2 : 3;
  }
  if (peek_kw(c, i, "mut")) ++i;
  return peek_kw(c, i, "self") && !peek_punct_at(c, i + 1, "::");
}

Node parse_self_param(Parser& p, Vec<Element> attrs) {
  Node n(NodeKind::SelfParam);
  append_children(n, std::move(attrs));
  n.children.reserve(n.children.size() + 3);  // `&mut self`, `self: Type`
  if (p.eat_punct(n, "&") && peek_lifetime_at(p.cursor(), 0)) n.push(p.parse_lifetime());
  p.eat_keyword(n, "mut");
  p.expect_keyword(n, "self");
  if (!p.failed() && peek_single(p.cursor(), ':')) {
    p.bump(n);
    n.push(parse_type(p, true));
  }
  return n;
}

// In a list that allows anonymous parameters, whether this one has a name:
// a single `:` comes before the next `,` at this level, outside `<…>`.
bool named_param_ahead(const Cursor& start) {
  int angle = 0;
  for (Cursor c = start; !c.at_end(); c = c.next()) {
    char ch = c.punct();
    if (ch == 0) continue;
    if (ch == ':') {
      if (c.peek_punct("::")) {
        c = c.next();
        continue;
      }
      if (angle == 0) return true;
    } else if (ch == ',' && angle == 0) {
      return false;
    } else if (ch == '<') {
      ++angle;
    } else if (ch == '>' && angle > 0) {
      --angle;
    } else if (ch == '-' && c.peek_punct("->")) {
      c = c.next();  // the `>` of an arrow closes no angle
    }
  }
  return false;
}

Node parse_param(Parser& p, ParamMode mode, Vec<Element> attrs) {
  Node n(NodeKind::Param);
  append_children(n, std::move(attrs));
  n.children.reserve(n.children.size() + 3);  // `pat: Type`
  if (p.eat_punct(n, "...")) return n;
  if (mode == ParamMode::Anonymous && !named_param_ahead(p.cursor())) {
    n.push(parse_type(p, true));
    return n;
  }
  n.push(p.parse_pat_no_alt());
  if (p.failed() || !p.expect_punct(n, ":")) return n;
  if (!p.eat_punct(n, "...")) n.push(parse_type(p, true));
  return n;
}

}  // namespace

Node parse_param_list(Parser& p, ParamMode mode) {
  Node list(NodeKind::ParamList);
  if (!p.expect_group(Delimiter::Parenthesis, "`(`")) return list;
  list.children.reserve(p.list_room());
  Cursor outer = p.enter(list);
  for (bool first = true; !p.cursor().at_end(); first = false) {
    Node attrs(NodeKind::Verbatim);
    p.parse_outer_attrs(attrs);
    if (p.failed()) return list;
    if (first && at_self_param(p.cursor())) {
      list.push(parse_self_param(p, std::move(attrs.children)));
    } else {
      list.push(parse_param(p, mode, std::move(attrs.children)));
    }
    if (p.failed() || !p.eat_punct(list, ",")) break;
  }
  if (p.failed()) return list;
  p.leave(list, outer);
  return list;
}

Node parse_signature(Parser& p, ParamMode mode) {
  Node sig(NodeKind::Signature);
  // `async fn name<…>(…) -> R where …`: the room growth one by one would
  // end with for a signature of five to eight parts, at once.
  sig.children.reserve(8);
  const Cursor& c = p.cursor();
  p.eat_keyword(sig, "const");
  if (c.word() == "async" && c.word(1) != "move") p.bump(sig);
  if (c.word() == "safe") {
    Word next = c.word(1);
    if (next == "fn" || next == "extern" || next == "unsafe") p.bump(sig);
  }
  p.eat_keyword(sig, "unsafe");
  if (p.cursor().peek_keyword("extern")) sig.push(parse_abi(p));
  if (p.failed() || !p.expect_keyword(sig, "fn") || !expect_name(p, sig)) return sig;
  if (p.cursor().peek_punct("<")) sig.push(p.parse_generic_params());
  if (p.failed()) return sig;
  sig.push(parse_param_list(p, mode));
  if (p.failed()) return sig;
  if (p.cursor().peek_punct("->")) sig.push(parse_ret_type(p, true));
  if (!p.failed() && p.cursor().peek_keyword("where")) sig.push(p.parse_where_clause());
  return sig;
}

Node parse_fn(Parser& p, Node n, ItemContext context) {
  n.kind = NodeKind::Fn;
  p.push_visibility(n);
  if (p.failed()) return n;
  p.eat_keyword(n, "default");
  n.children.reserve(n.children.size() + 2);  // the signature, and the body or `;`
  n.push(parse_signature(p, context == ItemContext::Trait ? ParamMode::Anonymous : ParamMode::Fn));
  if (p.failed()) return n;
  // A body may also arrive as a `$b:block` fragment, in an invisible group.
  if (p.cursor().peek_group(Delimiter::Brace) || peek_invisible(p.cursor())) {
    n.push(p.parse_block());
    return n;
  }
  // An impl method needs a body; the compiler says so of one without.
  p.expect_punct(n, ";");
  return n;
}

}  // namespace syntax::decl
