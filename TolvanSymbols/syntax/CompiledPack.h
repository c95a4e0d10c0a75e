#pragma once
// A grammar pack ready to scan with: its tags query compiled for one loaded
// grammar, its definition patterns split into those the tree's kinds find
// and those left to the query engine, the role of every capture, the text
// predicates of every pattern, the grammar's node type names with what the
// pack's tables say of each, and the field ids the scanner looks up.
// Immutable once built and shared by every thread; built once per loaded
// grammar and kept in a process-wide cache by pack id. The cache's lock is
// held only for map access, never while a query compiles.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "TolvanCore/symbols/SymbolKind.h"
#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/syntax/KindPatterns.h"

struct TSLanguage;
struct TSQuery;
struct TSQueryCapture;

namespace tolvan {

class Grammar;
class GrammarCache;

class CompiledPack {
public:
    enum class RoleKind { Definition, Name, Other };
    struct Role {
        RoleKind role = RoleKind::Other;
        std::optional<SymbolKind> kind;  // Definition: the kind the capture names
        bool kept = false;               // Definition: counts even inside a function body
        bool operator==(const Role&) const = default;
    };
    // What the pack's declaration tables say of one node kind, read once
    // for every symbol of the grammar, so reading a match compares numbers
    // where it would look names up at every ancestor.
    struct NodeRole {
        std::optional<SymbolKind> kind;                               // declares this kind
        const std::map<std::string, SymbolKind>* variants = nullptr;  // declares by its variant field
        bool container = false;
        bool containerSearch = false;  // a container named by the declaration that holds it
        std::uint16_t containerField = 0;
        bool function = false;
        std::uint16_t receiverField = 0;  // a method declared outside its type, by this field
        bool heritage = false;
        bool declares() const { return kind || variants != nullptr; }
    };
    struct Predicate {
        bool negated = false;
        std::uint32_t capture = 0;
        std::vector<std::string> values;
        bool operator==(const Predicate&) const = default;
    };

    // The compiled pack of a grammar pack, from the cache or built for the
    // pack's current grammar; none for other packs, a grammar the cache cannot
    // give, or a query that does not compile (tried again next time).
    static std::shared_ptr<const CompiledPack> compiled(const LanguagePack& pack, GrammarCache& grammars);
    static std::shared_ptr<const CompiledPack> compiled(const LanguagePack& pack);
    // Builds without the cache; none when the query does not compile.
    static std::shared_ptr<const CompiledPack> build(const LanguagePack& pack, std::shared_ptr<Grammar> grammar);

    // The kind named after "definition." in a capture name.
    static std::optional<SymbolKind> kindNamed(std::string_view name);
    static Role roleOf(std::string_view captureName);

    static void forget(const std::string& id);
    // Only when the cached pack was made for that very grammar.
    static void forget(const std::string& id, const Grammar* grammar);

    ~CompiledPack();
    CompiledPack(const CompiledPack&) = delete;
    CompiledPack& operator=(const CompiledPack&) = delete;

    const std::string& id() const { return pack_.id; }
    const LanguagePack& pack() const { return pack_; }
    const std::shared_ptr<Grammar>& grammar() const { return grammar_; }
    const TSLanguage* language() const { return language_; }
    // The whole tags query, the source of truth.
    const TSQuery* query() const { return query_; }
    // The definition patterns found by the tree's kinds, and the query of
    // the rest (none when the kinds take every one).
    const KindPatterns& kindPatterns() const { return kindPatterns_; }
    const TSQuery* engineQuery() const { return engineQuery_; }
    const std::vector<Role>& captureRoles() const { return roles_; }
    const std::vector<std::vector<Predicate>>& predicates() const { return predicates_; }
    // "" for a symbol number beyond the table. Inline: the readers ask for
    // nearly every node they look at.
    const std::string& typeName(std::uint32_t symbol) const {
        return symbol < typeNames_.size() ? typeNames_[symbol] : noTypeName();
    }
    // Nothing for a symbol number beyond the table.
    const NodeRole& nodeRole(std::uint32_t symbol) const {
        return symbol < nodeRoles_.size() ? nodeRoles_[symbol] : noNodeRole();
    }
    // The ids of the fields the scanner reads, 0 where the grammar has none.
    std::uint16_t nameField() const { return nameField_; }
    std::uint16_t bodyField() const { return bodyField_; }
    std::uint16_t variantField() const { return variantField_; }
    std::optional<std::uint16_t> fieldId(const std::string& name) const;
    // The id of any field of the grammar, as tree-sitter's own lookup by name
    // gives it without comparing the name with every field's; 0 for none.
    std::uint16_t anyFieldId(std::string_view name) const;
    // Told apart from every other compiled pack of the process, even one
    // made where a dropped one stood.
    std::uint64_t serial() const { return serial_; }

    // Whether a definition pattern left to the engine can start at a node of
    // this symbol; false for every symbol when `startsAnywhere`.
    bool startsAt(std::uint32_t symbol) const { return symbol < startKinds_.size() && startKinds_[symbol]; }
    // Some definition pattern may start at nodes of any type (a wildcard, a
    // supertype or several roots): the query has to run over the whole tree.
    bool startsAnywhere() const { return startsAnywhere_; }
    // By symbol: whether the scan's walk stops at a node of it, for the
    // kinds or for the engine.
    const std::vector<std::uint8_t>& walkStarts() const { return walkStarts_; }

    // Where the pack keeps no definition in a function's body (it has no
    // containers that would make them members, and keeps no local but a
    // preprocessor definition), the scan's walk passes over the bodies.
    enum class BodySkip : std::uint8_t {
        Never,
        Always,
        UnlessDirective,  // a body holding a preprocessor directive is entered
    };
    BodySkip bodySkip() const { return bodySkip_; }
    // By symbol: whether a node of it is one of the pack's functions.
    const std::vector<std::uint8_t>& functionKinds() const { return functionKinds_; }

    // Whether one match's captures pass the predicates of its pattern.
    bool satisfiesPredicates(std::uint32_t pattern, const TSQueryCapture* captures, std::uint32_t count,
                             std::string_view text) const;

private:
    CompiledPack(const LanguagePack& pack, std::shared_ptr<Grammar> grammar, TSQuery* query);
    static const std::string& noTypeName();
    static const NodeRole& noNodeRole();

    const LanguagePack pack_;
    const std::shared_ptr<Grammar> grammar_;
    const TSLanguage* const language_;
    TSQuery* const query_;
    KindPatterns kindPatterns_;
    TSQuery* engineQuery_ = nullptr;
    std::vector<Role> roles_;
    std::vector<std::string> typeNames_;
    std::vector<NodeRole> nodeRoles_;
    std::uint16_t nameField_ = 0;
    std::uint16_t bodyField_ = 0;
    std::uint16_t variantField_ = 0;
    std::map<std::string, std::uint16_t> fieldIds_;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, std::uint16_t, NameHash, std::equal_to<>> allFieldIds_;
    std::uint64_t serial_;
    std::vector<std::vector<Predicate>> predicates_;
    std::vector<bool> startKinds_;
    std::vector<std::uint8_t> walkStarts_;
    std::vector<std::uint8_t> functionKinds_;
    BodySkip bodySkip_ = BodySkip::Never;
    bool startsAnywhere_ = false;
};

}  // namespace tolvan
