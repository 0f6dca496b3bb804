//! `#[corvane]` on a trait definition and on each of its impl blocks rewrites
//! every `async fn` method into one returning
//! `Pin<Box<dyn Future<Output = R> + Send + 'corvane>>`, so that the trait can
//! be used as `dyn Trait`; `#[corvane(?Send)]` leaves out the `Send` bound.
//!
//! ```
//! #[corvane::corvane]
//! trait Store {
//!     async fn get(&self, key: &str) -> u8;
//! }
//!
//! struct Zeros;
//!
//! #[corvane::corvane]
//! impl Store for Zeros {
//!     async fn get(&self, _key: &str) -> u8 {
//!         0
//!     }
//! }
//! ```
//!
//! The work is done by a core written in C++; this file only carries token
//! streams across. Each stream crosses as flat records (one per token, groups
//! as an open and a close record) with all texts in one arena. Spans stay here
//! in a table and cross as indices: the core names the span of every output
//! token by the index of an input token's span (0 is the call site) and may
//! ask for it to be re-resolved at the mixed site. Groups the core copied
//! unchanged, and an item it left unchanged, are handed back as the compiler's
//! own: only those keep what a `macro_rules!` substitution meant (the
//! precedence of an `$e:expr`, for one). Runs of generated tokens with the
//! call-site span come as source text for the compiler to lex: this code runs
//! unoptimised in users' builds, and one call per run costs far less than one
//! per token.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::ffi::c_void;
use std::fmt::Write;

#[proc_macro_attribute]
pub fn corvane(args: TokenStream, item: TokenStream) -> TokenStream {
    let mut host = HostTables { spans: vec![Span::call_site()], groups: Vec::new() };
    let flat_args = FlatStream::from_stream(args, &mut host);
    let flat_item = FlatStream::from_stream(item.clone(), &mut host);
    let result = CoreResult::expand(&flat_args.raw(), &flat_item.raw());
    if result.0.fault.is_null() && result.0.item_unchanged != 0 {
        return item;
    }
    result.rebuild(&host)
}

/// What stays on this side: every input span by handle, and every input
/// group by the handle of its whole span (handles only grow, so the groups
/// are sorted by it).
struct HostTables {
    spans: Vec<Span>,
    groups: Vec<(u32, Group)>,
}

#[repr(C)]
#[derive(Clone, Copy)]
struct RawSpan {
    lo: u32,
    hi: u32,
    mixed_site: u32,
}

#[repr(C)]
#[derive(Clone, Copy)]
struct RawToken {
    kind: u8,
    delimiter: u8,
    spacing: u8,
    copied: u8,
    text_offset: u32,
    text_len: u32,
    span: RawSpan,
    group_span: RawSpan,
}

#[repr(C)]
struct RawStream {
    tokens: *const RawToken,
    len: usize,
    text: *const u8,
    text_len: usize,
}

#[repr(C)]
struct RawResult {
    output: RawStream,
    item_unchanged: u32,
    fault: *const u8,
    fault_len: usize,
    owner: *mut c_void,
}

extern "C" {
    fn corvane_expand(args: *const RawStream, item: *const RawStream, result: *mut RawResult);
    fn corvane_free(result: *mut RawResult);
}

const IDENT: u8 = 0;
const PUNCT: u8 = 1;
const LITERAL: u8 = 2;
const OPEN: u8 = 3;
const CLOSE: u8 = 4;
/// A run of tokens as source text, all with the call-site span.
const SOURCE: u8 = 5;

fn delimiter_code(d: Delimiter) -> u8 {
    match d {
        Delimiter::Parenthesis => 0,
        Delimiter::Brace => 1,
        Delimiter::Bracket => 2,
        Delimiter::None => 3,
    }
}

fn delimiter_from(code: u8) -> Delimiter {
    match code {
        0 => Delimiter::Parenthesis,
        1 => Delimiter::Brace,
        2 => Delimiter::Bracket,
        3 => Delimiter::None,
        _ => internal_error(&format!("unknown delimiter {code}")),
    }
}

struct FlatStream {
    tokens: Vec<RawToken>,
    text: String,
}

