//! A trait with async methods, implemented twice, called through one
//! function that works with either implementation.

use corvane::corvane;

#[corvane]
trait Greeter {
    async fn greet(&self, name: &str) -> String;

    async fn greet_all(&self, names: &[&str]) -> Vec<String> {
        let mut out = Vec::new();
        for name in names {
            out.push(self.greet(name).await);
        }
        out
    }
}

struct English;
struct Pirate {
    ship: String,
}

#[corvane]
impl Greeter for English {
    async fn greet(&self, name: &str) -> String {
        format!("Hello, {name}!")
    }
}

#[corvane]
impl Greeter for Pirate {
    async fn greet(&self, name: &str) -> String {
        format!("Ahoy, {name}, welcome aboard the {}!", self.ship)
    }
}

async fn welcome(greeter: &impl Greeter, names: &[&str]) {
    for line in greeter.greet_all(names).await {
        println!("{line}");
    }
}

fn main() {
    let runtime = tokio::runtime::Builder::new_current_thread().build().expect("runtime");
    runtime.block_on(async {
        welcome(&English, &["Ada", "Grace"]).await;
        welcome(&Pirate { ship: "Corvane".to_owned() }, &["Anne"]).await;
    });
}
