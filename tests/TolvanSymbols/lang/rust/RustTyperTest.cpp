#include "TolvanSymbols/lang/rust/RustTyper.h"

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

const testing::SourceProject::Files kRustLocals = {
    {"src/types.rs", R"(pub struct Config { pub port: u16 }
pub struct Conn { pub id: u32 }
pub struct Pool;
impl Pool {
    pub fn get(&self) -> Option<Conn> { None }
    pub fn with(self: &mut Self) -> u8 { self.size }
    pub size: u8,
}
pub trait Reader { fn read_all(&self); }
pub trait Writer { fn write_all(&self); }
pub fn load() -> Config { todo!() }
)"},
    {"src/use.rs", R"(use crate::types::{Config, Conn, Pool, Reader, Writer};

fn shadowing() {
    let a: Config = load();
    let a = a.port;
    let b: Conn = make();
    let b: Config = make();
    b.port;
}

fn patterns(queue: Vec<Conn>, pool: Pool, pair: (Conn, Conn), r: Result<Conn, ()>) {
    let Some(item) = pool.get() else { return };
    item.id;
    let (x, y) = pair;
    x.id;
    let Ok(v): Result<Config, ()> = r;
    v.id;
    if let Some(conn) = pool.get() { conn.id; }
    while let Some(next) = pool.get() { next.id; }
    for q in queue.iter() { q.id; }
    match pool.get() { Some(m) => m.id, None => 0 };
    let run = |c: Conn| { c.id + 1 };
    let each = |_| pool.get();
}

fn nested(outer: Conn) {
    fn inner() { outer.id; }
}

fn bounded<T: Reader + Send>(t: T) where T: Writer {
    t.read_all();
    t.write_all();
}

fn inner_wins<T: Reader>(t: T) {
    fn again<T: Writer>(t: T) { t.read_all(); t.write_all(); }
}

impl Pool {
    fn me(&mut self, other: &mut Self) { other.get(); }
}
)"},
};

class RustTyperTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"rust"};
};

TEST_F(RustTyperTest, LocalBindingsAndBoundsTypeTheReceiver) {
    const testing::SourceProject project(kRustLocals);
    const Rows kPort = {{"src/types.rs", 1, "port"}};
    const Rows kId = {{"src/types.rs", 2, "id"}};
    const std::vector<SiteCase> cases = {
        // a reference inside a let's own initialiser sees the binding before it
        {"src/use.rs", "let a = a.|port;", kPort},
        // the later of two lets before the reference wins
        {"src/use.rs", "    b.|port;", kPort},
        // let-else, if let and while let unwrap Some(..) to the value's type
        {"src/use.rs", "item.|id;", kId},
        {"src/use.rs", "conn.|id;", kId},
        {"src/use.rs", "next.|id;", kId},
        // Ok(v) takes the value's type (Conn); the written Config is not read
        {"src/use.rs", "v.|id;", kId},
        // a closure parameter with a written type
        {"src/use.rs", "c.|id + 1", kId},
        // a generic parameter stands for its bounds, the list's and the where clause's
        {"src/use.rs", "    t.|read_all();", Rows{{"src/types.rs", 9, "read_all"}}},
        {"src/use.rs", "    t.|write_all();", Rows{{"src/types.rs", 10, "write_all"}}},
        // the innermost level that bounds T decides; outer bounds are not added
        {"src/use.rs", "t.|write_all(); }", Rows{{"src/types.rs", 10, "write_all"}}},
        {"src/use.rs", "{ t.|read_all();", Rows{}},
        // &mut Self in a parameter is the impl's type
        {"src/use.rs", "other.|get()", Rows{{"src/types.rs", 5, "get"}}},
        // tuple patterns, loops and match arms give no type; outer locals are
        // not seen from a nested fn
        {"src/use.rs", "x.|id;", std::nullopt},
        {"src/use.rs", "q.|id;", std::nullopt},
        {"src/use.rs", "=> m.|id", std::nullopt},
        {"src/use.rs", "outer.|id;", std::nullopt},
    };
    testing::expectSites(project, cases);
}

}  // namespace
}  // namespace tolvan
