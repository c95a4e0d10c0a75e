/*
 * Checks where a name in pre-class JavaScript, and in TypeScript calls without declared return
 * types, leads when its definition is asked for. Each test builds a small in-memory project, lists
 * sites in it and hands both to expectSites. In a site's text the bar marks the position inside
 * the source, and the rest must be enough to find the right place. The expected row gives path,
 * line and name, with lines counted from 1 at the text right after R"(, so adding a line to a
 * sample shifts the rows below it; nullopt expects no answer.
 */
#include <gtest/gtest.h>

#include "TolvanSymbols/packs/LanguagePacks.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

// Classes as they were written before the class keyword.
const testing::SourceProject::Files kOldStyleProject = {
    {"lib/queue.js", R"(function Queue(limit) {
  this.limit = limit;
  this.items = [];
}
Queue.prototype.push = function (item) {
  this.items.push(item);
  this.drain();
};
Queue.prototype.drain = function () {
  this.pending = false;
};
Queue.create = function () { return new Queue(1); };
function Stack() {}
Stack.prototype = {
  top: function () { return this.peek(); },
  peek() { return this.top(); },
};
function plain() { return this.nothing; }
module.exports = Queue;
)"},
    {"lib/use.js", R"(const Queue = require('./queue');
function run() {
  var q = new Queue(2);
  q.push(1);
  q.limit;
  Queue.create();
}
function Local() { this.own = 1; }
Local.prototype.show = function () {};
var local = new Local();
local.show();
local.own;
)"},
};

class TSConstructorFunctionsTest : public ::testing::Test {
protected:
    // A fixture member, so the grammars exist before a test body builds its project and outlive
    // it. The samples are both .js and .ts files.
    testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript"};
};

TEST_F(TSConstructorFunctionsTest, ThisAssignmentsAndPrototypeMembersAreTheFunctionsMembers) {
    const testing::SourceProject project(kOldStyleProject);
    const std::vector<SiteCase> cases = {
        {"lib/queue.js", "this.it|ems.push(item)", Rows{{"lib/queue.js", 3, "items"}}},
        {"lib/queue.js", "this.dr|ain();", Rows{{"lib/queue.js", 9, "drain"}}},
        {"lib/queue.js", "return this.pe|ek(); }", Rows{{"lib/queue.js", 16, "peek"}}},
        {"lib/queue.js", "return this.to|p(); }", Rows{{"lib/queue.js", 15, "top"}}},
        // An ordinary function's `this` is nobody's.
        {"lib/queue.js", "this.noth|ing", std::nullopt},
    };
    testing::expectSites(project, cases);
}

TEST_F(TSConstructorFunctionsTest, InstancesMadeWithNewHaveTheMembers) {
    const testing::SourceProject project(kOldStyleProject);
    const std::vector<SiteCase> cases = {
        {"lib/use.js", "q.pu|sh(1)", Rows{{"lib/queue.js", 5, "push"}}},
        {"lib/use.js", "q.li|mit;", Rows{{"lib/queue.js", 2, "limit"}}},
        {"lib/use.js", "Queue.cre|ate()", Rows{{"lib/queue.js", 12, "create"}}},
        {"lib/use.js", "local.sh|ow()", Rows{{"lib/use.js", 9, "show"}}},
        {"lib/use.js", "local.o|wn;", Rows{{"lib/use.js", 8, "own"}}},
    };
    testing::expectSites(project, cases);
}

// An object built up member by member, the way many CommonJS modules are.
TEST_F(TSConstructorFunctionsTest, MembersAssignedOnAModuleObjectAreItsMembers) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"lib/app.js", R"(var app = exports = module.exports = {};
app.init = function init() {
  this.cache = {};
  this.set('x');
};
app.set = function set(name) { return this.cache[name]; };
var res = Object.create(null);
res.status = function (code) { this.code = code; return this; };
res.send = function () { this.status(200); };
var keys = { a: 1 };
keys.b = 2;
keys.b;
keys.a;
var unused = exports.other = 3;
unused.nothing;
)"},
    });
    const std::vector<SiteCase> cases = {
        {"lib/app.js", "this.se|t('x')", Rows{{"lib/app.js", 6, "set"}}},
        {"lib/app.js", "return this.ca|che[name]", Rows{{"lib/app.js", 3, "cache"}}},
        {"lib/app.js", "this.sta|tus(200)", Rows{{"lib/app.js", 8, "status"}}},
        {"lib/app.js", "keys.|b;", Rows{{"lib/app.js", 11, "b"}}},
        {"lib/app.js", "keys.|a;", Rows{{"lib/app.js", 10, "a"}}},
        {"lib/app.js", "unused.no|thing", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// Without a declared return type a call still has a type where the function
// returns `this` or a new instance.
TEST_F(TSConstructorFunctionsTest, CallsReturningThisOrANewInstanceAreTyped) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/tracker.ts", R"(export class Task {
  done() {}
}
export class Tracker {
  create() { return this; }
  addTask() { if (1) { return new Task(); } return null; }
  helper() { const f = () => { return this; }; return f; }
}
export function tracker() { return new Tracker(); }
)"},
        {"src/use.ts", R"(import { tracker } from './tracker';
tracker().create().addTask().done();
tracker().helper().create;
)"},
    });
    const std::vector<SiteCase> cases = {
        {"src/use.ts", "tracker().cre|ate()", Rows{{"src/tracker.ts", 5, "create"}}},
        {"src/use.ts", "create().add|Task()", Rows{{"src/tracker.ts", 6, "addTask"}}},
        {"src/use.ts", "addTask().do|ne()", Rows{{"src/tracker.ts", 2, "done"}}},
        // An arrow function's return is its own, not the method's.
        {"src/use.ts", "helper().cre|ate;", std::nullopt},
    };
    testing::expectSites(project, cases);
}

}  // namespace
}  // namespace tolvan
