/*
 * Plays the language side of the symbol index with line-based scanners in place of real grammars.
 * A path and the first bytes of its text choose a pack, a Scanner turns the text into symbols and,
 * for toy files, the facts that resolution needs, and Parsed turns a position in a text into a
 * lookup in those facts through DefinitionEngine. The public atomics let a test switch the shell
 * pack, change the toy pack's version and count scans while other threads use the object.
 */
#pragma once
// A small language for the symbol index's tests, so the index, its file and
// go to definition can be tested without grammar packs. Files ending in
// ".toy" hold one declaration per line:
//
//   class Name [extends Base] [implements I, J]
//     def method / prop property
//   fn function
//   register tag|views name
//
// A reference "Recv.name" resolves to the member `name` of the type Recv, any
// other word to the type of that name. Extension-less files are shell
// scripts (their functions are "name() {" lines) when the shell pack is on.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/index/SymbolLanguages.h"
#include "TolvanSymbols/index/SymbolTable.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"

namespace tolvan::testing {

class ToyLanguages final : public SymbolLanguages {
public:
    std::atomic<bool> shellOn{true};
    std::atomic<int> toyVersion{1};
    std::atomic<int> scans{0};  // files handed to a scanner
    // loadGrammar() is const yet records its calls, hence mutable. Hold the mutex to read the list
    // while loads may still run.
    mutable std::mutex grammarMutex;
    mutable std::vector<std::string> grammarsLoaded;

    // Raising toyVersion from 1 to 2 changes the second field from toy@1 to toy@2 and leaves the
    // rest of the pack as it was.
    PackChoice toy() const {
        return PackChoice{
            "toy", "toy@" + std::to_string(toyVersion.load()), PackChoice::Source::Grammar, {"toy"}, true};
    }
    PackChoice shell() const { return PackChoice{"bash", "bash@1", PackChoice::Source::Grammar, {"bash"}, true}; }

    // Goes by extension alone, so it never answers with the shell pack; that one depends on the
    // name or the first line and is left to packForFile().
    std::optional<PackChoice> availablePack(std::string_view path) const override {
        if (pathExtension(path) == "toy") return toy();
        return std::nullopt;
    }
    std::optional<PackChoice> shellPack() const override {
        return shellOn ? std::optional<PackChoice>(shell()) : std::nullopt;
    }
    // The extension decides first, so a .toy file is toy even if it opens with a shebang, and any
    // other extension gets no pack. A file without one is shell by its path or by a head that
    // starts with one of these two shebangs; "#!/usr/bin/env bash" matches neither.
    std::optional<PackChoice> packForFile(std::string_view path, std::string_view head) const override {
        if (auto pack = availablePack(path)) return pack;
        if (!pathExtension(path).empty() || !shellOn) return std::nullopt;
        if (isScriptPath(path) || head.starts_with("#!/bin/sh") || head.starts_with("#!/bin/bash")) return shell();
        return std::nullopt;
    }
    bool isScriptPath(std::string_view path) const override {
        const std::size_t slash = path.rfind('/');
        const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
        // The rc names match in any folder, but bin/ only at the very start: "bin/run" is a
        // script, "tools/bin/run" is not.
        return pathExtension(path).empty() && (name == ".bashrc" || name == "bashrc" || path.starts_with("bin/"));
    }
    std::vector<std::string> availableIds() const override {
        return shellOn ? std::vector<std::string>{"bash", "toy"} : std::vector<std::string>{"toy"};
    }
    // Only "rb" counts as a language without a pack: counts of rb 3 and py 2 give back rb 3 alone.
    // suggested() answers to the same key.
    std::map<std::string, std::int64_t> missing(const std::map<std::string, std::int64_t>& counts) const override {
        std::map<std::string, std::int64_t> out;
        if (const auto it = counts.find("rb"); it != counts.end()) out.insert(*it);
        return out;
    }
    std::vector<std::string> suggested(const std::map<std::string, std::int64_t>& counts) const override {
        return counts.contains("rb") ? std::vector<std::string>{"ruby"} : std::vector<std::string>{};
    }

    class Scanner final : public SourceScanner {
    public:
        // Keeps a reference, so the ToyLanguages must outlive its scanners.
        explicit Scanner(const ToyLanguages& owner) : owner_(owner) {}
        ScannedSymbols scan(std::string_view path, std::string_view text, std::string_view) override {
            // newScanner() is const and hands over a const reference, while the count has to
            // change; the cast is valid as long as the ToyLanguages object itself was not declared
            // const. The atomic lets scanners on several threads count together.
            ++const_cast<ToyLanguages&>(owner_).scans;
            return pathExtension(path) == "toy" ? scanToy(path, text) : scanShell(text);
        }

    private:
        const ToyLanguages& owner_;
    };

    std::unique_ptr<SourceScanner> newScanner() const override { return std::make_unique<Scanner>(*this); }

