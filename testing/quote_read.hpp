// Quotes read back as nodes, for the tests: the macro never reads its
// generated code back through these, so they are not part of its build.
#pragma once

#include "cst.hpp"
#include "error.hpp"
#include "opt.hpp"
#include "parser.hpp"
#include "quote.hpp"
#include "vec.hpp"

namespace syntax {

// The expansion read back as one node; the whole expansion must be used.
Opt<Error> read_type(const Quote& q, Node& out);
Opt<Error> read_path(const Quote& q, Node& out, PathStyle style);
// Attributes read until the expansion ends.
Opt<Error> read_attrs(const Quote& q, Vec<Node>& out);

}  // namespace syntax
