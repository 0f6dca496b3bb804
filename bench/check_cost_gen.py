#!/usr/bin/env python3
"""Writes the sources of the check-cost benchmark: traits with async methods
and their impl blocks, every item in a file of its own under OUT/items/, each
starting with the attribute line `#[ATTR]` (the scripts substitute ATTR).

    check_cost_gen.py OUT TRAITS

With WIDE=N in the environment, OUT/items/ holds instead one trait of N async
methods (the trait's six shapes in turn, numbered), half with a body.
"""
import os
import sys

TRAIT = """#[ATTR]
pub trait Service{n}: Send + Sync {{
    async fn get(&self, key: &str) -> Option<String>;
    async fn put(&mut self, key: String, value: Vec<u8>) -> bool;
    async fn scan<'a>(&'a self, prefix: &'a str, limit: usize) -> Vec<&'a str>;
    async fn apply<F: Fn(u32) -> u32 + Send>(&self, f: F, pair: (u32, u32)) -> u32
    where
        Self: Sized;
    async fn ping(&self) {{}}
    async fn describe(&self, verbose: bool) -> String {{
        if verbose {{
            self.get("name").await.unwrap_or_default()
        }} else {{
            String::new()
        }}
    }}
}}
"""

MEMORY = """#[ATTR]
impl Service{n} for Memory{n} {{
    async fn get(&self, key: &str) -> Option<String> {{
        self.map.get(key).cloned()
    }}
    async fn put(&mut self, key: String, value: Vec<u8>) -> bool {{
        self.hits += 1;
        self.map.insert(key, String::from_utf8_lossy(&value).into_owned()).is_none()
    }}
    async fn scan<'a>(&'a self, prefix: &'a str, limit: usize) -> Vec<&'a str> {{
        self.map.keys().filter(|k| k.starts_with(prefix)).take(limit).map(|k| k.as_str()).collect()
    }}
    async fn apply<F: Fn(u32) -> u32 + Send>(&self, f: F, (a, b): (u32, u32)) -> u32 {{
        f(a) + f(b) + self.hits
    }}
}}
"""

NULL = """#[ATTR]
impl Service{n} for Null{n} {{
    async fn get(&self, _key: &str) -> Option<String> {{
        None
    }}
    async fn put(&mut self, _key: String, _value: Vec<u8>) -> bool {{
        false
    }}
    async fn scan<'a>(&'a self, _prefix: &'a str, _limit: usize) -> Vec<&'a str> {{
        Vec::new()
    }}
    async fn apply<F: Fn(u32) -> u32 + Send>(&self, f: F, (a, _): (u32, u32)) -> u32 {{
        f(a)
    }}
    async fn ping(&self) {{
        let _ = self.describe(false).await;
    }}
}}
"""

TYPES = """#[derive(Default)]
pub struct Memory{n} {{
    map: std::collections::BTreeMap<String, String>,
    hits: u32,
}}

pub struct Null{n};
"""


WIDE_SHAPES = [
    "async fn get{k}(&self, key: &str) -> Option<String>;",
    "async fn put{k}(&mut self, key: String, value: Vec<u8>) -> bool;",
    "async fn scan{k}<'a>(&'a self, prefix: &'a str, limit: usize) -> Vec<&'a str> {{ let _ = limit; vec![prefix] }}",
    "async fn apply{k}<F: Fn(u32) -> u32 + Send>(&self, f: F, (a, b): (u32, u32)) -> u32 where Self: Sized {{ f(a) + b }}",
    "async fn ping{k}(&self) {{}}",
    "async fn describe{k}(&self, verbose: bool) -> String {{"
    " if verbose {{ self.get{k}(\"name\").await.unwrap_or_default() }} else {{ String::new() }} }}",
]


def write_wide(items, methods):
    with open(os.path.join(items, "0000.rs"), "w") as f:
        f.write("#[ATTR]\npub trait Wide: Send + Sync {\n")
        for m in range(methods):
            f.write("    " + WIDE_SHAPES[m % len(WIDE_SHAPES)].format(k=m // len(WIDE_SHAPES)) + "\n")
        f.write("}\n")


def main():
    out, traits = sys.argv[1], int(sys.argv[2])
    items = os.path.join(out, "items")
    os.makedirs(items, exist_ok=True)
    if os.environ.get("WIDE"):
        open(os.path.join(out, "types.rs"), "w").close()
        write_wide(items, int(os.environ["WIDE"]))
        return
    with open(os.path.join(out, "types.rs"), "w") as f:
        for n in range(traits):
            f.write(TYPES.format(n=n))
    k = 0
    for n in range(traits):
        for template in (TRAIT, MEMORY, NULL):
            with open(os.path.join(items, "%04d.rs" % k), "w") as f:
                f.write(template.format(n=n))
            k += 1


if __name__ == "__main__":
    main()
