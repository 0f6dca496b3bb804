//! The same traits and bodies as forms.rs, without the macro: native `async fn` in traits. What
//! rust-analyzer shows here is what it must show there. /*?control*/
use std::collections::{BTreeMap, HashMap};

#[allow(async_fn_in_trait)]
pub trait Store {
    async fn get(&self, key: &str) -> Option<String>;
    async fn put(&mut self, key: &str, value: String);

    async fn get_or(&self, key: &str, fallback: &str) -> String {
        /*?type=String*/self.get(key).await.unwrap_or_else(|| fallback.to_owned());
        self./*?complete=get,put,get_or*/get(key).await.unwrap_or_else(|| fallback.to_owned())
    }
}

#[derive(Default)]
pub struct Memory {
    /*@map*/map: BTreeMap<String, String>,
}

impl Store for Memory {
    async fn get(&self, /*@key*/key: &str) -> /*?hover=Option*/Option</*?hover=String*/String> {
        let found = /*?type=Option<&String>*/self.map.get(/*?def=key*/key);
        let _ = self./*?complete=map*/map.len();
        /*?type=Option<String>*/found.cloned()
    }

    async fn put(&mut self, key: &str, value: String) {
        self./*?def=map*/map.insert(key.to_owned(), /*?type=String*/value);
        let _ = /*?hover=mut Memory*/self;
        let _: Option</*?hover=String*/String> = None;
    }
}

pub async fn remember<S: Store>(store: &mut S) {
    store./*?complete=get,put,get_or*/put("colour", "teal".to_owned()).await;
}

// HashMap's lookups come out untyped from the std sources rebuilt from the docs: this is where
// that shows without any macro.
pub struct Hashed(pub HashMap<String, String>);

impl Hashed {
    pub fn get(&self, key: &str) -> Option<String> {
        self.0.get(key).cloned()
    }
}
