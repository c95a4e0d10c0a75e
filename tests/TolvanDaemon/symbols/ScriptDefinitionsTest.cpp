#include <gtest/gtest.h>

#include <filesystem>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

using testing::RunningBox;

// Go to definition in the scripting languages through the box: a folder
// root is indexed with the real packs, and the caret's answer comes from the
// language's resolver rather than from a search by name.
class ScriptDefinitionsTest : public ::testing::Test {
protected:
    void addRoot(const std::vector<std::pair<std::string, std::string>>& files) {
        const std::filesystem::path root = box.dir / "code";
        for (const auto& [path, text] : files) testing::writeTreeFile(root / path, text);
        local.saveFileRoot({.id = "code", .name = "Code", .path = root.string()});
        local.symbols("code", "warm", 1);  // waits for the first build
    }

    // "path:line" of each answer.
    std::string definitions(const std::string& name, const std::string& path, std::int64_t line, std::int64_t column) {
        std::string out;
        for (const SymbolHit& hit :
             local.definitions("code", name, SymbolContext{.path = path, .line = line, .column = column}))
            out += (out.empty() ? "" : " ") + hit.path + ":" + std::to_string(hit.line);
        return out;
    }

    testing::RegisteredGrammars grammars{"python", "bash", "lua"};
    RunningBox box;
    LocalClient local{*box.services};
};

TEST_F(ScriptDefinitionsTest, PythonMethodsResolveThroughTheReceiversClass) {
    addRoot({{"app/models.py",
              "class Base:\n    def save(self):\n        pass\n\nclass User(Base):\n    def save(self):\n        pass\n"},
             {"app/views.py", "from app.models import Base\n\ndef show(item: Base):\n    item.save()\n"}});
    // A search by name would offer both methods; the annotation picks Base's.
    EXPECT_EQ(definitions("save", "app/views.py", 4, 9), "app/models.py:2");
}

TEST_F(ScriptDefinitionsTest, ShellCommandsResolveThroughTheScriptsTheySource) {
    addRoot({{"tools/run.sh", "#!/bin/sh\n. ./lib.sh\ngreet\n"},
             {"tools/lib.sh", "greet() { echo hi; }\n"},
             {"other/greet.sh", "greet() { echo other; }\n"}});
    // Both files define greet; the one the script sources is the answer.
    EXPECT_EQ(definitions("greet", "tools/run.sh", 3, 0), "tools/lib.sh:1");
}

}  // namespace
}  // namespace tolvan
