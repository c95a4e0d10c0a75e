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

// Go to definition in Swift and Scala through the box: a folder root is
// indexed with the real packs, and the caret's answer comes from the
// language's resolver rather than from a search by name.
class ScalaSwiftDefinitionsTest : public ::testing::Test {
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

    testing::RegisteredGrammars grammars{"swift", "scala"};
    RunningBox box;
    LocalClient local{*box.services};
};

TEST_F(ScalaSwiftDefinitionsTest, SwiftMethodsResolveThroughTheReceiversType) {
    addRoot({{"Sources/App/Model.swift",
              "class Base {\n    func save() {}\n}\n\nclass User: Base {\n    func save() {}\n}\n"},
             {"Sources/App/Views.swift", "func show(item: Base) {\n    item.save()\n}\n"}});
    // A search by name would offer both methods; the parameter's type picks Base's.
    EXPECT_EQ(definitions("save", "Sources/App/Views.swift", 2, 9), "Sources/App/Model.swift:2");
}

TEST_F(ScalaSwiftDefinitionsTest, ScalaMethodsResolveThroughTheReceiversType) {
    addRoot({{"src/a/Models.scala",
              "package a\n\nclass Base {\n  def save(): Unit = ()\n}\n\nclass User extends Base {\n"
              "  override def save(): Unit = ()\n}\n"},
             {"src/a/Views.scala", "package a\n\nobject Views {\n  def show(item: Base): Unit = item.save()\n}\n"}});
    EXPECT_EQ(definitions("save", "src/a/Views.scala", 4, 36), "src/a/Models.scala:4");
}

}  // namespace
}  // namespace tolvan
