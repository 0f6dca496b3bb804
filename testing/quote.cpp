#include "quote.hpp"

#include "arena.hpp"
#include "lexer.hpp"

namespace syntax {

namespace {

// What lexing the template at `span` would have given the token.
void set_span(Token& t, Span span) {
  t.span = span;
  if (t.is_open() || t.is_close()) t.group_span = span;
}

Error fault(Span span, std::string text) {
  return Error::at(span, "internal error in a code template: " + std::move(text));
}

// Where an expansion goes: a token stream, or the children of a node.
Token& append(TokenStream& out, const Token& t) { return out.emplace_back(t); }
Token& append(Vec<Element>& out, const Token& t) { return out.emplace_back(t).token(); }
Token& last(TokenStream& out) { return out.back(); }
Token& last(Vec<Element>& out) { return out.back().token(); }

}  // namespace

// Expands a lexed template into `out`. Repetitions nest one level: inside a
// repetition every list hole stands for its element of the current round.
template <class Out>
class QuoteExpander {
 public:
  QuoteExpander(const Quote& quote, Out& out) : q_(quote), t_(quote.template_), out_(out) {}

  Opt<Error> run() {
    expand(0, t_.size(), -1);
    return std::move(error_);
  }

 private:
  const Quote& q_;
  const TokenStream& t_;
  Out& out_;
  Opt<Error> error_;

  const Quote::Hole* find(std::string_view name) const {
    for (const Quote::Hole& h : q_.holes_)
      if (h.name == name) return &h;
    return nullptr;
  }

  // A token of the template itself, which carries the quote's span.
  void push_own(const Token& t) { set_span(append(out_, t), q_.span_); }

  void fail(std::string text) {
    if (!error_) error_ = fault(q_.span_, std::move(text));
  }

  // The lexer made a template punct joint to the `#` of a hole; what the
  // hole brings decides nothing about that, so the punct stands alone.
  void detach_previous(bool previous_from_template) {
    if (previous_from_template && !out_.empty() && last(out_).is_punct()) last(out_).spacing = Spacing::Alone;
  }

  bool is_hole_start(size_t i, size_t hi) const {
    return t_[i].is_punct('#') && i + 1 < hi && (t_[i + 1].is_ident() || t_[i + 1].is_open(Delimiter::Parenthesis));
  }

  // The common length of the list holes named in [lo, hi), or -1 after an error.
  long repetition_count(size_t lo, size_t hi) {
    long count = -1;
    for (size_t i = lo; i + 1 < hi; ++i) {
      if (t_[i].is_punct('#') && t_[i + 1].is_punct('#')) {
        ++i;
        continue;
      }
      if (!t_[i].is_punct('#') || !t_[i + 1].is_ident()) continue;
      const Quote::Hole* v = find(t_[i + 1].text);
      if (!v || !v->is_list) continue;
      long n = static_cast<long>(v->items.size());
      if (count >= 0 && n != count) {
        fail("the lists of one repetition differ in length (at `#" + t_[i + 1].text + "`)");
        return -1;
      }
      count = n;
    }
    if (count < 0) fail("a repetition names no list");
    return count;
  }

  void expand(size_t lo, size_t hi, long round) {
    bool previous_from_template = false;
    for (size_t i = lo; i < hi && !error_;) {
      const Token& tk = t_[i];
      if (!tk.is_punct('#')) {
        push_own(tk);
        previous_from_template = true;
        ++i;
        continue;
      }
      if (i + 1 < hi && t_[i + 1].is_punct('#')) {
        push_own(t_[i + 1]);
        previous_from_template = true;
        i += 2;
        continue;
      }
      if (!is_hole_start(i, hi)) {
        push_own(tk);
        previous_from_template = true;
        ++i;
        continue;
      }
      detach_previous(previous_from_template);
      previous_from_template = false;
      if (t_[i + 1].is_ident()) {
        paste(t_[i + 1].text, round);
        i += 2;
      } else {
        i = repeat(i + 1, hi, round);
      }
    }
  }

