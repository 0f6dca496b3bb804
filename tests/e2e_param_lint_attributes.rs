//! A lint level written on a parameter still covers it once the parameter is
//! rebound inside the future.
#![deny(warnings)]

use corvane::corvane;

#[corvane]
trait Handler: Sync {
    async fn handle(&self, id: u32, #[allow(unused_variables)] trace: String) -> u32 {
        id + 1
    }

    async fn expected(&self, #[expect(unused_variables)] trace: String) -> u32 {
        0
    }

    async fn quiet(&self, #[allow(unused_variables)] pair: (u8, u8), #[allow(unused)] x: u8);
}

struct H;

#[corvane]
impl Handler for H {
    async fn quiet(&self, #[allow(unused_variables)] (a, b): (u8, u8), #[allow(unused)] x: u8) {}
}

#[tokio::test]
async fn allowed_unused_parameters_stay_quiet() {
    let h: &dyn Handler = &H;
    assert_eq!(h.handle(1, String::new()).await + h.expected(String::new()).await, 2);
    h.quiet((1, 2), 3).await;
}
