//! `?Send` traits: futures that hold an `Rc` across `.await`, run on one
//! thread with a `LocalSet`.
#![deny(warnings)]

use corvane::corvane;
use std::cell::RefCell;
use std::rc::Rc;

#[corvane(?Send)]
trait Journal {
    async fn record(&self, entry: &str) -> usize;

    /// A default body: `Self` needs no `Send` or `Sync` here.
    async fn record_all(&self, entries: Vec<String>) -> usize {
        let mut last = 0;
        for entry in &entries {
            last = self.record(entry).await;
        }
        last
    }
}

struct Shared(Rc<RefCell<Vec<String>>>);

#[corvane(?Send)]
impl Journal for Shared {
    async fn record(&self, entry: &str) -> usize {
        let log = Rc::clone(&self.0);
        tokio::task::yield_now().await;
        log.borrow_mut().push(entry.to_owned());
        let len = log.borrow().len();
        len
    }
}

/// Another implementor whose own state is not `Send` either.
struct Counter(RefCell<usize>);

#[corvane(?Send)]
impl Journal for Counter {
    async fn record(&self, _entry: &str) -> usize {
        let held = Rc::new(());
        tokio::task::yield_now().await;
        *self.0.borrow_mut() += Rc::strong_count(&held);
        *self.0.borrow()
    }
}

#[tokio::test]
async fn local_futures_hold_rc_across_await() {
    let local = tokio::task::LocalSet::new();
    local
        .run_until(async {
            let log = Rc::new(RefCell::new(Vec::new()));
            let journals: Vec<Rc<dyn Journal>> =
                vec![Rc::new(Shared(Rc::clone(&log))), Rc::new(Counter(RefCell::new(0)))];
            let tasks: Vec<_> = journals
                .iter()
                .map(|journal| {
                    let journal = Rc::clone(journal);
                    tokio::task::spawn_local(async move {
                        journal.record("a").await;
                        journal.record_all(vec!["b".to_owned(), "c".to_owned()]).await
                    })
                })
                .collect();
            let mut results = Vec::new();
            for task in tasks {
                results.push(task.await.unwrap());
            }
            assert_eq!(results, [3, 3]);
            assert_eq!(*log.borrow(), ["a", "b", "c"]);
        })
        .await;
}
