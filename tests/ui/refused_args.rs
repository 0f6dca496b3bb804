// Every refused argument list gives the one message, once, at the attribute.
use corvane::corvane;

#[corvane(?Send,)]
trait TrailingComma {}

#[corvane(?Send Sync)]
trait ExtraWord {}

#[corvane(?Send, ?Send)]
trait Twice {}

#[corvane(Send)]
trait NoQuestionMark {}

#[corvane(foo)]
trait Foo {}

#[corvane(Sync)]
trait SyncWord {}

#[corvane(?Sync)]
trait MaybeSync {}

#[corvane(?send)]
trait LowerCase {}

#[corvane(?)]
trait QuestionMarkAlone {}

#[corvane(??Send)]
trait TwoQuestionMarks {}

#[corvane((?Send))]
trait Parenthesised {}

struct S;

#[corvane(foo)]
impl Foo for S {}

fn main() {}
