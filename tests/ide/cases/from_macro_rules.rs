//! Items that a `macro_rules!` macro writes, the attribute among their tokens: fragments arrive as
//! invisible groups.
use corvane::corvane;

macro_rules! backend {
    ($name:ident, $trait_:ident, $value:expr, $ty:ty) => {
        #[corvane]
        pub trait $trait_ {
            async fn value(&self) -> $ty;
            async fn twice(&self) -> $ty {
                self.value().await * 2
            }
        }

        pub struct $name;

        #[corvane]
        impl $trait_ for $name {
            async fn value(&self) -> $ty {
                $value
            }
        }
    };
}

backend!(Constant, Valued, 20 + 1, u64);

macro_rules! wrapped {
    ($item:item) => {
        #[corvane]
        $item
    };
}

pub struct Doubler;

wrapped! {
    impl Valued for Doubler {
        async fn value(&self) -> u64 {
            let x: u64 = 2;
            x * x
        }
    }
}
