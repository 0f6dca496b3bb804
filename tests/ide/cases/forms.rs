//! Every form the README and the crate documentation show, with the markers of control.rs where
//! the code is the same.

/// The README's example.
pub mod readme {
    use corvane::corvane;

    #[corvane]
    pub trait Store {
        async fn get(&self, key: &str) -> Option<String>;
    }

    pub struct Memory(pub std::collections::HashMap<String, String>);

    #[corvane]
    impl Store for Memory {
        async fn get(&self, key: &str) -> Option<String> {
            self.0.get(key).cloned()
        }
    }
}

/// The crate documentation's example: a default method, `&mut self`, use through `dyn`.
pub mod store {
    use corvane::corvane;
    use std::collections::BTreeMap;

    #[corvane]
    pub trait Store: Send + Sync {
        async fn get(&self, key: &str) -> Option<String>;
        async fn put(&mut self, key: &str, value: String);

        // A default method: it can call the others and use `self`.
        async fn get_or(&self, key: &str, fallback: &str) -> String {
            /*?type=String*/self.get(key).await.unwrap_or_else(|| fallback.to_owned());
            self./*?complete=get,put,get_or*/get(key).await.unwrap_or_else(|| fallback.to_owned())
        }
    }

    #[derive(Default)]
    pub struct Memory {
        /*@map*/map: BTreeMap<String, String>,
    }

    #[corvane]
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

    // Any store will do, chosen at run time.
    pub async fn remember(store: &mut dyn Store) {
        store./*?complete=get,put,get_or*/put("colour", "teal".to_owned()).await;
        let _ = /*?type=String*/store.get_or("size", "unknown").await;
    }
}

/// `Send` futures, spawned through an `Arc<dyn Job>`.
pub mod job {
    use corvane::corvane;
    use std::sync::Arc;

    #[corvane]
    pub trait Job: Send + Sync {
        async fn run(&self) -> u32;
    }

    pub struct Answer;

    #[corvane]
    impl Job for Answer {
        async fn run(&self) -> u32 {
            /*?type=u32*/42
        }
    }

    pub async fn run_shared(job: Arc<dyn Job>) -> u32 {
        /*?type=u32*/job.run().await
    }
}

/// `?Send`: futures that stay on one thread.
pub mod local {
    use corvane::corvane;
    use std::cell::Cell;
    use std::rc::Rc;

    #[corvane(?Send)]
    pub trait Counter {
        async fn bump(&self) -> u32;
    }

    pub struct Shared {
        pub count: Rc<Cell<u32>>,
    }

    #[corvane(?Send)]
    impl Counter for Shared {
        async fn bump(&self) -> u32 {
            self./*?complete=count*/count.set(self.count.get() + 1);
            /*?type=u32*/self.count.get()
        }
    }
}

/// A default method that gets `Self: Sync`, and supertraits that make it unneeded.
pub mod greet {
    use corvane::corvane;

    #[corvane]
    pub trait Greet {
        async fn name(&self) -> String;

        // Compiled with `where Self: Sync`.
        async fn hello(&self) -> String {
            format!("hello, {}", /*?type=String*/self.name().await)
        }
    }

    #[corvane]
    pub trait Polite: Sync {
        async fn name(&self) -> String;

        async fn hello(&self) -> String {
            format!("good day, {}", self.name().await)
        }
    }

    pub struct World;

    #[corvane]
    impl Greet for World {
        async fn name(&self) -> String {
            "world".to_owned()
        }
    }

    pub async fn greet(greeter: &(dyn Greet + Sync)) -> String {
        /*?type=String*/greeter.hello().await
    }
}

/// The other receivers, methods that are not async, associated items, a generic method kept off
/// the trait object, patterns among the arguments, `impl Trait` arguments.
pub mod other {
    use corvane::corvane;
    use std::sync::Arc;

    #[corvane]
    pub trait Shapes: Send + Sync {
        type Unit;
        const SIDES: usize;

        fn sides(&self) -> usize {
            Self::SIDES
        }
        async fn consume(self: Box<Self>) -> usize;
        async fn shared(self: Arc<Self>) -> usize;
        async fn grow(&mut self, by: usize);
        async fn sum(&self, pair: (usize, usize), _: u8) -> usize;
        async fn named(&self, name: impl AsRef<str> + Send) -> usize;
        async fn load<T: Default + Send>(&self) -> T
        where
            Self: Sized;
        async fn no_receiver(x: usize) -> usize;
    }

    pub struct Square {
        pub /*@side*/side: usize,
    }

    #[corvane]
    impl Shapes for Square {
        type Unit = u32;
        const SIDES: usize = 4;

        async fn consume(self: Box<Self>) -> usize {
            /*?type=usize*/self.side
        }
        async fn shared(self: Arc<Self>) -> usize {
            self./*?def=side*/side * Self::SIDES
        }
        async fn grow(&mut self, by: usize) {
            self.side += /*?type=usize*/by;
        }
        async fn sum(&self, (a, b): (usize, usize), _: u8) -> usize {
            /*?type=usize*/a + b + self.side
        }
        async fn named(&self, name: impl AsRef<str> + Send) -> usize {
            /*?type=usize*/name.as_ref().len()
        }
        async fn load<T: Default + Send>(&self) -> T
        where
            Self: Sized,
        {
            T::default()
        }
        async fn no_receiver(x: usize) -> usize {
            x * 2
        }
    }
}
