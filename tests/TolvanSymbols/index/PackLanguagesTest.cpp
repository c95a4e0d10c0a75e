#include "TolvanSymbols/index/PackLanguages.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// Which files without an extension the index reads as possible shell
// scripts: start-up files by name, and files in the folders that hold
// scripts, at any depth of the path.
TEST(PackLanguages, ScriptPathsAreThoseTheShellFrameworkNames) {
    const struct {
        const char* path;
        bool script;
    } cases[] = {
        {"sbin/backup", true},
        {"usr/libexec/helper", true},
        {"bin/run", true},
        {"tools/scripts/deploy", true},
        {"script/setup", true},
        {".bashrc", true},
        {"home/.zshrc", true},
        {"src/tool", false},
        {"bin/run.py", false},
        {"sbinx/tool", false},
        {"libexec", false},  // the folder's name as the file itself
        {"Makefile", false},
    };
    const PackLanguages languages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(languages.isScriptPath(c.path), c.script);
    }
}

}  // namespace
}  // namespace tolvan
