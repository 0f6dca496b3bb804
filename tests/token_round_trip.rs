//! Tokens that cross to the core and back unchanged keep their meaning:
//! raw identifiers, lifetimes, every literal form, doc comments, and the
//! invisible groups that macro_rules! substitutions make.

use corvane::corvane;

macro_rules! trait_with_const {
    ($name:ident, $value:expr) => {
        #[corvane]
        trait $name {
            // `$value` arrives as an invisible group: were it flattened, `1 + 1 * 2`
            // would be 3, not 4.
            const VALUE: i32 = $value * 2;
        }
    };
}

trait_with_const!(Doubled, 1 + 1);

struct S;
impl Doubled for S {}

/// Doc comments, with "quotes" and a \ backslash, arrive as attributes.
#[corvane]
trait Everything<'a> {
    // Literals among the members are handed back one by one, not in a group.
    const HEX: u8 = 0xffu8;
    const FLOAT: f64 = 1.5e3f64;
    const CRAB: char = '\u{1F980}';
    const BYTES: &'static [u8] = b"\x00\n";
    const RAW: &'static str = r#"a "raw" string"#;
    const ESCAPED: &'static str = "é\t\"";
    const NEGATIVE: i32 = -1_000;

    /// The raw identifier stays raw.
    fn r#match(&self) -> u8 {
        1
    }

    fn borrow(&self, s: &'a str) -> &'a str {
        s
    }

    fn literals(&self) -> (u8, f64, char, &'static [u8], &'static str, &'static str, &'static core::ffi::CStr, i32) {
        (0xffu8, 1.5e3f64, '\u{1F980}', b"\x00\n", r#"a "raw" string"#, "é\t\"", c"c string", -1_000)
    }

    async fn later(&self, x: u32) -> u32 {
        x + 1
    }
}

impl<'a> Everything<'a> for S {}

#[tokio::test]
async fn tokens_keep_their_meaning() {
    assert_eq!(<S as Doubled>::VALUE, 4);
    assert_eq!(S.r#match(), 1);
    assert_eq!(S.borrow("kept"), "kept");
    assert_eq!(S.literals(), (255, 1500.0, '🦀', &b"\0\n"[..], "a \"raw\" string", "é\t\"", c"c string", -1000));
    assert_eq!(
        (S::HEX, S::FLOAT, S::CRAB, S::BYTES, S::RAW, S::ESCAPED, S::NEGATIVE),
        (255, 1500.0, '🦀', &b"\0\n"[..], "a \"raw\" string", "é\t\"", -1000)
    );
    assert_eq!(S.later(41).await, 42);
}
