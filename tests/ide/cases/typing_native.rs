//! typing.rs without the attribute: what rust-analyzer shows for the same half-typed code with
//! native `async fn` in traits, module by module, is what it must show there. /*?typing_native*/
use std::collections::BTreeMap;

#[allow(async_fn_in_trait)]
pub trait Store {
    async fn get(&self, key: &str) -> Option<String>;
    async fn put(&mut self, key: &str, value: String);
}

pub struct Kv<const N: usize> {
    /*@kv_map*/map: BTreeMap<String, String>,
}

mod missing_expression {
    use super::*;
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
    #[allow(async_fn_in_trait)]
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
    impl Store for Kv<5> /*?error*/wh {
        async fn get(&self, key: &str) -> Option<String> {
            self.map.get(key).cloned()
        }
        async fn put(&mut self, key: &str, value: String) {
            self.map.insert(key.to_owned(), value);
        }
    }
}
