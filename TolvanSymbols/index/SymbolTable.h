#pragma once
// One file root's symbol index: its scanned files and, beside them, the maps
// that make every lookup one map access (symbols by name, types by name, files
// by file name, registrations by key) and the candidate list of the fuzzy
// symbol search. A value: the symbol index service changes its own copy one
// change at a time and hands out immutable snapshots, which every reader
// (resolvers, the definition engine, searches) reads without locks.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "TolvanCore/symbols/SourceSymbol.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/facts/Resolution.h"
#include "TolvanSymbols/index/NameKey.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"

namespace tolvan {

class SymbolLanguages;

// One scanned file of a root.
struct SymbolFile {
    double mtime = 0;  // seconds since 1970 with the fraction, as the file's status gave it
    std::int64_t size = 0;
    std::vector<SourceSymbol> symbols;
    std::optional<FileFacts> facts;
    std::string pack;  // the scan key of the pack it was scanned with, "" for none

    bool operator==(const SymbolFile&) const = default;
};

struct SymbolRef {
    std::string path;
    SourceSymbol symbol;

    bool operator==(const SymbolRef&) const = default;
};

class SymbolTable final : public SymbolWorld {
public:
    using File = SymbolFile;
    using Ref = SymbolRef;

    // The primary content: one entry per scanned path (relative to the root).
    std::unordered_map<std::string, File> files;
    // name lower-cased -> every symbol with that key; a key only while its list is not empty
    std::unordered_map<std::string, std::vector<Ref>> byName;
    // one search candidate per name key added since the last compaction
    std::vector<NameKey> keys;
    std::unordered_map<std::string, std::size_t> keySlot;
    std::int64_t deadKeys = 0;  // candidates whose name has no symbols left
    std::int64_t revision = 0;  // only grows
    std::map<std::string, std::int64_t> extensions;  // of the path list, lower-cased
    std::vector<std::string> paths;
    std::int64_t symbolCount = 0;
    std::unordered_map<std::string, std::vector<std::string>> typesByName;
    std::optional<std::string> root;  // the root's real path
    std::unordered_map<std::string, std::vector<std::string>> byFileName;
    std::unordered_map<std::string, std::vector<std::string>> registered;

    // Sets, replaces or (with none) removes one path's entry, keeping every
    // derived map in step.
    void update(const std::string& path, std::optional<File> file);
    void setPaths(std::vector<std::string> newPaths);
    // Drops the candidates of dead names once there are many of them.
    void compactKeys();

    static std::map<std::string, std::int64_t> countExtensions(const std::vector<std::string>& paths);

    // SymbolWorld
    std::vector<DeclaredType> types(std::string_view name) const override;
    std::vector<std::string> pathsMatching(const TypeRef& ref) const override;
    std::vector<std::string> pathsNamed(std::string_view fileName) const override;
    std::vector<std::pair<std::string, Registration>> registrations(RegistrationKind kind,
                                                                    std::string_view name) const override;

    // Go to definition: first through the language at the context's position
    // when the file's bytes are given, else by the name, ranked for the context.
    std::vector<SymbolHit> lookupDefinitions(std::string_view root, std::string_view name, const SymbolContext& context,
                                             const std::optional<std::string>& text,
                                             const SymbolLanguages& languages) const;
    // The language step alone; none when any piece is missing.
    std::optional<std::vector<SymbolHit>> definitions(std::string_view root, std::string_view name,
                                                      const SymbolContext& context, std::string_view text,
                                                      const SymbolLanguages& languages) const;
    // Column and signature of a definition row the table holds no symbol for,
    // read from the file's line.
    std::optional<std::pair<std::int64_t, std::string>> lineSummary(const Definition& row) const;

    // Fuzzy symbol search, best first, at most `limit` hits.
    std::vector<SymbolHit> search(std::string_view query, std::int64_t limit, std::string_view root) const;
};

// The extension of a path's last component, as it is written; empty for none
// (a leading dot names a hidden file, not an extension).
std::string_view pathExtension(std::string_view path);

// The byte offset of a 1-based line and a column in UTF-16 units of UTF-8
// text; none when a line feed or the end comes first.
std::optional<std::size_t> byteOffset(std::string_view text, std::int64_t line, std::int64_t column);

}  // namespace tolvan
