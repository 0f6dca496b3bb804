// Structs, unions, enums and their fields.
#include "parser_decl.hpp"

namespace syntax::decl {

namespace {

Node parse_named_fields(Parser& p) {
  Node fields(NodeKind::NamedFields);
  if (!p.expect_group(Delimiter::Brace, "`{`")) return fields;
  fields.children.reserve(p.list_room());
  Cursor outer = p.enter(fields);
  while (!p.cursor().at_end()) {
    Node field(NodeKind::NamedField);
    p.parse_outer_attrs(field);
    if (p.failed()) return fields;
    // The attributes are already children, so the reserve counts on top of them.
    field.children.reserve(field.children.size() + 4);  // a visibility, the name, `:`, the type
    p.push_visibility(field);
    if (p.failed()) return fields;
    if (peek_kw(p.cursor(), 0, "unsafe")) p.bump(field);
    if (!expect_name(p, field) || !p.expect_punct(field, ":")) return fields;
    field.push(parse_type(p, true));
    if (!p.failed() && peek_single(p.cursor(), '=')) {
      p.bump(field);
      field.push(p.parse_expr());
    }
    // The push comes before the failure check, so a field whose type or default fails is still
    // kept in the partial list, while one that fails at its attributes, visibility or name is
    // dropped.
    fields.push(std::move(field));
    // A trailing comma is fine: after `{ a: T, }` the loop test sees the end. Without a comma the
    // loop just stops, and reports nothing about tokens that may still follow.
    if (p.failed() || !p.eat_punct(fields, ",")) break;
  }
  if (p.failed()) return fields;
  p.leave(fields, outer);
  return fields;
}

// The cursor must already be at a parenthesis group: unlike parse_named_fields, this does not
// check, and both callers peek for it first.
Node parse_tuple_fields(Parser& p) {
  Node fields(NodeKind::TupleFields);
  fields.children.reserve(p.list_room());
  Cursor outer = p.enter(fields);
  while (!p.cursor().at_end()) {
    Node field(NodeKind::TupleField);
    p.parse_outer_attrs(field);
    if (p.failed()) return fields;
    p.push_visibility(field);
    if (p.failed()) return fields;
    field.push(parse_type(p, true));
    fields.push(std::move(field));
    if (p.failed() || !p.eat_punct(fields, ",")) break;
  }
  if (p.failed()) return fields;
  p.leave(fields, outer);
  return fields;
}

// `Name GenericParams?` after the item's keyword.
bool parse_name_and_generics(Parser& p, Node& n) {
  if (!expect_name(p, n)) return false;
  if (p.cursor().peek_punct("<")) n.push(p.parse_generic_params());
  return !p.failed();
}

// True means parsing may go on, whether or not a clause was there; false means the parser has
// failed.
bool parse_optional_where(Parser& p, Node& n) {
  if (p.cursor().peek_keyword("where")) n.push(p.parse_where_clause());
  return !p.failed();
}

}  // namespace

Node parse_struct(Parser& p, Node n) {
  n.kind = NodeKind::Struct;
  p.push_visibility(n);
  if (p.failed() || !p.expect_keyword(n, "struct") || !parse_name_and_generics(p, n)) return n;
  // A tuple struct has its `where` after the fields and needs the closing `;`, as in `struct
  // P<T>(T) where T: Copy;`. The other forms have it before the body, and a braced body takes no
  // `;`.
  if (p.cursor().peek_group(Delimiter::Parenthesis)) {
    n.push(parse_tuple_fields(p));
    if (p.failed() || !parse_optional_where(p, n)) return n;
    p.expect_punct(n, ";");
    return n;
  }
  if (!parse_optional_where(p, n)) return n;
  if (p.eat_punct(n, ";")) return n;
  Lookahead look(p.cursor());
  if (look.check(p.cursor().peek_group(Delimiter::Brace), "`{`")) {
    n.push(parse_named_fields(p));
    return n;
  }
  // These calls only add to the expected list. Once a `where` clause has been read, neither `(`
  // nor another `where` can follow, so the error names just the brace and `;`; without one it
  // names all four.
  if (n.find(NodeKind::WhereClause) == nullptr) {
    look.check(false, "`(`");
    look.peek_keyword("where");
  }
  look.peek_punct(";");
  p.state.fail(look.error());
  return n;
}

Node parse_union(Parser& p, Node n) {
  n.kind = NodeKind::Union;
  p.push_visibility(n);
  if (p.failed() || !p.expect_keyword(n, "union") || !parse_name_and_generics(p, n)) return n;
  if (!parse_optional_where(p, n)) return n;
  // No lookahead is needed, since a brace is the only body allowed and parse_named_fields reports
  // its absence.
  n.push(parse_named_fields(p));
  return n;
}

Node parse_enum(Parser& p, Node n) {
  n.kind = NodeKind::Enum;
  p.push_visibility(n);
  if (p.failed() || !p.expect_keyword(n, "enum") || !parse_name_and_generics(p, n)) return n;
  if (!parse_optional_where(p, n) || !p.expect_group(Delimiter::Brace, "`{`")) return n;
  n.children.reserve(n.children.size() + p.list_room());
  // Variants and their commas become direct children of the enum node, whereas a struct keeps its
  // fields in a node of their own.
  Cursor outer = p.enter(n);
  while (!p.cursor().at_end()) {
    Node variant(NodeKind::Variant);
    p.parse_outer_attrs(variant);
    if (p.failed()) return n;
    p.push_visibility(variant);
    if (p.failed() || !expect_name(p, variant)) return n;
    // A unit variant matches neither test and gets no fields child.
    if (p.cursor().peek_group(Delimiter::Brace)) {
      variant.push(parse_named_fields(p));
    } else if (p.cursor().peek_group(Delimiter::Parenthesis)) {
      variant.push(parse_tuple_fields(p));
    }
    // A discriminant may follow any of the three forms: `A = 3` and `B(u8) = 4` both end with `=`
    // and an expression as children.
    if (!p.failed() && peek_single(p.cursor(), '=')) {
      p.bump(variant);
      variant.push(p.parse_expr());
    }
    n.push(std::move(variant));
    if (p.failed() || !p.eat_punct(n, ",")) break;
  }
  if (p.failed()) return n;
  p.leave(n, outer);
  return n;
}

}  // namespace syntax::decl
