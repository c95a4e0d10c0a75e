#pragma once
// A root on disk for the symbol table's tests: files written into a
// temporary folder, scanned into a table with the toy language, and go to
// definition over that table.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/index/SymbolDefinitions.h"
#include "TolvanSymbols/index/SymbolFileScan.h"
#include "TolvanSymbols/index/SymbolTable.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToyLanguage.h"

namespace tolvan::testing {

inline void writeToyFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct ToyRoot {
    TempDir dir;
    ToyLanguages languages;
    SymbolTable table;

    void add(const std::string& path, std::string_view text) {
        writeToyFile(dir / path, text);
        auto scanner = languages.newScanner();
        table.update(path, scanSymbolFile(dir.path().string(), path, languages, *scanner));
        std::vector<std::string> paths = table.paths;
        paths.push_back(path);
        table.setPaths(paths);
        table.root = dir.path().string();
    }
    // Go to definition from `context`, with the file's bytes unless told not to.
    std::vector<SymbolHit> lookup(std::string name, SymbolContext context, bool withText = true) const {
        std::optional<std::string> text;
        if (withText && context.path) {
            std::ifstream in(dir / *context.path, std::ios::binary);
            text = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return SymbolDefinitions::lookup(table, "web", name, context, text, languages);
    }
};

}  // namespace tolvan::testing
