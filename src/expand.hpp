// The rewrite of every async method of an annotated trait or impl block.
#pragma once

namespace corvane {

struct Item;

// Rewrites, in place and in member order, every `async fn` of the item into a
// method returning a pinned boxed future. `is_local` drops the `Send` bound.
// Cannot fail on an item the front end accepted.
void expand(Item& item, bool is_local);

}  // namespace corvane
