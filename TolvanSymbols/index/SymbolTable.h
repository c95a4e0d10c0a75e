#pragma once
// One file root's symbol index: its scanned files and, beside them, the maps
// that make every lookup one map access (symbols by name, types by name, files
// by file name, registrations by key) and the candidate list of the fuzzy
// symbol search. A value: the symbol index service changes its own copy one
// change at a time and hands out immutable snapshots, which every reader
// (resolvers, the definition engine, searches) reads without locks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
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
#include "TolvanSymbols/index/KeptFacts.h"
#include "TolvanSymbols/index/NameKey.h"
#include "TolvanSymbols/index/NamePool.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"

namespace tolvan {

// A file's symbols as a table keeps them: one fixed record of 32-bit
// numbers a symbol and one block of their texts (a name is most often the
// start of its signature and takes no bytes of its own; a container or
// parent repeated from the symbol before is kept once). A SourceSymbol is
// made where a reader asks for one. Copies share the records, which are never
// written again once shared: a copy that adds a symbol takes its own first.
class SymbolList {
public:
    SymbolList() = default;
    // Implicit, so that a scan's list is given as it is.
    SymbolList(const std::vector<SourceSymbol>& symbols);
    SymbolList(std::initializer_list<SourceSymbol> symbols) : SymbolList(std::vector<SourceSymbol>(symbols)) {}

    std::size_t size() const { return block_ ? block_->records.size() : 0; }
    bool empty() const { return size() == 0; }
    SourceSymbol operator[](std::size_t i) const;
    // The answer for symbol `i`, made from its texts in one step.
    SymbolHit hit(std::size_t i, std::string root, std::string path) const;
    std::string_view name(std::size_t i) const;
    SymbolKind kind(std::size_t i) const { return static_cast<SymbolKind>(block_->records[i].kind); }
    std::int64_t line(std::size_t i) const { return block_->records[i].line; }
    std::int64_t column(std::size_t i) const { return block_->records[i].column; }
    std::optional<std::string_view> container(std::size_t i) const {
        return optionalText(block_->records[i].container);
    }
    std::string_view signature(std::size_t i) const { return text(block_->records[i].signature); }
    std::optional<std::string_view> parent(std::size_t i) const;

    // The first symbol from `from` on declared at `line` and `column`, or of
    // a type kind; size() for none.
    std::size_t findAt(std::int64_t line, std::int64_t column, std::size_t from = 0) const;
    std::size_t findType(std::size_t from = 0) const;

    void push_back(const SourceSymbol& symbol);
    // Bytes of memory held for the records and texts, with their blocks'
    // headers; texts read in place are not counted.
    std::size_t bytes() const;

    // A symbol whose texts lie in bytes another owner keeps, each text after
    // a varint of twice its length, as a symbol index file holds its strings.
    struct Placed {
        std::string_view name;
        SymbolKind kind = SymbolKind::Function;
        std::int64_t line = 0;
        std::int64_t column = 0;
        std::optional<std::string_view> container;
        std::string_view signature;
        std::optional<std::string_view> parent;
    };
    // The list with its texts read where they lie in `bytes`, which `keep`
    // keeps valid; none when a text lies outside them or they are too large
    // for 32-bit offsets.
    static std::optional<SymbolList> inPlace(const std::vector<Placed>& symbols, std::string_view bytes,
                                             std::shared_ptr<const void> keep);

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = SourceSymbol;
        using difference_type = std::ptrdiff_t;
        using reference = SourceSymbol;
        using pointer = void;
        Iterator() = default;
        Iterator(const SymbolList* list, std::size_t at) : list_(list), at_(at) {}
        SourceSymbol operator*() const { return (*list_)[at_]; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++at_;
            return was;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        const SymbolList* list_ = nullptr;
        std::size_t at_ = 0;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

    bool operator==(const SymbolList& other) const;

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    static constexpr std::uint16_t kLongName = 0xffff;
    // Texts are offsets into the block's texts: a signature, container or
    // parent where its varint length starts, a name where its bytes start
    // (with its length here, or at `name` as for the others when longer than
    // a short name can be). Few symbols have a parent: theirs are kept
    // beside the records.
    struct Record {
        std::uint32_t line = 0;
        std::uint32_t column = 0;
        std::uint32_t name = 0;
        std::uint32_t signature = 0;
        std::uint32_t container = kNone;
        std::uint16_t nameLength = 0;
        std::uint8_t kind = 0;
        bool hasParent = false;
    };
    static_assert(sizeof(Record) == 24, "a large root has millions of records");
    struct Parent {
        std::uint32_t symbol = 0;
        std::uint32_t text = 0;
    };
    struct Block {
        std::vector<Record> records;
        std::vector<Parent> parents;  // by symbol
        std::string texts;
        // Texts read in place: the bytes the offsets count from, and their owner.
        const char* base = nullptr;
        std::shared_ptr<const void> keep;
        const char* bytes() const { return base ? base : texts.data(); }
    };
    static std::string_view textIn(const Block& block, std::uint32_t at);
    std::string_view text(std::uint32_t at) const { return textIn(*block_, at); }
    std::optional<std::string_view> optionalText(std::uint32_t at) const {
        return at == kNone ? std::nullopt : std::optional<std::string_view>(text(at));
    }
    static void append(Block& block, const SourceSymbol& symbol);

    std::shared_ptr<Block> block_;
};

// One scanned file of a root.
struct SymbolFile {
    double mtime = 0;  // seconds since 1970 with the fraction, as the file's status gave it
    std::int64_t size = 0;
    SymbolList symbols;
    KeptFacts facts;
    std::string pack;  // the scan key of the pack it was scanned with, "" for none
    // The table's number for the file, the same in its copies, and when the
    // table last set it (its files in that order answer a lookup); not part
    // of the file's value.
    std::uint32_t number = 0;
    std::uint64_t setAt = 0;

