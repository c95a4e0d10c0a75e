#pragma once
// Go to definition through the box: a folder root is indexed with the real
// packs of the given languages, and the caret's answer comes from the
// language's resolver rather than from a search by name.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanDaemon/client/local/LocalFilesClient.h"
#include "TolvanDaemon/client/local/LocalSymbolsClient.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan::testing {

class BoxDefinitionsTest : public ::testing::Test {
protected:
    // The grammars are registered before the box starts, so its first index build sees them.
    explicit BoxDefinitionsTest(std::initializer_list<std::string> grammarIds) : grammars(grammarIds) {}

    void addRoot(const std::vector<std::pair<std::string, std::string>>& files) {
        const std::filesystem::path root = box.dir / "code";
        for (const auto& [path, text] : files) writeTreeFile(root / path, text);
        localFiles.saveFileRoot({.id = "code", .name = "Code", .path = root.string()});
        localSymbols.symbols("code", "warm", 1);  // waits for the first build
    }

    // "path:line" of each answer.
    std::string definitions(const std::string& name, const std::string& path, std::int64_t line, std::int64_t column) {
        std::string out;
        for (const SymbolHit& hit :
             localSymbols.definitions("code", name, SymbolContext{.path = path, .line = line, .column = column}))
            out += (out.empty() ? "" : " ") + hit.path + ":" + std::to_string(hit.line);
        return out;
    }

    RegisteredGrammars grammars;
    RunningBox box;
    // The two areas these tests call, in process as LocalClient answers them.
    LocalFilesClient localFiles{*box.services};
    LocalSymbolsClient localSymbols{*box.services};
};

}  // namespace tolvan::testing
