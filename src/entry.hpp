// The attribute's entry: arguments and item tokens in, one token stream out;
// and the conversion of its output to the C boundary's records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../syntax/cst.hpp"
#include "../syntax/cursor.hpp"
#include "../syntax/token.hpp"
#include "../syntax/vec.hpp"
#include "entry_abi.hpp"

namespace corvane {

// Who calls the attribute: the compiler, which does so only on items that
// parse, or an editor's server, which also hands over half-typed items and
// shows their syntax errors itself.
enum class Host : uint8_t { Compiler = kCorvaneHostCompiler, Editor = kCorvaneHostEditor };

// Output tokens in order, by address.
using TokenRefs = syntax::Vec<const syntax::Token*>;
// The indices of the output's Open tokens, in order.
using OpenIndices = syntax::Vec<uint32_t>;

// The attribute's output as its tokens in order. The records the bridge gets
// are written straight from them, so the tokens of a rewritten item stay in
// its tree, which the expansion keeps, rather than being copied out of it;
// an output of other tokens (errors, an item kept alive by the members that
// parse) keeps those. Moving it keeps the tokens where they are.
class Expansion {
 public:
  const TokenRefs& tokens() const { return tokens_; }
  // Found as the tokens are laid out, so that the groups are looked at
  // without another pass over all the tokens.
  const OpenIndices& opens() const { return opens_; }
  syntax::TokenStream copy() const;

  // `item_tokens`: the size of the item the tree was made from.
  void hold(syntax::Node tree, size_t item_tokens);
  void hold(syntax::TokenStream tokens);

 private:
  syntax::Node tree_;
  syntax::TokenStream owned_;
  TokenRefs tokens_;
  OpenIndices opens_;
};

// Parses the arguments, then the item, rewrites the item and prints it. Any
// failure on the way is rendered as compile errors, which are then the whole
// output; an item that does not parse still yields the members that do (see
// entry.cpp). Never throws on malformed input; only resource exhaustion or a
// broken internal invariant escapes as an exception. The item's tokens stay
// in the buffer the parser reads, which the caller keeps.
void expand_attribute(const syntax::TokenStream& args, const syntax::TokenBuffer& item, Host host, Expansion& out);
// The same as a token stream of its own.
syntax::TokenStream expand_attribute(const syntax::TokenStream& args, const syntax::TokenStream& item,
                                     Host host = Host::Compiler);

// Whether the output is exactly these tokens.
bool same_tokens(const syntax::TokenStream& tokens, const TokenRefs& out);

// One flag per output token, in a bit each.
class TokenFlags {
 public:
  explicit TokenFlags(size_t tokens) : words_((tokens + 63) / 64, 0) {}
  bool operator[](size_t i) const { return (words_[i / 64] >> (i % 64)) & 1; }
  void set(size_t i) { words_[i / 64] |= uint64_t{1} << (i % 64); }
  friend bool operator==(const TokenFlags&, const TokenFlags&) = default;

 private:
  syntax::Vec<uint64_t> words_;
};

// One flag per output token, set on every Open of a group that is an exact
// copy of the input group it names by its group span, outermost first (a
// copied group's insides are not looked at again). Comparisons stop at the
// first difference; a fixed budget keeps the work linear even when many nested
// groups each differ only deep inside, at the cost of rebuilding the rest.
// `opens` are the output's Opens (Expansion::opens).
TokenFlags copied_groups(const syntax::TokenBuffer& in, const TokenRefs& out, const OpenIndices& opens);

// The output as records: a copied group (by `copied`, from copied_groups) as
// its Open record alone, runs of call-site tokens as source records, every
// other token as a record of its own.
void write_records(const TokenRefs& out, const TokenFlags& copied, syntax::Vec<CorvaneToken>& records,
                   syntax::Vec<char>& text);

}  // namespace corvane
