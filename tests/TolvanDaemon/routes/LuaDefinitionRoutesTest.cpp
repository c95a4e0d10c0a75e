#include <filesystem>

#include <gtest/gtest.h>

#include "TolvanCore/client/remote/RemoteClient.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

using testing::RunningBox;

// A Lua root where two classes have a method of one name: go to definition
// must follow require and the annotation comments to the right one, in
// process and over the admin socket alike.
class LuaDefinitionRoutesTest : public ::testing::Test {
protected:
    LuaDefinitionRoutesTest() {
        const std::filesystem::path root = box.dir / "game";
        testing::writeTreeFile(root / "src/shapes/square.lua",
                               "local Square = {}\nfunction Square:draw() end\nreturn Square\n");
        testing::writeTreeFile(root / "src/shapes/circle.lua",
                               "---@class Circle\nlocal Circle = {}\nfunction Circle:draw() end\nreturn Circle\n");
        testing::writeTreeFile(root / "src/main.lua",
                               "local square = require('shapes.square')\n"
                               "square:draw()\n"
                               "---@param c Circle\n"
                               "local function paint(c)\n"
                               "  c:draw()\n"
                               "end\n");
        local.saveFileRoot({.id = "game", .name = "Game", .path = root.string()});
        local.symbols("game", "warm", 1);  // the first build ends before the lookups
    }

    testing::RegisteredGrammars grammars{"lua"};
    RunningBox box;
    LocalClient local{*box.services};
    std::unique_ptr<RemoteClient> remote = socketClient((box.dir / "sock" / "tolvand.sock").string());
};

TEST_F(LuaDefinitionRoutesTest, RequiresAndAnnotationsLeadToTheRightMethod) {
    const struct {
        std::int64_t line;
        std::int64_t column;
        const char* name;
        const char* expectedPath;
        std::int64_t expectedLine;
    } cases[] = {
        {2, 7, "draw", "src/shapes/square.lua", 2},
        {5, 4, "draw", "src/shapes/circle.lua", 3},
        {1, 31, "square", "src/shapes/square.lua", 1},
        {3, 12, "Circle", "src/shapes/circle.lua", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at line " + std::to_string(c.line));
        const SymbolContext at{.path = "src/main.lua", .line = c.line, .column = c.column};
        for (TolvanClient* client : {static_cast<TolvanClient*>(&local), static_cast<TolvanClient*>(remote.get())}) {
            const std::vector<SymbolHit> hits = client->definitions("game", c.name, at);
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_EQ(hits[0].path, c.expectedPath);
            EXPECT_EQ(hits[0].line, c.expectedLine);
        }
    }
}

}  // namespace
}  // namespace tolvan