    bool operator==(const SymbolFile& other) const {
        return mtime == other.mtime && size == other.size && symbols == other.symbols && facts == other.facts &&
               pack == other.pack;
    }
};

// One symbol of a name: its file's entry in the table's own `files` and its
// place in that file's list, valid while the entry is unchanged. A copy of
// the table points its refs at its own files.
class SymbolRef {
public:
    using Entry = std::pair<const std::string, SymbolFile>;

    SymbolRef() = default;
    SymbolRef(const Entry& entry, std::size_t index) : entry_(&entry), index_(static_cast<std::uint32_t>(index)) {}

    const std::string& path() const { return entry_->first; }
    const Entry& entry() const { return *entry_; }
    std::size_t index() const { return index_; }
    SourceSymbol symbol() const { return list()[index_]; }
    SymbolHit hit(std::string root) const { return list().hit(index_, std::move(root), path()); }
    std::string_view name() const { return list().name(index_); }
    SymbolKind kind() const { return list().kind(index_); }
    std::int64_t line() const { return list().line(index_); }
    std::int64_t column() const { return list().column(index_); }
    std::optional<std::string_view> parent() const { return list().parent(index_); }

    bool operator==(const SymbolRef& other) const { return path() == other.path() && symbol() == other.symbol(); }

private:
    const SymbolList& list() const { return entry_->second.symbols; }

    const Entry* entry_ = nullptr;
    std::uint32_t index_ = 0;
};

// A symbol as a table files it under its name: the table's number for the
// file's entry and the symbol's place in the file's list.
struct FileSymbol {
    std::uint32_t file = 0;
    std::uint32_t index = 0;

    bool operator==(const FileSymbol&) const = default;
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

    const FileSymbol* begin() const { return data(); }
    const FileSymbol* end() const { return data() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const FileSymbol& operator[](std::size_t i) const { return data()[i]; }

    void push_back(const FileSymbol& ref);
    void reserve(std::size_t count);
    void swap(SymbolRefs& other) noexcept;

private:
    static constexpr std::uint32_t kInPlace = 1;
    bool inPlace() const { return capacity_ <= kInPlace; }
    const FileSymbol* data() const;
    FileSymbol* data();

    // One ref in place, or the array of many.
    union Storage {
        Storage() : many(nullptr) {}
        FileSymbol one;
        FileSymbol* many;
    } storage_;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = kInPlace;
};

// The refs of one name as a table's readers see them, each made into a
// SymbolRef with the table's entries; none for a name without symbols. A
// view, valid while the table is unchanged.
class NamedRefs {
public:
    using Entries = std::vector<const SymbolRef::Entry*>;

    NamedRefs() = default;
    NamedRefs(const SymbolRefs& refs, const Entries& entries) : refs_(&refs), entries_(&entries) {}

    explicit operator bool() const { return refs_ != nullptr; }
    // So that a name found reads as a pointer to its list, and a list made
    // by a call outlives a loop over it.
    NamedRefs operator*() const { return *this; }
    const NamedRefs* operator->() const { return this; }

