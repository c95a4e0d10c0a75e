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

// A Go module and a Rust crate in one root: go to definition from a typed
// receiver, an aliased import and a use tree answers in process and over
// the admin socket alike.
class CompiledDefinitionRoutesTest : public ::testing::Test {
protected:
    CompiledDefinitionRoutesTest() {
        root = box.dir / "code";
        testing::writeTreeFile(root / "go.mod", "module corp/app\n");
        testing::writeTreeFile(root / "server/config.go", "package server\n\ntype Config struct {\n\tPort int\n}\n");
        testing::writeTreeFile(root / "server/server.go",
                               "package server\n\ntype Server struct {\n\tcfg Config\n}\n\n"
                               "func NewServer() *Server { return &Server{} }\n\n"
                               "func (s *Server) Run() {\n\t_ = s.cfg.Port\n}\n");
        testing::writeTreeFile(
            root / "cmd/tool/main.go",
            "package main\n\nimport srv \"corp/app/server\"\n\nfunc main() {\n\tsrv.NewServer().Run()\n}\n");
        // A field typed through the module's import path, used from another
        // file: the index must state app.go's facts knowing the root that
        // holds go.mod.
        testing::writeTreeFile(
            root / "cmd/tool/app.go",
            "package main\n\nimport \"corp/app/server\"\n\ntype App struct {\n\tsrv *server.Server\n}\n");
        // A method of the same name beside the use, which a search by name
        // would rank first.
        testing::writeTreeFile(root / "cmd/tool/decoy.go",
                               "package main\n\ntype Decoy struct{}\n\nfunc (d Decoy) Run() {}\n");
        testing::writeTreeFile(root / "cmd/tool/start.go", "package main\n\nfunc start(a *App) {\n\ta.srv.Run()\n}\n");
        testing::writeTreeFile(root / "src/lib.rs",
                               "mod net;\nuse net::{Pool};\n\npub fn run(p: &Pool) {\n    p.get();\n}\n");
        testing::writeTreeFile(root / "src/net.rs", "pub struct Pool;\n\nimpl Pool {\n    pub fn get(&self) {}\n}\n");
        local.saveFileRoot({.id = "code", .name = "Code", .path = root.string()});
        local.symbols("code", "warm", 1);  // the first build ends before the lookups
    }

    testing::RegisteredGrammars grammars{"go", "rust"};
    RunningBox box;
    LocalClient local{*box.services};
    std::unique_ptr<RemoteClient> remote = socketClient((box.dir / "sock" / "tolvand.sock").string());
    std::filesystem::path root;
};

struct RouteSite {
    const char* path;
    std::int64_t line;
    std::int64_t column;  // the name's first UTF-16 unit, 0-based
    const char* name;
    const char* expectedPath;
    std::int64_t expectedLine;
};

void expectFirstDefinitions(const std::vector<RouteSite>& cases, std::initializer_list<TolvanClient*> clients) {
    for (const RouteSite& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.name);
        const SymbolContext at{.path = c.path, .line = c.line, .column = c.column};
        for (TolvanClient* client : clients) {
            const std::vector<SymbolHit> hits = client->definitions("code", c.name, at);
            ASSERT_FALSE(hits.empty());
            EXPECT_EQ(hits[0].path, c.expectedPath);
            EXPECT_EQ(hits[0].line, c.expectedLine);
        }
    }
}

TEST_F(CompiledDefinitionRoutesTest, GoSelectorsAndImportsLeadToTheirDefinitions) {
    expectFirstDefinitions({{"server/server.go", 10, 11, "Port", "server/config.go", 4},
                            {"cmd/tool/main.go", 6, 5, "NewServer", "server/server.go", 7},
                            {"cmd/tool/main.go", 6, 17, "Run", "server/server.go", 9},
                            {"cmd/tool/start.go", 4, 7, "Run", "server/server.go", 9}},
                           {&local, remote.get()});
}

TEST_F(CompiledDefinitionRoutesTest, RustMethodsAndUseTreesLeadToTheirDefinitions) {
    expectFirstDefinitions(
        {{"src/lib.rs", 5, 6, "get", "src/net.rs", 4}, {"src/lib.rs", 2, 10, "Pool", "src/net.rs", 1}},
        {&local, remote.get()});
}

}  // namespace
}  // namespace tolvan
