use corvane::corvane;

#[corvane]
trait Api {
    async fn show<T: Send>(&self, value: T) -> String;
    async fn keep<T>(&self, value: T) -> usize;
}

struct S;

#[corvane]
impl Api for S {
    async fn show<T: Send>(&self, value: T) -> String {
        value.to_string()
    }

    async fn keep<T>(&self, value: T) -> usize {
        std::mem::size_of_val(&value)
    }
}

fn main() {}
