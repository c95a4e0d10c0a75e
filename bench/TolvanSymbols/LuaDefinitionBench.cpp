// Go to definition over every identifier of a generated 2,000-file Lua
// project: each file parsed and its facts stated, then every identifier
// resolved and turned into definition rows against a world over all the
// facts. Files require each other, declare classes with annotation comments
// and extend, and call methods with ":". Prints the median and 99th
// percentile per call; the last line is the 99th percentile.

#include <cstdio>
#include <random>
#include <string>

#include "bench/TolvanSymbols/DefinitionTiming.h"
#include "bench/support/BenchSummary.h"

namespace {

using namespace tolvan::bench;

constexpr int kFiles = 2000;

std::string luaFile(int i, std::mt19937& random) {
    const int j = static_cast<int>(random() % kFiles);
    const int k = static_cast<int>(random() % kFiles);
    const std::string I = std::to_string(i), J = std::to_string(j), K = std::to_string(k);
    const std::string C = "Class" + I;
    return "local Base = require('pkg" + std::to_string(j / 100) + ".mod" + J + "')\n" + "local util = require('pkg" +
           std::to_string(k / 100) + ".mod" + K + "')\n\n" + "---@class " + C + " : Class" + J +
           "\n---@field helper Class" + J + "\n" + "local " + C + " = Base:extend()\n\n" + "function " + C +
           ".new(x)\n  local self = setmetatable({}, { __index = " + C + " })\n" +
           "  self.value = x\n  return self\nend\n\n" + "---@return " + C + "\nfunction " + C + ":run" + I +
           "(other)\n  other:run" + J + "(self)\n" + "  self.helper:run" + J +
           "(nil)\n  local y = util.new(1)\n  y:run" + K + "(self)\n  return self\nend\n\n" + "---@param c " + C +
           "\nlocal function make" + I + "(c)\n  c:run" + I + "(nil)\n  return " + C + ".new(c.value)\nend\n\nreturn " +
           C + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    addDefinitionBench(
        "BM_LuaDefinitions",
        {.packId = "lua", .path = groupedPath("pkg", "/mod", ".lua"), .source = luaFile, .nodeTypes = {"identifier"}});
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs&) {
        const auto it = definitionResults().find("lua");
        const DefinitionFigures lua = it == definitionResults().end() ? DefinitionFigures{} : it->second;
        printDefinitionFigures("lua", lua, false);
        char line[160];
        std::snprintf(line, sizeof line, "p99 ms %.3f (lua, 2000-file project)", lua.p99Ms);
        return tolvan::bench::withGoals(line, {tolvan::bench::noGoal("lua_p99_ms", lua.p99Ms)});
    });
}
