#include "quote.hpp"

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

// Expands a lexed template into `out`. Repetitions nest one level: inside a
// repetition every list hole stands for its element of the current round.
class Expander {
 public:
  Expander(const TokenStream& t, TokenStream& out, Span span) : t_(t), out_(out), span_(span) {}

  // The quote's bound holes, by reference.
  struct Value {
    std::string_view name;
    bool is_list;
    const TokenStream* tokens;
    const Vec<TokenStream>* items;
  };
  Vec<Value> values;

  Opt<Error> run() {
    expand(0, t_.size(), -1);
    return std::move(error_);
  }

 private:
  const TokenStream& t_;
  TokenStream& out_;
  Span span_;
  Opt<Error> error_;

  const Value* find(std::string_view name) const {
    for (const Value& v : values)
      if (v.name == name) return &v;
    return nullptr;
  }

  // A token of the template itself, which carries the quote's span.
  void push_own(const Token& t) {
    out_.push_back(t);
    set_span(out_.back(), span_);
  }

  void fail(std::string text) {
    if (!error_) error_ = fault(span_, std::move(text));
  }

  // The lexer made a template punct joint to the `#` of a hole; what the
  // hole brings decides nothing about that, so the punct stands alone.
  void detach_previous(bool previous_from_template) {
    if (previous_from_template && !out_.empty() && out_.back().is_punct()) out_.back().spacing = Spacing::Alone;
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
      const Value* v = find(t_[i + 1].text);
      if (!v || !v->is_list) continue;
      long n = static_cast<long>(v->items->size());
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
      if (tk.is_punct('#') && i + 1 < hi && t_[i + 1].is_punct('#')) {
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
    const Value* v = find(name);
    if (!v) return fail("no value for `#" + std::string(name) + "`");
    if (!v->is_list) {
      out_.insert(out_.end(), v->tokens->begin(), v->tokens->end());
    } else if (round < 0) {
      fail("the list `#" + std::string(name) + "` is used outside a repetition");
    } else {
      const TokenStream& item = (*v->items)[static_cast<size_t>(round)];
      out_.insert(out_.end(), item.begin(), item.end());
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
        out_.back().spacing = Spacing::Alone;
      }
      expand(open + 1, close, k);
    }
    return end;
  }
};

}  // namespace

Template::Template(std::string_view text) {
  if (Opt<Error> e = lex_tokens(text, call_site(), tokens_)) error_ = std::move(e);
}

TokenStream Template::at(Span span) const {
  TokenStream out = tokens_;
  for (Token& t : out) set_span(t, span);
  return out;
}

Quote::Hole& Quote::bind(std::string_view name) {
  for (Hole& h : holes_) {
    if (h.name == name) {
      h = Hole{};
      h.name = std::string(name);
      return h;
    }
  }
  // A quote lives for one expression and has a few holes: room for them at once.
  if (holes_.empty()) holes_.reserve(4);
  holes_.push_back(Hole{});
  holes_.back().name = std::string(name);
  return holes_.back();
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

Opt<Error> Quote::append_to(TokenStream& out) const {
  if (const Opt<Error>& e = template_->error()) return fault(span_, "the template does not lex: " + e->first_text());
  Expander x(template_->tokens(), out, span_);
  // Room for the whole expansion at once when no hole repeats.
  size_t before = out.size();
  size_t expanded = before + template_->tokens().size();
  x.values.reserve(holes_.size());
  for (const Hole& h : holes_) {
    x.values.push_back(Expander::Value{h.name, h.is_list, &h.tokens, &h.items});
    expanded += h.tokens.size();
  }
  // Geometric growth still, for callers that expand many quotes into one stream.
  if (expanded > out.capacity()) out.reserve(expanded > 2 * out.capacity() ? expanded : 2 * out.capacity());
  Opt<Error> e = x.run();
  if (e) out.resize(before);
  return e;
}

}  // namespace syntax
