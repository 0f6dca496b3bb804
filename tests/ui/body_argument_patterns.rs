// A pattern argument that does not fit its type, or does not cover it, gets
// the native errors at the pattern; what rustc says of the argument it is
// matched against (a label, the `let...else` help) lands on the attribute,
// whose hygienic name that argument is.
use corvane::corvane;

#[corvane]
trait Api {
    async fn some(&self, x: Option<u8>) -> u8;
    async fn pair(&self, x: u8) -> u8;
    async fn three(&self, x: [u8; 3]) -> u8;
}

struct S;

#[corvane]
impl Api for S {
    async fn some(&self, Some(x): Option<u8>) -> u8 {
        x
    }

    async fn pair(&self, (a, _b): u8) -> u8 {
        a
    }

    async fn three(&self, [a, b]: [u8; 3]) -> u8 {
        a + b
    }
}

fn main() {}
