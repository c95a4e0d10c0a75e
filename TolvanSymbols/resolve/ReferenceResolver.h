#pragma once
// One language's understanding of its source files: the facts a parsed file
// declares, and what the reference at a position refers to. Each language
// pack holds at most one; resolvers keep no state of their own (per-tree work
// goes into the tree's memo), so one instance serves every thread. Never
// fails: a position it does not understand answers nothing.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/facts/Resolution.h"

namespace tolvan {

class SymbolWorld;
class SyntaxTree;
struct LanguagePack;

class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;

    // The facts of the whole file, from its tree alone.
    virtual FileFacts facts(const SyntaxTree& tree, std::string_view path) const = 0;
    // What the name that begins at byte `offset` refers to.
    virtual std::optional<Resolution> resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                              const SymbolWorld& world) const = 0;
    // A bare name read in the file as a whole (its imports and top-level
    // declarations); for names a template looks up in its script.
    virtual std::optional<Resolution> resolveName(const SyntaxTree& tree, std::string_view name, std::string_view path,
                                                  const SymbolWorld& world) const {
        return std::nullopt;
    }
    // A name rendered from a template file by way of a views registration of
    // this resolver's language.
    virtual std::optional<Resolution> resolveFile(const Registration& registration, std::string_view path,
                                                  std::string_view name, const SymbolWorld& world) const {
        return std::nullopt;
    }
    // For a question at `offset` in a large file: a tree parsed from less than
    // the whole text that answers questions anywhere outside `blanked` (the
    // byte ranges it does not hold) as the whole file's tree would, reusing
    // what `previous` (such a tree of the same text, or none) parsed. None:
    // the whole text is to be parsed.
    virtual std::shared_ptr<SyntaxTree> focusedTree(const std::string& text, std::size_t offset,
                                                    const LanguagePack& pack, const SyntaxTree* previous,
                                                    std::vector<std::pair<std::size_t, std::size_t>>& blanked) const {
        return nullptr;
    }
    // Readies what the resolver keeps in the memo of a tree that is parsed
    // before any question needs it (a large file's whole tree, parsed on a
    // thread of its own) and that no world changes: the file's own names.
    // The question that first uses the tree then finds them built. Nothing
    // by default.
    virtual void prepare(const SyntaxTree& tree, std::string_view path) const {}
    // The places found, placed as the language's server shows them: a
    // declaration of a generated file in the source it was generated from, a
    // whole file at its first line of code. `tree` is the asking file's, for
    // its project root. Left as they are by default.
    virtual void placeDefinitions(std::vector<Definition>& rows, const SyntaxTree& tree) const {}
    // Whether the language's names compare without regard to case; lets the
    // definition engine match method names that way.
    virtual bool ignoresCase() const { return false; }
};

}  // namespace tolvan
