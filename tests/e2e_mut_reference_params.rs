//! A `mut` parameter of reference type can be pointed, inside the body, at a
//! value that lives shorter than the argument, as in a plain async fn.
#![deny(warnings)]

use corvane::corvane;

#[corvane]
trait Names: Sync {
    async fn canonical(&self, mut name: &str) -> usize {
        let lower;
        if name.chars().any(char::is_uppercase) {
            lower = name.to_lowercase();
            name = &lower;
        }
        self.score(name)
    }

    fn score(&self, name: &str) -> usize;

    async fn fill(&self, out: &mut Vec<u8>, spill: bool) -> usize;
}

struct Len;

#[corvane]
impl Names for Len {
    fn score(&self, name: &str) -> usize {
        name.bytes().filter(u8::is_ascii_lowercase).count()
    }

    async fn fill(&self, mut out: &mut Vec<u8>, spill: bool) -> usize {
        let mut scratch = Vec::new();
        if spill {
            out = &mut scratch;
        }
        out.push(1);
        scratch.len()
    }
}

#[tokio::test]
async fn mut_references_can_be_repointed() {
    let names: &dyn Names = &Len;
    assert_eq!(names.canonical("AbC").await, 3);
    let mut kept = Vec::new();
    assert_eq!(names.fill(&mut kept, true).await, 1);
    assert_eq!(names.fill(&mut kept, false).await, 0);
    assert_eq!(kept, [1]);
}
