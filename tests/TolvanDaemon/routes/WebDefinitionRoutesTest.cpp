/*
 * Asks for definitions at exact places in a small TypeScript and PHP tree and compares the path
 * and line of the answer. The fixture saves the tree as the root "web" and searches once to have
 * it indexed, then the one test sends each lookup through both clients. They share the box and its
 * index, so a difference between them can only come from the way the request travels.
 */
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

// A root where two classes have a method of one name: go to definition from
// a typed receiver must answer the one the receiver's class declares, in
// process and over the admin socket alike.
class WebDefinitionRoutesTest : public ::testing::Test {
protected:
    WebDefinitionRoutesTest() {
        root = box.dir / "web";
        testing::writeTreeFile(root / "src/a.ts", "export class A {\n  save() {}\n}\n");
        testing::writeTreeFile(root / "src/b.ts", "export class B {\n  save() {}\n}\n");
        testing::writeTreeFile(root / "src/main.ts", "import { B } from './b';\nconst b = new B();\nb.save();\n");
        testing::writeTreeFile(root / "app/First.php",
                               "<?php\nnamespace App;\n\nclass First {\n    public function save() {}\n}\n");
        testing::writeTreeFile(root / "app/Second.php",
                               "<?php\nnamespace App;\n\nclass Second {\n    public function save() {}\n}\n");
        // The call is written SAVE while the class declares save: PHP method names ignore case, so
        // the lookup must as well.
        testing::writeTreeFile(root / "app/run.php", "<?php\nuse App\\Second;\n\n$s = new Second();\n$s->SAVE();\n");
        local.saveFileRoot({.id = "web", .name = "Web", .path = root.string()});
        local.symbols("web", "warm", 1);  // the first build ends before the lookups
    }

    // The box comes before the two clients because they are built from its services and its
    // folder.
    testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript", "php"};
    RunningBox box;
    LocalClient local{*box.services};
    std::unique_ptr<RemoteClient> remote = socketClient((box.dir / "sock" / "tolvand.sock").string());
    std::filesystem::path root;
};

TEST_F(WebDefinitionRoutesTest, TypedReceiversLeadToTheirOwnClassesMethod) {
    const struct {
        const char* path;
        std::int64_t line;
        std::int64_t column;
        const char* name;
        const char* expectedPath;
        std::int64_t expectedLine;
    } cases[] = {
        {"src/main.ts", 3, 2, "save", "src/b.ts", 2},
        {"src/main.ts", 2, 14, "B", "src/b.ts", 1},
        {"app/run.php", 5, 4, "SAVE", "app/Second.php", 5},
        {"app/run.php", 4, 9, "Second", "app/Second.php", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.name);
        const SymbolContext at{.path = c.path, .line = c.line, .column = c.column};  // the name's first unit
        for (TolvanClient* client : {static_cast<TolvanClient*>(&local), static_cast<TolvanClient*>(remote.get())}) {
            const std::vector<SymbolHit> hits = client->definitions("web", c.name, at);
            // Exactly one hit is part of the check: a lookup by name alone would find save in both
            // classes. The assertion also guards the reads of hits[0] below.
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_EQ(hits[0].path, c.expectedPath);
            EXPECT_EQ(hits[0].line, c.expectedLine);
        }
    }
}

}  // namespace
}  // namespace tolvan