impl FlatStream {
    /// Flattens with an explicit stack, so that no nesting depth can exhaust
    /// the compiler's stack.
    fn from_stream(stream: TokenStream, host: &mut HostTables) -> FlatStream {
        let spans = &mut host.spans;
        let mut flat = FlatStream { tokens: Vec::new(), text: String::new() };
        let mut levels = vec![(stream.into_iter(), None::<(u8, Span)>)];
        while let Some((iter, close)) = levels.last_mut() {
            let Some(tree) = iter.next() else {
                if let Some((delimiter, span)) = *close {
                    let span = handle(spans, span);
                    flat.push(CLOSE, delimiter, 0, "", span, span);
                }
                levels.pop();
                continue;
            };
            match tree {
                TokenTree::Ident(ident) => {
                    let span = handle(spans, ident.span());
                    flat.push(IDENT, 0, 0, ident, span, span);
                }
                TokenTree::Punct(punct) => {
                    let span = handle(spans, punct.span());
                    let joint = u8::from(punct.spacing() == Spacing::Joint);
                    flat.push(PUNCT, 0, joint, punct.as_char(), span, span);
                }
                TokenTree::Literal(literal) => {
                    let span = handle(spans, literal.span());
                    flat.push(LITERAL, 0, 0, literal, span, span);
                }
                TokenTree::Group(group) => {
                    let delimiter = delimiter_code(group.delimiter());
                    let open = handle(spans, group.span_open());
                    let whole = handle(spans, group.span());
                    flat.push(OPEN, delimiter, 0, "", open, whole);
                    levels.push((group.stream().into_iter(), Some((delimiter, group.span_close()))));
                    host.groups.push((whole.lo, group));
                }
            }
        }
        flat
    }

    fn push(
        &mut self,
        kind: u8,
        delimiter: u8,
        spacing: u8,
        text: impl std::fmt::Display,
        span: RawSpan,
        group_span: RawSpan,
    ) {
        let start = self.text.len();
        write!(self.text, "{text}").unwrap_or_else(|_| internal_error("token text"));
        let text_offset = offset(start);
        let text_len = offset(self.text.len()) - text_offset;
        self.tokens.push(RawToken { kind, delimiter, spacing, copied: 0, text_offset, text_len, span, group_span });
    }

    fn raw(&self) -> RawStream {
        RawStream {
            tokens: self.tokens.as_ptr(),
            len: self.tokens.len(),
            text: self.text.as_ptr(),
            text_len: self.text.len(),
        }
    }
}

fn offset(n: usize) -> u32 {
    u32::try_from(n).unwrap_or_else(|_| internal_error("token text over 4 GiB"))
}

fn handle(spans: &mut Vec<Span>, span: Span) -> RawSpan {
    let index = offset(spans.len());
    spans.push(span);
    RawSpan { lo: index, hi: index, mixed_site: 0 }
}

/// The core's answer; freed by the core when dropped, also while a panic
/// unwinds through here.
struct CoreResult(RawResult);

impl Drop for CoreResult {
    fn drop(&mut self) {
        // SAFETY: the record was filled by corvane_expand and not freed yet.
        unsafe { corvane_free(&mut self.0) }
    }
}

impl CoreResult {
    fn expand(args: &RawStream, item: &RawStream) -> CoreResult {
        let mut result = CoreResult(RawResult {
            output: RawStream { tokens: std::ptr::null(), len: 0, text: std::ptr::null(), text_len: 0 },
            item_unchanged: 0,
            fault: std::ptr::null(),
            fault_len: 0,
            owner: std::ptr::null_mut(),
        });
        // SAFETY: both streams point into live vectors for the whole call, and
        // the core catches every C++ exception before it returns.
        unsafe { corvane_expand(args, item, &mut result.0) };
        result
    }

    fn rebuild(&self, host: &HostTables) -> TokenStream {
        let r = &self.0;
        if !r.fault.is_null() {
            // SAFETY: the core keeps `fault_len` bytes at `fault` until freed.
            let message = unsafe { std::slice::from_raw_parts(r.fault, r.fault_len) };
            internal_error(&String::from_utf8_lossy(message));
        }
        let out = &r.output;
        // SAFETY: the core keeps `len` tokens and `text_len` bytes until freed.
        let (tokens, text) = unsafe { (slice_or_empty(out.tokens, out.len), slice_or_empty(out.text, out.text_len)) };
        let text = std::str::from_utf8(text).unwrap_or_else(|_| internal_error("output text is not UTF-8"));
        rebuild(tokens, text, host)
    }
}

unsafe fn slice_or_empty<'a, T>(data: *const T, len: usize) -> &'a [T] {
    if len == 0 {
        &[]
    } else {
        std::slice::from_raw_parts(data, len)
    }
}

/// One group being rebuilt: its tokens so far, as finished streams (the
/// host's lexed runs among them) and the trees made since the last of those.
#[derive(Default)]
struct Level {
    streams: Vec<TokenStream>,
    trees: Vec<TokenTree>,
}

