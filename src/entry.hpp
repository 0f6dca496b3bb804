// The attribute's entry: arguments and item tokens in, one token stream out;
// and the conversion of its output to the C boundary's records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "../syntax/cursor.hpp"
#include "../syntax/token.hpp"
#include "../syntax/vec.hpp"
#include "entry_abi.hpp"

namespace corvane {

// Who calls the attribute: the compiler, which does so only on items that
// parse, or an editor's server, which also hands over half-typed items and
// shows their syntax errors itself.
enum class Host : uint8_t { Compiler = kCorvaneHostCompiler, Editor = kCorvaneHostEditor };

// Parses the arguments, then the item, rewrites the item and prints it. Any
// failure on the way is rendered as compile errors, which are then the whole
// output; an item that does not parse still yields the members that do (see
// entry.cpp). Never throws on malformed input; only resource exhaustion or a
// broken internal invariant escapes as an exception.
syntax::TokenStream expand_attribute(const syntax::TokenStream& args, const syntax::TokenStream& item,
                                     Host host = Host::Compiler);
// The same for an item already in the buffer the parser reads, which the
// caller keeps: the item's tokens are then held once.
syntax::TokenStream expand_attribute(const syntax::TokenStream& args, const syntax::TokenBuffer& item,
                                     Host host = Host::Compiler);

// One flag per output token, set on every Open of a group that is an exact
// copy of the input group it names by its group span, outermost first (a
// copied group's insides are not looked at again). Comparisons stop at the
// first difference; a fixed budget keeps the work linear even when many nested
// groups each differ only deep inside, at the cost of rebuilding the rest.
syntax::Vec<uint8_t> copied_groups(const syntax::TokenStream& in, const syntax::TokenStream& out);

// The output as records: a copied group (by `copied`, from copied_groups) as
// its Open record alone, runs of call-site tokens as source records, every
// other token as a record of its own.
void write_records(const syntax::TokenStream& out, const syntax::Vec<uint8_t>& copied,
                   syntax::Vec<CorvaneToken>& records, std::string& text);

}  // namespace corvane
