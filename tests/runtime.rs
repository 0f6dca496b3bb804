//! Traits with async methods used as trait objects on a multi-threaded
//! runtime: several implementors behind `Box<dyn _>`, `&dyn _` and
//! `Arc<dyn _>`, futures spawned onto other threads, and default methods.
#![deny(warnings)]

use corvane::corvane;
use std::collections::BTreeMap;
use std::sync::{Arc, Mutex};

#[corvane]
trait Store: Send + Sync {
    async fn get(&self, key: &str) -> Option<String>;

    /// Returns the value the key held before.
    async fn put(&self, key: &str, value: String) -> Option<String>;

    async fn count(&self) -> usize;

    async fn get_or(&self, key: &str, fallback: &str) -> String {
        self.get(key).await.unwrap_or_else(|| fallback.to_owned())
    }

    async fn put_all(&self, entries: Vec<(String, String)>) -> usize {
        let mut fresh = 0;
        for (key, value) in entries {
            if self.put(&key, value).await.is_none() {
                fresh += 1;
            }
        }
        fresh
    }
}

#[derive(Default)]
struct MapStore {
    map: Mutex<BTreeMap<String, String>>,
}

#[corvane]
impl Store for MapStore {
    async fn get(&self, key: &str) -> Option<String> {
        self.map.lock().unwrap().get(key).cloned()
    }

    async fn put(&self, key: &str, value: String) -> Option<String> {
        tokio::task::yield_now().await;
        self.map.lock().unwrap().insert(key.to_owned(), value)
    }

    async fn count(&self) -> usize {
        self.map.lock().unwrap().len()
    }
}

/// An append-only log: the last entry for a key wins.
#[derive(Default)]
struct LogStore {
    log: Mutex<Vec<(String, String)>>,
}

impl LogStore {
    fn latest(&self, key: &str) -> Option<String> {
        let log = self.log.lock().unwrap();
        log.iter().rev().find(|(k, _)| k == key).map(|(_, v)| v.clone())
    }
}

#[corvane]
impl Store for LogStore {
    async fn get(&self, key: &str) -> Option<String> {
        self.latest(key)
    }

    async fn put(&self, key: &str, value: String) -> Option<String> {
        let previous = self.latest(key);
        tokio::task::yield_now().await;
        self.log.lock().unwrap().push((key.to_owned(), value));
        previous
    }

    async fn count(&self) -> usize {
        let log = self.log.lock().unwrap();
        let mut keys: Vec<&str> = log.iter().map(|(k, _)| k.as_str()).collect();
        keys.sort_unstable();
        keys.dedup();
        keys.len()
    }

    async fn get_or(&self, key: &str, fallback: &str) -> String {
        self.latest(key).unwrap_or_else(|| format!("{fallback} (from the log)"))
    }
}

fn stores() -> Vec<Box<dyn Store>> {
    vec![Box::new(MapStore::default()), Box::new(LogStore::default())]
}

async fn exercise(store: &dyn Store) -> (Option<String>, Option<String>, usize) {
    let first = store.put("a", "1".to_owned()).await;
    let second = store.put("a", "2".to_owned()).await;
    store.put("b", "3".to_owned()).await;
    (first, second, store.count().await)
}

#[tokio::test(flavor = "multi_thread", worker_threads = 4)]
async fn boxed_and_borrowed_trait_objects() {
    for store in stores() {
        let (first, second, count) = exercise(store.as_ref()).await;
        assert_eq!((first, second.as_deref(), count), (None, Some("1"), 2));
        assert_eq!(store.get("a").await.as_deref(), Some("2"));
        assert_eq!(store.get("zzz").await, None);
    }
}

#[tokio::test(flavor = "multi_thread", worker_threads = 4)]
async fn default_methods_and_overrides() {
    let [map, log]: [Box<dyn Store>; 2] = stores().try_into().ok().unwrap();
    assert_eq!(map.get_or("x", "none").await, "none");
    assert_eq!(log.get_or("x", "none").await, "none (from the log)");
    let entries = vec![("k".to_owned(), "v".to_owned()), ("k".to_owned(), "w".to_owned())];
    assert_eq!(map.put_all(entries.clone()).await, 1);
    assert_eq!(log.put_all(entries).await, 1);
    assert_eq!(log.get_or("k", "none").await, "w");
}

