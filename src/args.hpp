// The attribute's arguments: nothing, or `?Send`.
#pragma once

#include <string_view>

#include "../syntax/cursor.hpp"
#include "../syntax/opt.hpp"

namespace corvane {

struct Args {
  // `?Send` was given: the produced futures need not be `Send`.
  bool is_local = false;
};

inline constexpr std::string_view kArgsMessage = "expected #[corvane] or #[corvane(?Send)]";

// Parses every token left at the cursor's level as the arguments. Anything
// but nothing or `?Send` fails with kArgsMessage at the call site, so that the
// compiler points at the attribute rather than at one of its tokens.
// Invisible groups are looked through. On success the level is consumed.
syntax::Opt<Args> parse_args(syntax::ParseState& state);

// The identifier `Send` (exact text, not raw) at `pos` of the cursor's level,
// looking through invisible groups; on a match `pos` moves past it and its
// span is returned. Otherwise "expected `Send`" at the token, or the
// end-of-input form at the cursor's scope span.
syntax::Opt<syntax::Span> parse_send_keyword(const syntax::Cursor& level, uint32_t& pos, syntax::Error& error);

}  // namespace corvane
