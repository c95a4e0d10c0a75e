#pragma once
// A small project of source files parsed with their language packs, whose
// facts fill a real symbol table: the world go to definition asks. Sites are
// written as a snippet of the file with "|" where the cursor stands.

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanSymbols/facts/Resolution.h"
#include "TolvanSymbols/index/ReadingFacts.h"
#include "TolvanSymbols/index/SymbolTable.h"
#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/ReferenceResolver.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {

inline void PrintTo(const Definition& d, std::ostream* os) { *os << d.path << ":" << d.line << " " << d.name; }
inline void PrintTo(const TypeRef& r, std::ostream* os) {
    *os << "{" << r.name << " in " << r.module.value_or("-") << (r.exact ? " exact" : "") << (r.within ? " within" : "")
        << " file " << r.file.value_or("-") << (r.caseSensitive ? " cs" : "") << "}";
}

}  // namespace tolvan

namespace tolvan::testing {

// Writes the files under `root` as they are (bytes unchanged), for the
// questions that read a project's config or a package beside the sources.
template <typename Files>
void writeFiles(const std::filesystem::path& root, const Files& files) {
    for (const auto& [path, text] : files) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path, std::ios::binary) << text;
    }
}

class SourceProject {
public:
    using Files = std::vector<std::pair<std::string, std::string>>;

    // `root`, when given, becomes every tree's project root (for config files).
    explicit SourceProject(const Files& files, std::optional<std::string> root = std::nullopt) {
        std::vector<std::string> paths;
        for (const auto& [path, text] : files) {
            paths.push_back(path);
            texts_[path] = text;
            std::shared_ptr<SyntaxTree> tree = SyntaxTree::parse(path, text);
            SymbolFile file;
            if (tree) {
                tree->projectRoot = root;
                if (tree->pack().references)
                    file.facts = ReadingFacts::fileFacts(*tree->pack().references, *tree, path);
                trees_[path] = std::move(tree);
            }
            table.update(path, file);
        }
        table.setPaths(paths);
    }

    SyntaxTree& tree(const std::string& path) const {
        const auto it = trees_.find(path);
        if (it == trees_.end()) throw std::runtime_error("no tree for " + path);
        return *it->second;
    }
    SyntaxTree* treeOrNull(const std::string& path) const {
        const auto it = trees_.find(path);
        return it == trees_.end() ? nullptr : it->second.get();
    }
    const std::string& text(const std::string& path) const { return texts_.at(path); }
    FileFacts facts(const std::string& path) const { return table.files.at(path).facts.value().value(); }

    // The byte offset of the "|" in `site`, a snippet of the file's text
    // (written without the "|"), which must occur exactly once.
    std::size_t offsetOf(const std::string& path, const std::string& site) const {
        const std::size_t bar = site.find('|');
        const std::string snippet = site.substr(0, bar) + site.substr(bar + 1);
        const std::string& text = texts_.at(path);
        const std::size_t at = text.find(snippet);
        if (at == std::string::npos || text.find(snippet, at + 1) != std::string::npos)
            throw std::runtime_error("site not found exactly once: " + site);
        return at + bar;
    }

    std::optional<Resolution> resolutionAt(const std::string& path, const std::string& site) const {
        SyntaxTree& t = tree(path);
        return ReadingFacts::resolveAt(*t.pack().references, t, offsetOf(path, site), path, table);
    }

    // Rows of go to definition at the site; none when the resolver answers none.
    std::optional<std::vector<Definition>> definitionsAt(const std::string& path, const std::string& site) const {
        const auto resolution = resolutionAt(path, site);
        if (!resolution) return std::nullopt;
        const SyntaxTree& t = tree(path);
        return DefinitionEngine::definitions(*resolution, table, t.pack().references->ignoresCase());
    }

    SymbolTable table;

private:
    std::map<std::string, std::string> texts_;
    std::map<std::string, std::shared_ptr<SyntaxTree>> trees_;
};

// One reference site and the rows go to definition must answer (none: the
// resolver must not answer at all).
struct SiteCase {
    const char* path;
    const char* site;
    std::optional<std::vector<Definition>> rows;
};

inline void expectSites(const SourceProject& project, const std::vector<SiteCase>& cases) {
    for (const SiteCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + ": " + c.site);
        EXPECT_EQ(project.definitionsAt(c.path, c.site), c.rows);
    }
}

}  // namespace tolvan::testing