    class Parsed final : public ParsedSource {
    public:
        explicit Parsed(std::string text) : text_(std::move(text)) {}
        // No line and column is ever mapped, so a test passes byte offsets to definitions()
        // itself.
        std::optional<std::size_t> offset(std::int64_t, std::int64_t) const override { return std::nullopt; }
        // The offset must be the first character of a word, since the name is read forwards only,
        // and must not exceed the text's length, or substr throws. In "Foo.bar", offset 4 reads
        // "bar", sees the dot at 3, walks back to 0 and looks up member bar of Foo; offset 0 looks
        // up the type Foo.
        std::optional<std::vector<Definition>> definitions(std::size_t offset,
                                                           const SymbolWorld& world) const override {
            std::size_t end = offset;
            while (end < text_.size() && isWord(text_[end])) ++end;
            const std::string name = text_.substr(offset, end - offset);
            if (name.empty()) return std::nullopt;
            // At least 2, so that there is room for a receiver before the dot.
            if (offset >= 2 && text_[offset - 1] == '.') {
                std::size_t start = offset - 1;
                while (start > 0 && isWord(text_[start - 1])) --start;
                const std::string receiver = text_.substr(start, offset - 1 - start);
                const Resolution r{Resolution::Member{{TypeRef{.name = receiver}}, name, {}}};
                return rowsOrNone(DefinitionEngine::definitions(r, world, false));
            }
            return rowsOrNone(
                DefinitionEngine::definitions(Resolution{Resolution::Type{TypeRef{.name = name}}}, world, false));
        }

    private:
        // An empty list would say the declaration lies outside the project.
        static std::optional<std::vector<Definition>> rowsOrNone(std::vector<Definition> rows) {
            if (rows.empty()) return std::nullopt;
            return rows;
        }

        std::string text_;
    };

    std::unique_ptr<ParsedSource> parse(std::string_view text, const PackChoice&, std::string_view,
                                        std::string_view) const override {
        // Copies the text, so the result does not depend on the caller's buffer.
        return std::make_unique<Parsed>(std::string(text));
    }
    void loadGrammar(std::string_view id) const override {
        std::scoped_lock lock(grammarMutex);
        grammarsLoaded.emplace_back(id);
    }

    // isalnum is undefined for negative values, which a plain char may hold.
    static bool isWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    // Fills two views of the same lines: out.symbols, a flat list, and facts, where members hang
    // under their type. A register line goes into the facts only.
    static ScannedSymbols scanToy(std::string_view path, std::string_view text) {
        ScannedSymbols out;
        FileFacts facts;
        // The path without its last extension: "app/user.toy" gives "app/user".
        std::string module(path.substr(0, path.rfind('.')));
        std::istringstream lines{std::string(text)};
        std::string line;
        for (std::int64_t number = 1; std::getline(lines, line); ++number) {
            std::istringstream words(line);
            std::string word;
            words >> word;
            // Counted from 0: for "  def save" the search starts at 3, just past the keyword's
            // first letter, and gives 6.
            const auto column = [&line](const std::string& name) {
                return static_cast<std::int64_t>(line.find(name, line.find_first_not_of(' ') + 1));
            };
            std::string name;
            words >> name;
            // Blank lines and a keyword with no name declare nothing, but still count in number.
            if (name.empty()) continue;
            if (word == "class") {
                TypeFacts type{name, module, SymbolKind::Class, number, {}, {}, {}};
                std::optional<std::string> parent;
                for (std::string more; words >> more;) {
                    if (more == "extends" && words >> more) {
                        type.supers.push_back(TypeRef{.name = more});
                        // Keeps the first base as the parent; further ones are added to supers
                        // only.
                        parent = parent.value_or(more);
                    } else if (more == "implements") {
                        for (std::string i; words >> i;)
                            type.interfaces.push_back(TypeRef{.name = i.substr(0, i.find(','))});
                    }
                }
                out.symbols.push_back({name, SymbolKind::Class, number, column(name), std::nullopt, line, parent});
                facts.types.push_back(std::move(type));
            } else if (word == "def" || word == "prop") {
                const SymbolKind kind = word == "def" ? SymbolKind::Method : SymbolKind::Property;
                std::optional<std::string> container;
                // A member belongs to the last class seen, whatever its indentation, even after an
                // fn line. Before any class it becomes a symbol with no container and enters no
                // facts.
                if (!facts.types.empty()) {
                    container = facts.types.back().name;
                    facts.types.back().members.push_back({name, kind, number, false, {}});
                }
                out.symbols.push_back({name, kind, number, column(name), container, line, std::nullopt});
            } else if (word == "fn") {
                facts.functions.push_back({name, SymbolKind::Function, number, false, {}});
                out.symbols.push_back(
                    {name, SymbolKind::Function, number, column(name), std::nullopt, line, std::nullopt});
            } else if (word == "register") {
                // Here name holds the kind and the next word is what gets registered; any kind but
                // "views" counts as a tag.
                std::string registered;
                words >> registered;
                facts.registrations.push_back({name == "views" ? RegistrationKind::Views : RegistrationKind::Tag,
                                               registered,
                                               {},
                                               {},
                                               {},
                                               number});
            }
        }
        out.facts = std::move(facts);
        return out;
    }

    // Whatever stands before "() {" is the name: "greet() {" has it at 5 and gives greet at column
    // 0. A line that begins with the parentheses is skipped.
    static ScannedSymbols scanShell(std::string_view text) {
        ScannedSymbols out;
        std::istringstream lines{std::string(text)};
        std::string line;
        for (std::int64_t number = 1; std::getline(lines, line); ++number) {
            const std::size_t paren = line.find("() {");
            if (paren != std::string::npos && paren > 0)
                out.symbols.push_back(
                    {line.substr(0, paren), SymbolKind::Function, number, 0, std::nullopt, line, std::nullopt});
        }
        return out;
    }
};

}  // namespace tolvan::testing
