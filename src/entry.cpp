#include "entry.hpp"

#include "../syntax/cursor.hpp"
#include "../syntax/opt.hpp"
#include "args.hpp"
#include "expand.hpp"
#include "parse.hpp"

namespace corvane {

using syntax::Error;
using syntax::TokenStream;

namespace {

syntax::Opt<Args> parse_args_completely(const TokenStream& tokens, Error& error) {
  syntax::TokenBuffer buffer(tokens);
  syntax::ParseState state(syntax::Cursor::top(buffer));
  syntax::Opt<Args> args = parse_args(state);
  if (!syntax::finish_complete_parse(state)) {
    error = state.take_error();
    return syntax::none;
  }
  return args;
}

// The item parsed as a trait definition or trait impl block, rewritten for
// `args`, and printed.
bool rewrite_item(const TokenStream& item, const Args& args, TokenStream& out, Error& error) {
  syntax::TokenBuffer buffer(item);
  Item parsed;
  if (!parse_item(buffer, parsed, error)) return false;
  expand(parsed, args.is_local);
  print_item(parsed, out);
  return true;
}

}  // namespace

TokenStream expand_attribute(const TokenStream& args_tokens, const TokenStream& item) {
  Error error;
  syntax::Opt<Args> args = parse_args_completely(args_tokens, error);
  if (!args) return syntax::render_compile_errors(error);
  TokenStream out;
  if (!rewrite_item(item, *args, out, error)) return syntax::render_compile_errors(error);
  return out;
}

}  // namespace corvane
