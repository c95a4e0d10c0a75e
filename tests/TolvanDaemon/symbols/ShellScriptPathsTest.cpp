#include <filesystem>

#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

using testing::RunningBox;

// Scripts without an extension and without the executable bit are indexed
// when they stand in a folder that holds scripts, however deep.
TEST(ShellScriptPaths, ExtensionlessScriptsInScriptFoldersAreIndexed) {
    testing::RegisteredGrammars grammars{"bash"};
    RunningBox box;
    LocalClient local{*box.services};
    const std::filesystem::path root = box.dir / "ops";
    testing::writeTreeFile(root / "sbin/backup", "#!/bin/sh\nbackup_all() { :; }\n");
    testing::writeTreeFile(root / "usr/libexec/helper", "#!/bin/bash\nhelp_out() { :; }\n");
    testing::writeTreeFile(root / "notes/draft", "#!/bin/sh\nnot_a_script() { :; }\n");
    local.saveFileRoot({.id = "ops", .name = "Ops", .path = root.string()});
    local.symbols("ops", "warm", 1);  // waits for the first build

    const struct {
        const char* name;
        const char* path;  // "" when no file declares it in the index
    } cases[] = {
        {"backup_all", "sbin/backup"},
        {"help_out", "usr/libexec/helper"},
        {"not_a_script", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string found;
        for (const SymbolHit& hit : local.symbols("ops", std::string(c.name), 10))
            if (hit.name == c.name) found = hit.path;
        EXPECT_EQ(found, c.path);
    }
}

}  // namespace
}  // namespace tolvan
