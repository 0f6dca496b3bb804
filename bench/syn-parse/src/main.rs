//! The same work as parse_throughput.cpp, done with syn: read every file of
//! the list first, then parse each with `syn::parse_file` and print it back
//! to tokens; the best of several rounds counts.
use quote::ToTokens;
use std::time::Instant;

fn main() {
    let mut args = std::env::args().skip(1);
    let list = args.next().expect("usage: syn-parse LIST [ROUNDS]");
    let rounds: usize = args.next().map_or(3, |r| r.parse().expect("rounds"));
    let texts: Vec<String> = std::fs::read_to_string(list)
        .expect("list")
        .lines()
        .map(|line| {
            let path = line.split('\t').next().unwrap();
            String::from_utf8_lossy(&std::fs::read(path).expect("file")).into_owned()
        })
        .collect();
    let bytes: usize = texts.iter().map(String::len).sum();
    let mut best = f64::MAX;
    let (mut failures, mut tokens) = (0, 0);
    for _ in 0..rounds {
        failures = 0;
        tokens = 0;
        let start = Instant::now();
        for text in &texts {
            match syn::parse_file(text) {
                Ok(file) => tokens += count(file.to_token_stream()),
                Err(_) => failures += 1,
            }
        }
        best = best.min(start.elapsed().as_secs_f64());
    }
    println!(
        "syn: {} files, {:.1} MB, {} failed, {} tokens printed, {:.3} s, {:.1} MB/s",
        texts.len(),
        bytes as f64 / 1e6,
        failures,
        tokens,
        best,
        bytes as f64 / 1e6 / best
    );
}

// Counting the printed trees keeps the printing from being optimised away.
fn count(stream: proc_macro2::TokenStream) -> usize {
    stream.into_iter().count()
}
