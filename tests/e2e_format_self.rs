//! `self` captured by name in a format string (`"{self:?}"`) is the receiver,
//! whatever its form, as in a plain async fn.
#![deny(warnings)]

use corvane::corvane;
use std::fmt::Write as _;
use std::sync::Arc;

#[corvane]
trait Show: std::fmt::Debug + Send + Sync + 'static {
    async fn shared(self: Arc<Self>) -> String {
        format!("{self:?}")
    }

    async fn owned(self) -> String
    where
        Self: Sized,
    {
        let mut out = String::new();
        write!(out, "<{self:?}>").unwrap();
        out
    }

    async fn bump(&mut self) -> String;
}

#[derive(Debug)]
struct Counter(u8);

#[corvane]
impl Show for Counter {
    async fn bump(&mut self) -> String {
        self.0 += 1;
        let lines = [format!("{self:?}"), format!("{{self}}{}", self.0)];
        lines.join(" ")
    }
}

#[tokio::test]
async fn format_strings_name_the_receiver() {
    let shared: Arc<dyn Show> = Arc::new(Counter(1));
    assert_eq!(shared.shared().await, "Counter(1)");
    assert_eq!(Counter(2).owned().await, "<Counter(2)>");
    let mut c = Counter(3);
    assert_eq!(c.bump().await, "Counter(4) {self}4");
}