#[tokio::test(flavor = "multi_thread", worker_threads = 4)]
async fn shared_trait_objects_across_spawned_tasks() {
    for store in stores() {
        let store: Arc<dyn Store> = Arc::from(store);
        let tasks: Vec<_> = (0..32)
            .map(|i| {
                let store = Arc::clone(&store);
                tokio::spawn(async move { store.put(&format!("key{i}"), i.to_string()).await })
            })
            .collect();
        for task in tasks {
            assert_eq!(task.await.unwrap(), None);
        }
        assert_eq!(store.count().await, 32);
        // A future borrowing from the store is itself sendable.
        let pending = tokio::spawn({
            let store = Arc::clone(&store);
            async move { store.get_or("key3", "missing").await }
        });
        assert_ne!(pending.await.unwrap(), "missing");
    }
}

/// A default body gets `Send`/`Sync` required of `Self` as its receiver
/// needs, since the trait itself declares neither.
#[corvane]
trait Counter {
    fn value(&self) -> u32;
    fn bump(&mut self);

    async fn by_ref(&self) -> u32 {
        self.value()
    }

    // The explicit form is the point here, as it would be natively.
    #[allow(clippy::needless_arbitrary_self_type)]
    async fn by_explicit_ref<'a>(self: &'a Self) -> u32 {
        self.value() + 1
    }

    async fn by_mut(&mut self) -> u32 {
        self.bump();
        self.value()
    }

    async fn by_value(self) -> u32
    where
        Self: Sized,
    {
        self.value()
    }

    async fn by_mut_value(mut self) -> u32
    where
        Self: Sized,
    {
        self.bump();
        self.value()
    }

    async fn by_box(self: Box<Self>) -> u32 {
        self.value() * 10
    }

    async fn by_arc(self: Arc<Self>) -> u32 {
        self.value() * 100
    }

    async fn by_pin(mut self: std::pin::Pin<&mut Self>) -> u32
    where
        Self: Unpin,
    {
        self.bump();
        self.value()
    }

    async fn no_receiver() -> u32
    where
        Self: Sized,
    {
        7
    }
}

struct Tally(u32);

#[corvane]
impl Counter for Tally {
    fn value(&self) -> u32 {
        self.0
    }

    fn bump(&mut self) {
        self.0 += 1;
    }
}

fn assert_send<T: Send>(value: T) -> T {
    value
}

#[tokio::test(flavor = "multi_thread", worker_threads = 2)]
async fn default_methods_with_every_receiver() {
    let mut tally = Tally(1);
    assert_eq!(assert_send(tally.by_ref()).await, 1);
    assert_eq!(tally.by_explicit_ref().await, 2);
    assert_eq!(assert_send(tally.by_mut()).await, 2);
    assert_eq!(std::pin::Pin::new(&mut tally).by_pin().await, 3);
    assert_eq!(Tally(4).by_value().await, 4);
    assert_eq!(Tally(4).by_mut_value().await, 5);
    assert_eq!(Box::new(Tally(2)).by_box().await, 20);
    assert_eq!(tokio::spawn(Arc::new(Tally(3)).by_arc()).await.unwrap(), 300);
    assert_eq!(<Tally as Counter>::no_receiver().await, 7);

    let mut boxed: Box<dyn Counter + Send + Sync> = Box::new(Tally(5));
    assert_eq!(boxed.by_ref().await, 5);
    assert_eq!(boxed.by_mut().await, 6);
    assert_eq!(boxed.by_box().await, 60);
    let shared: Arc<dyn Counter + Send + Sync> = Arc::new(Tally(8));
    assert_eq!(tokio::spawn(shared.by_arc()).await.unwrap(), 800);
}

/// A supertrait that already says `Sync` leaves `Self` with only the
/// lifetime bound, so `&self` defaults work for any `dyn Named`.
#[corvane]
trait Named: Sync {
    fn name(&self) -> &str;

    async fn greeting(&self) -> String {
        format!("hello, {}", self.name())
    }
}

struct Person(&'static str);

#[corvane]
impl Named for Person {
    fn name(&self) -> &str {
        self.0
    }
}

#[tokio::test(flavor = "multi_thread", worker_threads = 2)]
async fn supertrait_bounds_serve_default_methods() {
    let people: Vec<&dyn Named> = vec![&Person("ada"), &Person("grace")];
    let mut lines = Vec::new();
    for person in people {
        lines.push(person.greeting().await);
    }
    assert_eq!(lines, ["hello, ada", "hello, grace"]);
}
