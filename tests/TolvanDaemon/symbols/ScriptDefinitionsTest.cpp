#include <gtest/gtest.h>

#include "tests/TolvanDaemon/symbols/BoxDefinitions.h"

namespace tolvan {
namespace {

// Go to definition in the scripting languages through the box.
class ScriptDefinitionsTest : public testing::BoxDefinitionsTest {
protected:
    ScriptDefinitionsTest() : BoxDefinitionsTest({"python", "bash", "lua"}) {}
};

TEST_F(ScriptDefinitionsTest, PythonMethodsResolveThroughTheReceiversClass) {
    addRoot(
        {{"app/models.py",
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