    std::size_t size() const { return refs_ ? refs_->size() : 0; }
    bool empty() const { return size() == 0; }
    SymbolRef operator[](std::size_t i) const {
        const FileSymbol& at = (*refs_)[i];
        return SymbolRef(*(*entries_)[at.file], at.index);
    }

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = SymbolRef;
        using difference_type = std::ptrdiff_t;
        using reference = SymbolRef;
        using pointer = void;
        Iterator() = default;
        Iterator(const NamedRefs& refs, std::size_t at) : refs_(refs.refs_), entries_(refs.entries_), at_(at) {}
        SymbolRef operator*() const { return NamedRefs(*refs_, *entries_)[at_]; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++at_;
            return was;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        const SymbolRefs* refs_ = nullptr;
        const Entries* entries_ = nullptr;
        std::size_t at_ = 0;
    };
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }

private:
    const SymbolRefs* refs_ = nullptr;
    const Entries* entries_ = nullptr;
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
    // Gives back the buckets a larger reserve left unused.
    void shrinkToFit();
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
    // Changed only through update(), which keeps the refs of keyRefs valid.
    std::unordered_map<std::string, File> files;
    // one search candidate per name key (a name lower-cased) added since the
    // last compaction, its texts in the name pool
    std::vector<NameKey> keys;
    // every symbol of each candidate's key, in the order they were added;
    // none for a dead key
    std::vector<SymbolRefs> keyRefs;
    NameSlots keySlot;
    std::int64_t deadKeys = 0;                       // candidates whose name has no symbols left
    std::int64_t revision = 0;                       // only grows
    std::map<std::string, std::int64_t> extensions;  // of the path list, lower-cased
    std::vector<std::string> paths;
    std::int64_t symbolCount = 0;
    // The files declaring a type of each name lower-cased, by the table's
    // number for the file, where the file has no symbol to find it by: a
    // type is found through the symbols of its name (after a "(macro) " or
    // any such prefix) where the file has one of a kind a type's declaration
    // yields, since a large root's headers declare millions of macros, and a
    // key of their own for each came to more than the symbols themselves.
    std::unordered_map<std::string, std::vector<std::uint32_t>> typesByName;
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
    // Gives back the room a reserve left unused once it is an eighth or more
    // of what is used: a reserve ahead of a bulk of names counts every
    // symbol, and most names of a large root are one symbol's.
    void shrinkToFit();

    static std::map<std::string, std::int64_t> countExtensions(const std::vector<std::string>& paths);

    // SymbolWorld
    std::vector<DeclaredType> types(std::string_view name) const override;
    std::vector<DeclaredType> typesIn(std::string_view name,
                                      const std::function<bool(std::string_view module)>& keep) const override;
    std::vector<std::string> pathsMatching(const TypeRef& ref) const override;
    std::vector<std::string> pathsNamed(std::string_view fileName) const override;
    std::vector<std::pair<std::string, Registration>> registrations(RegistrationKind kind,
                                                                    std::string_view name) const override;
    std::vector<std::pair<std::string, MemberFacts>> functions(std::string_view name) const override;
    std::optional<std::int64_t> stamp() const override { return stamp_; }

    // Every symbol whose name lower-cased is `key`; none for another key.
    NamedRefs named(std::string_view key) const;
    // The symbols of the candidate in `slot` of `keys`.
    NamedRefs refsAt(std::size_t slot) const { return NamedRefs(keyRefs[slot], entries_); }

    // Bytes held for the texts of the name keys.
    std::size_t namePoolBytes() const { return names_.capacity(); }

private:
    // The files by the last component of their path as a module (without
    // its extension), lower-cased: a module's files are among those named
    // as its own last component or as an index file, so a module reference
    // reads those few instead of every file of the root. Made when a
    // reference first asks, never for a table no question reads; a change
    // of the files drops it.
    struct ModuleFiles {
        std::mutex mutex;
        bool made = false;  // guarded by mutex
        std::unordered_map<std::string, std::vector<const SymbolRef::Entry*>> byLastStem;
    };
    const ModuleFiles& moduleFiles() const;

    // A candidate for `key`, its texts put in the pool.
    NameKey addKey(std::string_view key);
    void removeRefs(const SymbolRef::Entry& entry);
    // Whether a symbol of the file just set finds its types of `typeKey`.
    bool symbolFindsType(std::uint32_t number, std::string_view typeKey) const;
    std::uint32_t newFileNumber();
    // A stamp no other table of the process had or will have: what a
    // resolver keeps of a world is keyed by the world's address and stamp,
    // and a new table may be made where a dropped one was.
    static std::int64_t freshStamp();
    void changed();

    NamePool names_;
    // The entry of each file number in `files`, null for a number free again.
    NamedRefs::Entries entries_;
    std::vector<std::uint32_t> freeNumbers_;
    std::uint64_t sets_ = 0;  // of files, for their `setAt`
    std::int64_t stamp_ = freshStamp();
    // None in a table moved from.
    std::unique_ptr<ModuleFiles> moduleFiles_ = std::make_unique<ModuleFiles>();
};

// The extension of a path's last component, as it is written; empty for none
// (a leading dot names a hidden file, not an extension).
std::string_view pathExtension(std::string_view path);

}  // namespace tolvan
