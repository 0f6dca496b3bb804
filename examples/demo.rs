//! A small key-value service. Requests arrive concurrently on a
//! multi-threaded tokio runtime and are served through one `dyn Storage`
//! trait object, whichever backend the service was started with: an
//! in-memory map, or a slow "disk" that takes a while for every access.

use corvane::corvane;
use std::collections::HashMap;
use std::sync::Arc;
use std::time::{Duration, Instant};
use tokio::sync::{Mutex, RwLock};

#[corvane]
trait Storage: Send + Sync {
    fn name(&self) -> &str;

    async fn load(&self, key: &str) -> Option<String>;

    async fn save(&self, key: &str, value: String);

    /// A default method: every backend gets it for free.
    async fn load_or(&self, key: &str, fallback: &str) -> String {
        self.load(key).await.unwrap_or_else(|| fallback.to_owned())
    }
}

#[derive(Default)]
struct Memory {
    map: RwLock<HashMap<String, String>>,
}

#[corvane]
impl Storage for Memory {
    fn name(&self) -> &str {
        "memory"
    }

    async fn load(&self, key: &str) -> Option<String> {
        self.map.read().await.get(key).cloned()
    }

    async fn save(&self, key: &str, value: String) {
        self.map.write().await.insert(key.to_owned(), value);
    }
}

/// Appends every write to a log and scans it on reads, sleeping to stand in
/// for the latency of a disk.
struct SlowDisk {
    log: Mutex<Vec<(String, String)>>,
    latency: Duration,
}

#[corvane]
impl Storage for SlowDisk {
    fn name(&self) -> &str {
        "slow disk"
    }

    async fn load(&self, key: &str) -> Option<String> {
        tokio::time::sleep(self.latency).await;
        let log = self.log.lock().await;
        log.iter().rev().find(|(k, _)| k == key).map(|(_, v)| v.clone())
    }

    async fn save(&self, key: &str, value: String) {
        tokio::time::sleep(self.latency).await;
        self.log.lock().await.push((key.to_owned(), value));
    }
}

enum Request {
    Put { key: &'static str, value: &'static str },
    Get { key: &'static str },
}

struct Service {
    storage: Arc<dyn Storage>,
}

impl Service {
    async fn handle(&self, request: Request) -> String {
        match request {
            Request::Put { key, value } => {
                self.storage.save(key, value.to_owned()).await;
                format!("put {key} = {value}")
            }
            Request::Get { key } => {
                let value = self.storage.load_or(key, "<missing>").await;
                format!("get {key} -> {value}")
            }
        }
    }

    /// Serves the requests concurrently, each on a task of its own, and
    /// reports the answers in request order.
    async fn serve(self: &Arc<Self>, requests: Vec<Request>) {
        let started = Instant::now();
        let count = requests.len();
        let tasks: Vec<_> = requests
            .into_iter()
            .map(|request| {
                let service = Arc::clone(self);
                tokio::spawn(async move { service.handle(request).await })
            })
            .collect();
        for (id, task) in tasks.into_iter().enumerate() {
            let answer = task.await.expect("request task");
            println!("  [{}] #{id} {answer}", self.storage.name());
        }
        println!(
            "  [{}] {count} requests served concurrently in {} ms",
            self.storage.name(),
            started.elapsed().as_millis()
        );
    }
}

#[tokio::main(flavor = "multi_thread", worker_threads = 4)]
async fn main() {
    let backends: Vec<Arc<dyn Storage>> = vec![
        Arc::new(Memory::default()),
        Arc::new(SlowDisk { log: Mutex::new(Vec::new()), latency: Duration::from_millis(50) }),
    ];
    for storage in backends {
        println!("service on {}:", storage.name());
        let service = Arc::new(Service { storage });
        service
            .serve(vec![
                Request::Put { key: "alice", value: "admin" },
                Request::Put { key: "bob", value: "editor" },
                Request::Put { key: "carol", value: "viewer" },
            ])
            .await;
        service
            .serve(vec![
                Request::Get { key: "alice" },
                Request::Get { key: "bob" },
                Request::Get { key: "dave" },
                Request::Get { key: "carol" },
            ])
            .await;
    }
}
