/*
 * Parses every given text up front and then answers lookups from three maps keyed by path. A
 * question runs from a marked snippet to a byte offset, through the resolver with this object
 * passed as the world, and on to the definition engine, which gets the same object. Lookups across
 * files therefore come back into the overrides below, which scan the maps in path order and so
 * give results in a stable order.
 */
#pragma once
// A small in-memory project for resolver tests: files parsed with their
// pack, the facts each file's resolver states, and a symbol world over those
// facts, so go to definition can be asked at a spot written as a snippet of
// the file with "|" where the caret stands.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/index/ReadingFacts.h"
#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/ReferenceResolver.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan::testing {

// Every path has an entry in texts_ and trees_, but the tree is null when parsing gave none, and
// facts_ then gets no entry from that text.
class ScriptProject final : public SymbolWorld {
public:
    // The pack id must name a known pack whose references resolver is set, as both are
    // dereferenced unchecked.
    ScriptProject(std::string packId, std::vector<std::pair<std::string, std::string>> files) {
        pack_ = LanguagePacks::pack(packId);
        for (auto& [path, text] : files) {
            auto tree = SyntaxTree::parse(text, *pack_);
            if (tree) facts_[path] = ReadingFacts::fileFacts(*pack_->references, *tree, path);
            trees_[path] = std::move(tree);
            // Moved last, because the parse above still reads the text.
            texts_[path] = std::move(text);
        }
    }

    const LanguagePack& pack() const { return *pack_; }
    const FileFacts& facts(const std::string& path) const { return facts_.at(path); }
    // Needs a path that parsed; an unknown one makes at() throw. The tree is mutable even though
    // the project is const.
    SyntaxTree& tree(const std::string& path) const { return *trees_.at(path); }

    // The caret's byte offset: where "|" stands in the first occurrence of
    // `snippet` (written without the "|") in the file.
    std::size_t offsetOf(const std::string& path, std::string snippet) const {
        // Only the first bar is the marker, so a later "||" in the snippet is matched as code.
        // Without a bar, erase throws std::out_of_range.
        const std::size_t bar = snippet.find('|');
        snippet.erase(bar, 1);
        const std::size_t at = texts_.at(path).find(snippet);
        EXPECT_NE(at, std::string::npos) << snippet;
        // For "return |local" the bar is at 7, so a match at byte 100 gives 107, the "l" of local.
        return at + bar;
    }

    std::optional<Resolution> resolve(const std::string& path, const std::string& snippet) const {
        return ReadingFacts::resolveAt(*pack_->references, *trees_.at(path), offsetOf(path, snippet), path, *this);
    }

    // "path:line" of each definition shown for the caret, joined by " ".
    std::string definitions(const std::string& path, const std::string& snippet) const {
        const std::optional<Resolution> r = resolve(path, snippet);
        // An empty string stands both for no resolution and for a resolution without definitions.
        if (!r) return "";
        std::string out;
        for (const Definition& d : DefinitionEngine::definitions(*r, *this, pack_->references->ignoresCase())) {
            if (!out.empty()) out += " ";
            out += d.path + ":" + std::to_string(d.line);
        }
        return out;
    }

    std::vector<DeclaredType> types(std::string_view name) const override {
        std::vector<DeclaredType> out;
        for (const auto& [path, facts] : facts_)
            for (const TypeFacts& t : facts.types)
                if (lowercased(t.name) == lowercased(name)) out.push_back({path, t});
        return out;
    }
    std::vector<std::string> pathsMatching(const TypeRef& ref) const override {
        std::vector<std::string> out;
        for (const auto& [path, text] : texts_) {
            const std::size_t dot = path.rfind('.');
            const std::size_t slash = path.rfind('/');
            // A dot counts only after the last slash: "lib/message.h" is matched as "lib/message",
            // while "v1.2/message" stays whole.
            const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
            if (DefinitionEngine::matchesModule(ref, hasExtension ? path.substr(0, dot) : path)) out.push_back(path);
        }
        return out;
    }
    std::vector<std::string> pathsNamed(std::string_view fileName) const override {
        std::vector<std::string> out;
        // Goes over the texts, so a file that did not parse is still found by name.
        for (const auto& [path, text] : texts_) {
            const std::size_t slash = path.rfind('/');
            const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
            if (lowercased(last) == lowercased(fileName)) out.push_back(path);
        }
        return out;
    }
    // No registrations exist in this world, whatever kind or name is asked for.
    std::vector<std::pair<std::string, Registration>> registrations(RegistrationKind, std::string_view) const override {
        return {};
    }

private:
    const LanguagePack* pack_ = nullptr;
    std::map<std::string, std::shared_ptr<SyntaxTree>> trees_;
    std::map<std::string, std::string> texts_;
    std::map<std::string, FileFacts> facts_;
};

}  // namespace tolvan::testing
