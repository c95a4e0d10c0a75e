#include <gtest/gtest.h>

#include "TolvanSymbols/packs/LanguagePacks.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

// Values a JavaScript function builds for itself, which no declared type
// describes: objects and functions given properties one by one, results of
// functions that return an object literal, and object types written in doc
// comments. A declaration file with the same member names stands beside
// them, as a package's typings do.
const testing::SourceProject::Files kLocalMembersProject = {
    {"lib/render.js", R"(function render(name, opts) {
  var options = {};
  if (options.cache == null) {
    options.cache = true;
  }
  options.cache = false;
  if (options.cache) {}
  function handler(req) {
    handler.handle(req);
  }
  handler.params = [];
  handler.params.push(1);
  const flags = split(name);
  flags.short;
  const parsed = parse(opts);
  parsed.unknown;
  return handler;
}

function split(text) {
  return { short: text, long: text };
}

/**
 * @return {{operands: string[], unknown: string[]}}
 */
function parse(argv) {
  const unknown = [];
  return { operands: [], unknown };
}

/**
 * @param {{ error: boolean }} [context]
 */
function help(context) {
  return context.error;
}

function shadow() {
  var options = {};
  options.cache = 1;
}
)"},
    {"lib/response.js", R"(var res = Object.create(null);
res.status = function status(code) {
  this.statusCode = code;
  return this;
};
res.send = function send(body) {
  if (this.statusCode === 204) {}
  this.statusCode = 200;
  [1].forEach(() => { this.statusCode = 201; });
  this.statusCode = 304;
};
res.plain = function () {
  return this.statusCode;
};
function Box() { this.size = 1; }
Box.prototype.grow = function () {
  this.size = 2;
};
)"},
    {"typings/index.d.ts", R"(export interface Options {
  cache: boolean;
  params: string[];
  short: string;
  unknown: string[];
  error: boolean;
  statusCode: number;
  size: number;
}
)"},
};

class JSLocalMembersTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript"};
};

TEST_F(JSLocalMembersTest, MembersAValueIsGivenInItsOwnFileAreDeclaredThere) {
    const testing::SourceProject project(kLocalMembersProject);
    const Rows cache{{"lib/render.js", 4, "cache"}};
    const std::vector<SiteCase> cases = {
        // the first assignment declares the property, also for a read before it
        {"lib/render.js", "if (options.cac|he == null)", cache},
        {"lib/render.js", "options.cac|he = false;", cache},
        {"lib/render.js", "if (options.cac|he) {}", cache},
        // a local function given properties
        {"lib/render.js", "handler.par|ams.push(1);", Rows{{"lib/render.js", 11, "params"}}},
        // the object literal the called function returns
        {"lib/render.js", "flags.sho|rt;", Rows{{"lib/render.js", 21, "short"}}},
        // a documented result's object type, before what the body returns
        {"lib/render.js", "parsed.unkno|wn;", Rows{{"lib/render.js", 25, "unknown"}}},
        // a documented parameter's object type
        {"lib/render.js", "context.err|or;", Rows{{"lib/render.js", 33, "error"}}},
        // another function's variable of the same name is its own
        {"lib/render.js", "options.cac|he = 1;", Rows{{"lib/render.js", 41, "cache"}}},
    };
    testing::expectSites(project, cases);
}

TEST_F(JSLocalMembersTest, AFunctionGivenToAPropertyDeclaresWhatItAssignsToThis) {
    const testing::SourceProject project(kLocalMembersProject);
    const Rows own{{"lib/response.js", 8, "statusCode"}};
    const std::vector<SiteCase> cases = {
        // the function's own first assignment, also for a read before it
        {"lib/response.js", "if (this.status|Code === 204)", own},
        {"lib/response.js", "this.status|Code = 304;", own},
        {"lib/response.js", "{ this.status|Code = 201; }", own},
        // a function that assigns none reads the object's member
        {"lib/response.js", "return this.status|Code;", Rows{{"lib/response.js", 3, "statusCode"}}},
        // a prototype's function belongs to its class
        {"lib/response.js", "this.si|ze = 2;", Rows{{"lib/response.js", 15, "size"}}},
    };
    testing::expectSites(project, cases);
}

}  // namespace
}  // namespace tolvan
