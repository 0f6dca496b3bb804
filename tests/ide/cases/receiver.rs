//! The body's own `self` and every argument pattern, as the analysis sees them through the macro.
use corvane::corvane;

#[corvane]
pub trait Named {
    async fn name(&self, prefix: (u8, String), __self: u8) -> String;
}

pub struct S(pub String);

#[corvane]
impl Named for S {
    async fn name(&/*@self*/self, (_, /*@rest*/rest): (u8, String), /*@param*/__self: u8) -> String {
        let written = /*?type=&'static str*/stringify!(self);
        let shown = format!("{written} {}", /*?def=self*/self.0);
        let copied: u8 = /*?type=u8*/__self;
        let _ = /*?def=param*/__self + copied;
        let rest: String = /*?def=rest*/rest;
        /*?type=String*/rest + &shown
    }
}