  void paste(std::string_view name, long round) {
    const Quote::Hole* v = find(name);
    if (!v) return fail("no value for `#" + std::string(name) + "`");
    if (!v->is_list) {
      for (const Token& t : v->tokens) append(out_, t);
    } else if (round < 0) {
      fail("the list `#" + std::string(name) + "` is used outside a repetition");
    } else {
      for (const Token& t : v->items[static_cast<size_t>(round)]) append(out_, t);
    }
  }

  // Expands `#( … ) sep? *` whose group opens at `open`; returns the index after it.
  size_t repeat(size_t open, size_t hi, long round) {
    if (round >= 0) {
      fail("repetitions do not nest");
      return hi;
    }
    size_t close = matching_close(t_, open);
    size_t after = close + 1;
    const Token* separator = nullptr;
    size_t end;
    if (after < hi && t_[after].is_punct('*')) {
      end = after + 1;
    } else if (after + 1 < hi && t_[after + 1].is_punct('*') && !t_[after].is_open() && !t_[after].is_close()) {
      separator = &t_[after];
      end = after + 2;
    } else {
      fail("`#( … )` must be followed by `*`, or by a separator and `*`");
      return hi;
    }
    long count = repetition_count(open + 1, close);
    for (long k = 0; k < count && !error_; ++k) {
      if (k > 0 && separator) {
        push_own(*separator);
        last(out_).spacing = Spacing::Alone;
      }
      expand(open + 1, close, k);
    }
    return end;
  }
};

Quote::Hole& Quote::bind(std::string_view name) {
  for (Hole& h : holes_) {
    if (h.name == name) {
      h = Hole{};
      h.name = name;
      return h;
    }
  }
  // A quote lives for one expression and has a few holes: room for them at once.
  if (holes_.empty()) holes_.reserve(4);
  Hole& h = holes_.emplace_back();
  h.name = name;
  return h;
}

Quote& Quote::with(std::string_view name, TokenStream tokens) {
  bind(name).tokens = std::move(tokens);
  return *this;
}

Quote& Quote::with(std::string_view name, const Token& token) {
  bind(name).tokens.push_back(token);
  return *this;
}

Quote& Quote::with(std::string_view name, const Node& node) {
  print(node, bind(name).tokens);
  return *this;
}

Quote& Quote::with_ident(std::string_view name, std::string_view text, Span span) {
  bind(name).tokens.push_back(make_ident(text, span));
  return *this;
}

Quote& Quote::with_list(std::string_view name, Vec<TokenStream> items) {
  Hole& h = bind(name);
  h.is_list = true;
  h.items = std::move(items);
  return *this;
}

Quote& Quote::with_list(std::string_view name, const Vec<Node>& nodes) {
  Hole& h = bind(name);
  h.is_list = true;
  for (const Node& n : nodes) h.items.push_back(print(n));
  return *this;
}

Opt<Error> Quote::tokens(TokenStream& out) const {
  out.clear();
  return append_to(out);
}

// A quote made inside an expansion's arena may be kept past it, so its
// template's tokens are not made in that arena.
Quote::Quote(std::string_view tmpl, Span span) : span_(span) {
  ArenaScope on_heap(nullptr);
  lex_error_ = lex_tokens(tmpl, call_site(), template_);
}

Opt<Error> Quote::append_to(TokenStream& out) const { return expand_into(out); }

Opt<Error> Quote::append_to(Node& node) const { return expand_into(node.children); }

template <class Out>
Opt<Error> Quote::expand_into(Out& out) const {
  if (const Opt<Error>& e = lex_error_) return fault(span_, "the template does not lex: " + e->first_text());
  // Room for the whole expansion at once when no hole repeats.
  size_t before = out.size();
  size_t expanded = before + template_.size();
  for (const Hole& h : holes_) expanded += h.tokens.size();
  // Geometric growth still, for callers that expand many quotes into one place.
  if (expanded > out.capacity()) out.reserve(expanded > 2 * out.capacity() ? expanded : 2 * out.capacity());
  Opt<Error> e = QuoteExpander<Out>(*this, out).run();
  if (e) out.resize(before);
  return e;
}

}  // namespace syntax
