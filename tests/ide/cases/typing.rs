//! Half-typed code, as it stands while the user types: each impl has one broken member, and
//! rustc never sees it (the module is compiled only under `cfg(rust_analyzer)`). Each module must
//! show as many diagnostics as its twin in typing_native.rs (the same code without the
//! attribute), one where the user types, and its other members keep their types, completions and
//! definitions; so does the typed member where the host hands over its body. /*?typing*/
use crate::forms::store::Store;
use corvane::corvane;
use std::collections::BTreeMap;

pub struct Kv<const N: usize> {
    /*@kv_map*/map: BTreeMap<String, String>,
}

mod missing_expression {
    use super::*;
    // rust-analyzer hands the macro a placeholder for the body of `get` /*?placeholder*/
    #[corvane]
    impl Store for Kv<1> {
        async fn get(&self, /*?hover=str*/key: &str) -> Option<String> {
            let found = /*?error*/;
            self.map.get(key).cloned()
        }
        async fn put(&mut self, key: &str, value: String) {
            self./*?complete=map*/map.insert(key.to_owned(), /*?type=String*/value);
        }
    }
}

mod missing_semicolon {
    use super::*;
    #[corvane]
    impl Store for Kv<2> {
        async fn get(&self, key: &str) -> Option<String> {
            let found = self.map.get(key)/*?error*/
            /*?type=Option<String>*/found.cloned()
        }
        async fn put(&mut self, key: &str, value: String) {
            self./*?def=kv_map*/map.insert(key.to_owned(), /*?type=String*/value);
        }
    }
}

mod unfinished_parameters {
    use super::*;
    #[corvane]
    impl Store for Kv<3> {
        async fn ne/*?error*/
        async fn get(&self, key: &str) -> Option<String> {
            /*?type=Option<String>*/self.map.get(key).cloned()
        }
        async fn put(&mut self, key: &str, value: String) {
            self./*?complete=map*/map.insert(key.to_owned(), value);
        }
    }
}

mod unclosed_delimiter {
    use super::*;
    #[corvane]
    impl Store for Kv<4> {
        async fn get(&self, key: &str) -> Option<String> {
            let _ = /*?type=usize*/self./*?complete=map*/map.len();
            let found = self.map.get(key/*?error*/;
            found.cloned()
        }
        async fn put(&mut self, key: &str, value: String) {
            self./*?complete=map*/map.insert(key.to_owned(), /*?type=String*/value);
        }
    }
}

mod field_not_typed_yet {
    use super::*;
    #[corvane]
    impl Store for Kv<6> {
        async fn get(&self, key: &str) -> Option<String> {
            let found = self./*?error*//*?complete=map*/;
            self.map.get(key).cloned()
        }
        async fn put(&mut self, key: &str, value: String) {
            self./*?complete=map*/map.insert(key.to_owned(), /*?type=String*/value);
        }
    }
}

mod argument_missing {
    use super::*;
    #[corvane]
    impl Store for Kv<7> {
        async fn get(&self, key: &str) -> Option<String> {
            let n = /*?type=usize*/self.map.len();
            let found = self.map.get(key,/*?error*/ ,);
            found.cloned()
        }
        async fn put(&mut self, key: &str, value: String) {
            self./*?complete=map*/map.insert(key.to_owned(), /*?type=String*/value);
        }
    }
}

mod inside_a_nested_block {
    use super::*;
    // rust-analyzer hands the macro a placeholder for the `if` block /*?placeholder*/
    #[corvane]
    impl Store for Kv<8> {
        async fn get(&self, key: &str) -> Option<String> {
            let n = /*?type=usize*/self.map.len();
            if n > 1 {
                let found = /*?error*/;
            }
            self.map.get(key).cloned()
        }
        async fn put(&mut self, key: &str, value: String) {
            self./*?complete=map*/map.insert(key.to_owned(), /*?type=String*/value);
        }
    }
}

mod trait_default_method {
    use corvane::corvane;
    // rust-analyzer hands the macro a placeholder for the body of `first` /*?placeholder*/
    #[corvane]
    pub trait Shelf {
        async fn count(&self) -> usize;
        async fn first(&self) -> usize {
            let n = /*?error*/;
            n
        }
        async fn twice(&self) -> usize {
            /*?type=usize*/self./*?complete=count,first*/count().await * 2
        }
    }
}

// rust-analyzer's own parser ends the impl at a stray token in its head (`wh` here), as it does
// without the attribute (a native impl loses its methods alike): the body never reaches the
// macro.
mod stray_header_token {
    use super::*;
    #[corvane]
    impl Store for Kv<5> /*?error*/wh {
        async fn get(&self, key: &str) -> Option<String> {
            self.map.get(key).cloned()
        }
        async fn put(&mut self, key: &str, value: String) {
            self.map.insert(key.to_owned(), value);
        }
    }
}
