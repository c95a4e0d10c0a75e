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
#include "TolvanSymbols/index/NamePool.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"

namespace tolvan {

// One scanned file of a root.
struct SymbolFile {
    double mtime = 0;  // seconds since 1970 with the fraction, as the file's status gave it
    std::int64_t size = 0;
    std::vector<SourceSymbol> symbols;
    std::optional<FileFacts> facts;
    std::string pack;  // the scan key of the pack it was scanned with, "" for none

    bool operator==(const SymbolFile&) const = default;
};

// One symbol of a name, as the path key and the symbol held in the table's
// own `files`: a view, valid while that file's entry is unchanged. A copy of
// the table points its refs at its own files.
struct SymbolRef {
    const std::string& path;
    const SourceSymbol& symbol;

    bool operator==(const SymbolRef& other) const { return path == other.path && symbol == other.symbol; }
};

// The refs of one name, in the order they were added. Nearly every name of a
// large root has one symbol: that ref is held in place, so such a name costs
// no block of its own, and only a name with more refs has an array.
class SymbolRefs {
public:
    SymbolRefs() = default;
    SymbolRefs(const SymbolRefs& other);
    SymbolRefs(SymbolRefs&& other) noexcept { swap(other); }
    SymbolRefs& operator=(SymbolRefs other) noexcept {
        swap(other);
        return *this;
    }
    ~SymbolRefs();

    const SymbolRef* begin() const { return data(); }
    const SymbolRef* end() const { return data() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const SymbolRef& operator[](std::size_t i) const { return data()[i]; }

    void push_back(const SymbolRef& ref);
    void reserve(std::size_t count);
    void swap(SymbolRefs& other) noexcept;

private:
    static constexpr std::uint32_t kInPlace = 1;
    bool inPlace() const { return capacity_ <= kInPlace; }
    const SymbolRef* data() const;
    SymbolRef* data();

    // One ref in place, or the array of many.
    union Storage {
        Storage() : many(nullptr) {}
        SymbolRef one;
        SymbolRef* many;
    } storage_;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = kInPlace;
};

// The slot in a table's `keys` of every name key that has a candidate there.
// An open-addressing table of slot numbers, each with a piece of its key's
// hash, 8 bytes a bucket where a map node with its key cost 56; a key's text
// is the candidate's own, so every call is given the candidates.
class NameSlots {
public:
    using Keys = std::vector<NameKey>;

    std::optional<std::size_t> find(std::string_view key, const Keys& keys) const;
    // The slot of a key that has one; throws std::out_of_range for another.
    std::size_t at(std::string_view key, const Keys& keys) const;
    // Files `slot` for `key` unless the key has one already; `keys[slot]`
    // need not be there yet.
    void emplace(std::string_view key, std::size_t slot, const Keys& keys);
    void reserve(std::size_t count);
    void clear();
    std::size_t size() const { return size_; }
    std::size_t bytes() const { return buckets_.capacity() * sizeof(Bucket); }

private:
    static constexpr std::uint32_t kEmpty = 0xffffffffu;
    struct Bucket {
        std::uint32_t slot = kEmpty;
        std::uint32_t hash = 0;
    };
    static std::uint32_t hashOf(std::string_view key);
    // The bucket of `key`, or the empty one where it would go.
    std::size_t probe(std::string_view key, std::uint32_t hash, const Keys& keys) const;
    void grow(std::size_t buckets);

    std::vector<Bucket> buckets_;  // a power of two of them, or none
    std::size_t size_ = 0;
};

class SymbolTable final : public SymbolWorld {
public:
    using File = SymbolFile;
    using Ref = SymbolRef;

    SymbolTable() = default;
    SymbolTable(const SymbolTable& other);
    SymbolTable& operator=(const SymbolTable& other);
    SymbolTable(SymbolTable&&) = default;
    SymbolTable& operator=(SymbolTable&&) = default;
    ~SymbolTable() override = default;

    // The primary content: one entry per scanned path (relative to the root).
    // Changed only through update(), which keeps the refs of byName valid.
    std::unordered_map<std::string, File> files;
    // name lower-cased -> every symbol with that key; a key only while its list
    // is not empty. Keys are views into the name pool.
    std::unordered_map<std::string_view, SymbolRefs> byName;
    // one search candidate per name key added since the last compaction
    std::vector<NameKey> keys;
    NameSlots keySlot;
    std::int64_t deadKeys = 0;                       // candidates whose name has no symbols left
    std::int64_t revision = 0;                       // only grows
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
    // Room for this many files and distinct names, ahead of a bulk of updates.
    void reserve(std::size_t fileCount, std::size_t nameCount);
    // Drops the candidates of dead names once there are many of them.
    void compactKeys();

    static std::map<std::string, std::int64_t> countExtensions(const std::vector<std::string>& paths);

    // SymbolWorld
    std::vector<DeclaredType> types(std::string_view name) const override;
    std::vector<std::string> pathsMatching(const TypeRef& ref) const override;
    std::vector<std::string> pathsNamed(std::string_view fileName) const override;
    std::vector<std::pair<std::string, Registration>> registrations(RegistrationKind kind,
                                                                    std::string_view name) const override;
    std::vector<std::pair<std::string, MemberFacts>> functions(std::string_view name) const override;
    std::optional<std::int64_t> stamp() const override { return stamp_; }

    // Bytes held for the texts of the name keys.
    std::size_t namePoolBytes() const { return names_.capacity(); }

private:
    NameKey addKey(std::string_view pooled);
    void removeRefs(const std::string& path, const File& file);
    // A stamp no other table of the process had or will have: what a
    // resolver keeps of a world is keyed by the world's address and stamp,
    // and a new table may be made where a dropped one was.
    static std::int64_t freshStamp();
    void changed();

    NamePool names_;
    std::int64_t stamp_ = freshStamp();
};

// The extension of a path's last component, as it is written; empty for none
// (a leading dot names a hidden file, not an extension).
std::string_view pathExtension(std::string_view path);

}  // namespace tolvan