impl Level {
    fn push_stream(&mut self, stream: TokenStream) {
        self.flush_trees();
        self.streams.push(stream);
    }

    fn flush_trees(&mut self) {
        if !self.trees.is_empty() {
            self.streams.push(std::mem::take(&mut self.trees).into_iter().collect());
        }
    }

    fn finish(mut self) -> TokenStream {
        if self.streams.is_empty() {
            return self.trees.into_iter().collect();
        }
        self.flush_trees();
        if self.streams.len() == 1 {
            return self.streams.pop().unwrap_or_default();
        }
        self.streams.into_iter().collect()
    }
}

/// Rebuilds the output stream with an explicit stack of open groups.
fn rebuild(tokens: &[RawToken], text: &str, host: &HostTables) -> TokenStream {
    let spans = &host.spans[..];
    let mut current = Level::default();
    let mut open: Vec<(Level, Delimiter, Span)> = Vec::new();
    let mut lexed = LexedRuns::default();
    for token in tokens {
        if token.kind == OPEN && token.copied != 0 {
            current.trees.push(TokenTree::Group(copied_group(host, token.group_span.lo)));
            continue;
        }
        let start = token.text_offset as usize;
        let body = text
            .get(start..start + token.text_len as usize)
            .unwrap_or_else(|| internal_error("token text out of range"));
        match token.kind {
            IDENT => {
                let span = resolve(spans, token.span);
                current.trees.push(TokenTree::Ident(match body.strip_prefix("r#") {
                    Some(raw) => Ident::new_raw(raw, span),
                    None => Ident::new(body, span),
                }));
            }
            PUNCT => {
                let mut chars = body.chars();
                let (Some(c), None) = (chars.next(), chars.next()) else {
                    internal_error(&format!("punctuation `{body}` is not one character"))
                };
                let spacing = if token.spacing == 1 { Spacing::Joint } else { Spacing::Alone };
                let mut punct = Punct::new(c, spacing);
                punct.set_span(resolve(spans, token.span));
                current.trees.push(TokenTree::Punct(punct));
            }
            LITERAL => {
                let mut literal: Literal =
                    body.parse().unwrap_or_else(|_| internal_error(&format!("`{body}` is not a literal")));
                literal.set_span(resolve(spans, token.span));
                current.trees.push(TokenTree::Literal(literal));
            }
            SOURCE => {
                current.push_stream(lexed.get(token.text_offset, body));
            }
            OPEN => {
                let whole = resolve(spans, token.group_span);
                open.push((std::mem::take(&mut current), delimiter_from(token.delimiter), whole));
            }
            CLOSE => {
                let (parent, delimiter, whole) = open.pop().unwrap_or_else(|| internal_error("unbalanced group"));
                let mut group = Group::new(delimiter, std::mem::replace(&mut current, parent).finish());
                group.set_span(whole);
                current.trees.push(TokenTree::Group(group));
            }
            kind => internal_error(&format!("unknown token kind {kind}")),
        }
    }
    if !open.is_empty() {
        internal_error("unclosed group");
    }
    current.finish()
}

/// Every run text lexed so far, by its offset: the core sends each distinct
/// text once, at offsets that only grow, and names it again by that offset.
#[derive(Default)]
struct LexedRuns(Vec<(u32, TokenStream)>);

impl LexedRuns {
    fn get(&mut self, offset: u32, text: &str) -> TokenStream {
        let runs = &mut self.0;
        if let Ok(found) = runs.binary_search_by_key(&offset, |(o, _)| *o) {
            return runs[found].1.clone();
        }
        let run: TokenStream = text.parse().unwrap_or_else(|_| internal_error(&format!("`{text}` does not lex")));
        if runs.last().is_some_and(|(last, _)| *last > offset) {
            internal_error("run texts out of order");
        }
        runs.push((offset, run.clone()));
        run
    }
}

fn copied_group(host: &HostTables, handle: u32) -> Group {
    match host.groups.binary_search_by_key(&handle, |(h, _)| *h) {
        Ok(found) => host.groups[found].1.clone(),
        Err(_) => internal_error("copied group not found"),
    }
}

/// `join` is not available on stable Rust, so a span range resolves to its
/// first token's span.
fn resolve(spans: &[Span], span: RawSpan) -> Span {
    let base = *spans.get(span.lo as usize).unwrap_or_else(|| internal_error("span handle out of range"));
    if span.mixed_site != 0 {
        Span::mixed_site().located_at(base)
    } else {
        base
    }
}

fn internal_error(message: &str) -> ! {
    panic!("corvane: internal error: {message}")
}
