/*
 * Packs each file's symbols into compact blocks and indexes them by lower-cased name, so that
 * names, types, functions, registrations and module files can be looked up. update() carries a
 * file in or out: it takes back what the old content put into the indexes, stores the new content,
 * and then adds its refs. A name owns a slot, and keys, keyRefs and keySlot must agree on it; a
 * ref names its file by a number that entries_ turns into the stored entry. Names that lose their
 * last ref stay as dead slots until compactKeys() renumbers the live ones. Lookups gather
 * candidate files from these indexes and then read the files' facts.
 */
#include "TolvanSymbols/index/SymbolTable.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "TolvanCore/files/FileFinder.h"
#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"

namespace tolvan {
namespace {

// Compaction runs once this many names are dead, or once dead names are at
// least an eighth of all candidates.
constexpr std::int64_t kCompactDeadKeys = 1000;
constexpr std::int64_t kCompactShare = 8;

// The key of byFileName: "src/App/Main.cpp" gives "main.cpp". pathsNamed() lower-cases its
// argument the same way, so both must change together.
std::string fileNameKey(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return lowercased(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Drops the key along with its last path, so the map keeps no empty lists. An unknown key or path
// changes nothing.
void removePath(std::unordered_map<std::string, std::vector<std::string>>& map, const std::string& key,
                const std::string& path) {
    const auto it = map.find(key);
    if (it == map.end()) return;
    std::erase(it->second, path);
    if (it->second.empty()) map.erase(it);
}

bool isAsciiName(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The name key of a symbol name: lower-cased, into `buffer` so that ASCII
// names (nearly all) cost no allocation.
std::string_view nameKeyOf(std::string_view name, std::string& buffer) {
    // The result is a view into `buffer` and holds only until the buffer is next written, so a
    // caller looping over names has to finish with one key before asking for the next.
    if (!isAsciiName(name)) {
        buffer = lowercased(name);
        return buffer;
    }
    buffer.assign(name);
    for (char& c : buffer)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return buffer;
}

// Each key once. A file names few types and registrations, so a sorted list
// costs one allocation where a set cost one per key.
std::vector<std::string> distinct(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// Distinct keys let update() add a path once per key even when the file registers the same name
// several times.
std::vector<std::string> registrationKeys(const KeptFacts& facts) {
    std::vector<std::string> keys;
    if (!facts) return keys;
    for (const Registration& r : facts.registrations()) keys.push_back(Registration::key(r.name));
    return distinct(std::move(keys));
}

// The name key of the symbols a type is found by: its own, after a prefix
// such as "(macro) " that sets a kind of name apart from the others.
std::string_view symbolKeyOfType(std::string_view key) {
    // "(macro) max" gives "max". A key that opens with a bracket but has no ") " is used whole.
    if (!key.starts_with('(')) return key;
    const std::size_t end = key.find(") ");
    return end == std::string_view::npos ? key : key.substr(end + 2);
}

// The kinds of symbol a type's declaration yields: a type is found through
// a symbol of its name of one of these, where its file has one.
bool findsTypes(SymbolKind kind) {
    // update() uses this test to decide whether a type needs an entry in typesByName, and types()
    // and typesIn() use it to pick refs. If the two sides differed, a type could be missed by both
    // ways of finding it.
    return kind != SymbolKind::Function && kind != SymbolKind::Method && kind != SymbolKind::Property;
}

}  // namespace

// An empty list has no block at all, which is why other methods test block_ before reading
// records.
SymbolList::SymbolList(const std::vector<SourceSymbol>& symbols) {
    if (symbols.empty()) return;
    auto block = std::make_shared<Block>();
    block->records.reserve(symbols.size());
    for (const SourceSymbol& symbol : symbols) append(*block, symbol);
    block->texts.shrink_to_fit();
    block->parents.shrink_to_fit();
    block_ = std::move(block);
}

void SymbolList::push_back(const SourceSymbol& symbol) {
    // A set `base` marks texts that lie in memory the block does not own, where append() cannot
    // add; the list is rebuilt with texts of its own.
    if (block_ && block_->base) {
        // Texts read in place are not added to: the list takes its own first.
        std::vector<SourceSymbol> all(begin(), end());
        all.push_back(symbol);
        *this = SymbolList(all);
        return;
    }
    // Shared records are never written: the first add of a copy takes its own.
    if (!block_) block_ = std::make_shared<Block>();
    else if (block_.use_count() > 1) block_ = std::make_shared<Block>(*block_);
    append(*block_, symbol);
}

namespace {

// A text's length as a symbol index file writes it: a varint of twice it.
std::size_t lengthPrefixBytes(std::size_t length) {
    // Doubling makes 63 the longest text with a one-byte prefix: 63 gives 126, below 0x80, while
    // 64 gives 128 and needs two bytes. The count has to match what append() writes and textIn()
    // reads.
    std::size_t bytes = 1;
    for (std::size_t n = length << 1; n >= 0x80; n >>= 7) ++bytes;
    return bytes;
}

}  // namespace

// `at` must be the offset of a length prefix, not of the text itself. The prefix comes seven bits
// at a time, lowest first: bytes 0x80 0x01 give 128, which halves to a length of 64, and the text
// starts right after them.
std::string_view SymbolList::textIn(const Block& block, std::uint32_t at) {
    const char* bytes = block.bytes();
    std::size_t doubled = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        doubled |= static_cast<std::size_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80)) break;
    }
    return {bytes + at, doubled >> 1};
}

// Makes a list whose records point into `bytes` instead of copying the texts. Each text must lie
// in `bytes` with its length prefix directly before it; otherwise there is no list, and the caller
// gets nullopt.
std::optional<SymbolList> SymbolList::inPlace(const std::vector<Placed>& symbols, std::string_view bytes,
                                              std::shared_ptr<const void> keep) {
    // Offsets are kept in 32 bits and kNone stands for a missing container, so a real offset has
    // to stay below it.
    if (bytes.size() >= kNone) return std::nullopt;
    // The start is compared with room for the prefix included, since the record will point at the
    // prefix.
    const auto inside = [bytes](std::string_view text) {
        return text.data() >= bytes.data() + lengthPrefixBytes(text.size()) &&
               text.data() + text.size() <= bytes.data() + bytes.size();
    };
    // Steps back over the prefix so that textIn() can read the length: a 5-byte text at offset 41
    // is recorded as 40.
    const auto offsetOf = [bytes](std::string_view text) {
        return static_cast<std::uint32_t>(text.data() - bytes.data() - lengthPrefixBytes(text.size()));
    };
    SymbolList list;
    if (symbols.empty()) return list;
    auto block = std::make_shared<Block>();
    block->records.reserve(symbols.size());
    for (const Placed& symbol : symbols) {
        // One text outside gives up the whole list, so a caller never gets part of the symbols.
        if (!inside(symbol.name) || !inside(symbol.signature) || (symbol.container && !inside(*symbol.container)) ||
            (symbol.parent && !inside(*symbol.parent)))
            return std::nullopt;
        Record r;
        // A negative position becomes 0 and one too large becomes kNone, which findAt() refuses to
        // look for.
        r.line = static_cast<std::uint32_t>(std::clamp<std::int64_t>(symbol.line, 0, kNone));
        r.column = static_cast<std::uint32_t>(std::clamp<std::int64_t>(symbol.column, 0, kNone));
        r.kind = static_cast<std::uint8_t>(symbol.kind);
        r.signature = offsetOf(symbol.signature);
        r.container = symbol.container ? offsetOf(*symbol.container) : kNone;
        if (symbol.parent) {
            r.hasParent = true;
            // The number stored is the index the record is about to get. Parents are thereby in
            // rising order of symbol, which the binary search in parent() needs.
            block->parents.push_back(
                Parent{static_cast<std::uint32_t>(block->records.size()), offsetOf(*symbol.parent)});
        }
        // nameLength has 16 bits, and the value kLongName says that the length is in the text's
        // prefix instead. Shorter names point straight at their first byte and need no decoding.
        if (symbol.name.size() >= kLongName) {
            r.name = offsetOf(symbol.name);
            r.nameLength = kLongName;
        } else {
            r.name = static_cast<std::uint32_t>(symbol.name.data() - bytes.data());
            r.nameLength = static_cast<std::uint16_t>(symbol.name.size());
        }
        block->records.push_back(r);
    }
    block->base = bytes.data();
    // The block holds on to the owner of the bytes, so they last as long as any list that shares
    // the block.
    block->keep = std::move(keep);
    list.block_ = std::move(block);
    return list;
}

// Reads the two forms that append() and inPlace() write: a long name through its prefix, a short
// one by offset and length. The view is into the block and does not outlive it.
std::string_view SymbolList::name(std::size_t i) const {
    const Record& r = block_->records[i];
    if (r.nameLength == kLongName) return textIn(*block_, r.name);
    return {block_->bytes() + r.name, r.nameLength};
}

// Copies every text into strings of its own; a loop that needs one field does better with the
// single accessors.
SourceSymbol SymbolList::operator[](std::size_t i) const {
    const auto owned = [](std::optional<std::string_view> v) {
        return v ? std::optional<std::string>(std::in_place, *v) : std::nullopt;
    };
    return SourceSymbol{std::string(name(i)),      kind(i),         line(i), column(i), owned(container(i)),
                        std::string(signature(i)), owned(parent(i))};
}

// Parents are kept apart from the records, so symbols without one spend no offset on it. hasParent
// promises an entry for `i`, which is why the search result is read without comparing it with the
// end.
std::optional<std::string_view> SymbolList::parent(std::size_t i) const {
    if (!block_->records[i].hasParent) return std::nullopt;
    const std::vector<Parent>& parents = block_->parents;
    const auto at = std::lower_bound(parents.begin(), parents.end(), i,
                                     [](const Parent& p, std::size_t symbol) { return p.symbol < symbol; });
    return text(at->text);
}

// Returns size() when nothing matches. The search begins at `from`, so a caller can go on after a
// hit by passing the index after it.
std::size_t SymbolList::findAt(std::int64_t line, std::int64_t column, std::size_t from) const {
    const std::size_t count = size();
    if (line < 0 || column < 0 || line >= kNone || column >= kNone) return count;
    const Record* records = block_ ? block_->records.data() : nullptr;
    for (std::size_t i = from; i < count; ++i)
        if (records[i].line == line && records[i].column == column) return i;
    return count;
}

// Like findAt(), answers size() when no type follows, and an empty list gives 0 without touching
// records.
std::size_t SymbolList::findType(std::size_t from) const {
    const std::size_t count = size();
    const Record* records = block_ ? block_->records.data() : nullptr;
    for (std::size_t i = from; i < count; ++i)
        if (isType(static_cast<SymbolKind>(records[i].kind))) return i;
    return count;
}

// The hit owns its texts, so it stays usable after the list and its block are gone.
SymbolHit SymbolList::hit(std::size_t i, std::string root, std::string path) const {
    const auto owned = [](std::optional<std::string_view> v) {
        return v ? std::optional<std::string>(std::in_place, *v) : std::nullopt;
    };
    return SymbolHit{std::move(root), std::move(path), std::string(name(i)), kind(i),
                     line(i),         column(i),       owned(container(i)),  std::string(signature(i))};
}

// Adds one symbol to a block that no other list shares; push_back() sees to that before calling.
// The texts go in before the record, as the record holds their offsets.
void SymbolList::append(Block& block, const SourceSymbol& symbol) {
    std::string& texts = block.texts;
    const auto put = [&texts](std::string_view value) {
        // Ten bytes are the most a 64-bit length takes at seven bits a byte. Checking before
        // writing keeps each offset within 32 bits.
        if (texts.size() + value.size() + 10 > kNone) throw std::length_error("a file's symbol texts exceed 4 GB");
        const auto at = static_cast<std::uint32_t>(texts.size());
        // Writes the length doubled, lowest seven bits first, with the top bit set while more
        // follow: a 100-byte text gives 200, written as 0xC8 0x01.
        for (std::size_t n = value.size() << 1;; n >>= 7) {
            texts.push_back(static_cast<char>((n & 0x7f) | (n >= 0x80 ? 0x80 : 0)));
            if (n < 0x80) break;
        }
        texts.append(value);
        return at;
    };
    // A text the symbol before had in the same role is kept once.
    const Record* before = block.records.empty() ? nullptr : &block.records.back();
    // Returns the earlier offset when the text is the same, so a run of methods in one class
    // stores the class name once. Only the text just before is compared, so a name that comes back
    // later is stored again.
    const auto putOptional = [&](const std::optional<std::string>& value, std::uint32_t previous) {
        if (!value) return kNone;
        if (previous != kNone && textIn(block, previous) == *value) return previous;
        return put(*value);
    };
    Record r;
    // Lines and columns come from files of at most a few megabytes.
    r.line = static_cast<std::uint32_t>(std::clamp<std::int64_t>(symbol.line, 0, kNone));
    r.column = static_cast<std::uint32_t>(std::clamp<std::int64_t>(symbol.column, 0, kNone));
    r.kind = static_cast<std::uint8_t>(symbol.kind);
    // The signature goes in first because the name may be read out of it below.
    r.signature = put(symbol.signature);
    r.container = putOptional(symbol.container, before ? before->container : kNone);
    if (symbol.parent) {
        r.hasParent = true;
        // The comparison is with the last symbol that had a parent, which need not be the symbol
        // directly before.
        const std::uint32_t previous = block.parents.empty() ? kNone : block.parents.back().text;
        block.parents.push_back(
            Parent{static_cast<std::uint32_t>(block.records.size()), putOptional(symbol.parent, previous)});
    }
    if (symbol.name.size() >= kLongName) {
        r.name = put(symbol.name);
        r.nameLength = kLongName;
    } else {
        // A name that opens its signature takes no bytes of its own: "run" with the signature
        // "run(int)" shares the first three. Any other short name is added without a prefix, as
        // its length is in the record.
        const std::string_view signature = textIn(block, r.signature);
        if (signature.starts_with(symbol.name)) {
            r.name = static_cast<std::uint32_t>(signature.data() - texts.data());
        } else {
            r.name = static_cast<std::uint32_t>(texts.size());
            texts.append(symbol.name);
        }
        r.nameLength = static_cast<std::uint16_t>(symbol.name.size());
    }
    block.records.push_back(r);
}

// Counts capacities, since spare room is held too. Texts read in place belong to `keep` and are
// not counted, and a block shared by several lists is counted in full by each.
std::size_t SymbolList::bytes() const {
    if (!block_) return 0;
    return sizeof(Block) + 16 + block_->records.capacity() * sizeof(Record) +
           block_->parents.capacity() * sizeof(Parent) + block_->texts.capacity();
}

// Compares the texts rather than the records, because equal lists may hold different offsets: one
// may read its texts in place while the other owns them.
bool SymbolList::operator==(const SymbolList& other) const {
    if (size() != other.size()) return false;
    for (std::size_t i = 0; i < size(); ++i)
        if (name(i) != other.name(i) || kind(i) != other.kind(i) || line(i) != other.line(i) ||
            column(i) != other.column(i) || container(i) != other.container(i) || signature(i) != other.signature(i) ||
            parent(i) != other.parent(i))
            return false;
    return true;
}

// Asks for room for the refs there are, so spare capacity in the source is not copied along.
SymbolRefs::SymbolRefs(const SymbolRefs& other) {
    reserve(other.size_);
    for (const FileSymbol& ref : other) push_back(ref);
}

// The allocator must be given the count it was asked for, so capacity_ has to stay exactly the
// size of the array.
SymbolRefs::~SymbolRefs() {
    if (!inPlace()) std::allocator<FileSymbol>().deallocate(storage_.many, capacity_);
}

const FileSymbol* SymbolRefs::data() const { return inPlace() ? &storage_.one : storage_.many; }

FileSymbol* SymbolRefs::data() { return inPlace() ? &storage_.one : storage_.many; }

void SymbolRefs::reserve(std::size_t count) {
    if (count <= capacity_) return;
    // Refs are two references: copied as they are, never destroyed.
    FileSymbol* grown = std::allocator<FileSymbol>().allocate(count);
    for (std::uint32_t i = 0; i < size_; ++i) std::construct_at(grown + i, data()[i]);
    if (!inPlace()) std::allocator<FileSymbol>().deallocate(storage_.many, capacity_);
    // The pointer goes into the same storage as a ref held in place, so the refs are copied out
    // first. capacity_ changes last, because freeing the old array needs its old count.
    storage_.many = grown;
    capacity_ = static_cast<std::uint32_t>(count);
}

void SymbolRefs::push_back(const FileSymbol& ref) {
    // Doubling, as from 4 to 8, keeps the copying in proportion to the number of refs over many
    // adds.
    if (size_ == capacity_) reserve(std::max<std::size_t>(2, std::size_t{capacity_} * 2));
    std::construct_at(data() + size_, ref);
    ++size_;
}

void SymbolRefs::swap(SymbolRefs& other) noexcept {
    // A ref in place and an array's pointer are both plain bytes: swapping
    // the bytes swaps either.
    static_assert(std::is_trivially_copyable_v<Storage>);
    unsigned char mine[sizeof(Storage)];
    std::memcpy(mine, &storage_, sizeof(Storage));
    std::memcpy(static_cast<void*>(&storage_), &other.storage_, sizeof(Storage));
    std::memcpy(static_cast<void*>(&other.storage_), mine, sizeof(Storage));
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
}

// Folds the upper half of the hash into the lower, so that both count in the 32 bits a bucket
// keeps.
std::uint32_t NameSlots::hashOf(std::string_view key) {
    const std::size_t h = std::hash<std::string_view>{}(key);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Linear probing that stops at the key's bucket or at the first empty one, where the key would go.
// The bucket count must be a power of two for the mask to wrap, and one bucket must be empty for
// the loop to end. With 16 buckets, hash 31 starts at 15 and goes on at 0. Stored hashes are
// compared first, so few keys are read.
std::size_t NameSlots::probe(std::string_view key, std::uint32_t hash, const Keys& keys) const {
    const std::size_t mask = buckets_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Bucket& bucket = buckets_[at];
        if (bucket.slot == kEmpty || (bucket.hash == hash && keys[bucket.slot].path() == key)) return at;
    }
}

std::optional<std::size_t> NameSlots::find(std::string_view key, const Keys& keys) const {
    // Besides saving work, this keeps probe() away from a table without buckets, where the mask
    // would be meaningless.
    if (size_ == 0) return std::nullopt;
    const Bucket& bucket = buckets_[probe(key, hashOf(key), keys)];
    if (bucket.slot == kEmpty) return std::nullopt;
    return bucket.slot;
}

std::size_t NameSlots::at(std::string_view key, const Keys& keys) const {
    const auto slot = find(key, keys);
    if (!slot) throw std::out_of_range("no slot for the name key");
    return *slot;
}

// Adds a key whose slot number is already settled; only number and hash are stored, so keys[slot]
// must hold the key by the next lookup. With 16 buckets the 12th name still fits, as 48 is not
// above 48, and the 13th doubles them to 32.
void NameSlots::emplace(std::string_view key, std::size_t slot, const Keys& keys) {
    // At most three quarters full, so that a probe stays short.
    if ((size_ + 1) * 4 > buckets_.size() * 3) grow(std::max<std::size_t>(16, buckets_.size() * 2));
    const std::uint32_t hash = hashOf(key);
    Bucket& bucket = buckets_[probe(key, hash, keys)];
    // A key already there keeps its first slot.
    if (bucket.slot != kEmpty) return;
    bucket = Bucket{static_cast<std::uint32_t>(slot), hash};
    ++size_;
}

// Takes the smallest power of two that stays within three quarters full: 100 names need 256
// buckets, as 128 would hold only 96.
void NameSlots::reserve(std::size_t count) {
    std::size_t buckets = 16;
    while (count * 4 > buckets * 3) buckets *= 2;
    if (buckets > buckets_.size()) grow(buckets);
}

void NameSlots::shrinkToFit() {
    std::size_t buckets = 16;
    while (size_ * 4 > buckets * 3) buckets *= 2;
    if (buckets < buckets_.size()) grow(buckets);
}

// Serves shrinking as well as growing. `buckets` must be a power of two greater than the number of
// names, or the search for an empty bucket would not end.
void NameSlots::grow(std::size_t buckets) {
    // Every key is there once: a bucket moves by its hash alone.
    std::vector<Bucket> old = std::exchange(buckets_, std::vector<Bucket>(buckets));
    const std::size_t mask = buckets - 1;
    for (const Bucket& bucket : old) {
        if (bucket.slot == kEmpty) continue;
        std::size_t at = bucket.hash & mask;
        while (buckets_[at].slot != kEmpty) at = (at + 1) & mask;
        buckets_[at] = bucket;
    }
}

void NameSlots::clear() {
    buckets_.clear();
    buckets_.shrink_to_fit();
    size_ = 0;
}

// One counter serves all tables, so two tables never draw the same stamp. Relaxed order is enough,
// as only the uniqueness of the number matters.
std::int64_t SymbolTable::freshStamp() {
    static std::atomic<std::int64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Must run before files are changed: the module index holds pointers to their entries, and those
// may be about to go. The lock is the one moduleFiles() builds the index under.
void SymbolTable::changed() {
    ++revision;
    stamp_ = freshStamp();
    if (moduleFiles_) {
        const std::lock_guard lock(moduleFiles_->mutex);
        moduleFiles_->made = false;
        moduleFiles_->byLastStem.clear();
    }
}

SymbolTable::SymbolTable(const SymbolTable& other)
    : SymbolWorld(other),
      files(other.files),
      keys(other.keys),
      keyRefs(other.keyRefs),
      keySlot(other.keySlot),
      deadKeys(other.deadKeys),
      revision(other.revision),
      extensions(other.extensions),
      paths(other.paths),
      symbolCount(other.symbolCount),
      typesByName(other.typesByName),
      root(other.root),
      byFileName(other.byFileName),
      registered(other.registered),
      names_(other.names_),
      freeNumbers_(other.freeNumbers_),
      sets_(other.sets_) {
    // The name keys are views into pool chunks the copy shares and the symbol
    // lists are shared too; the refs name files by number, which the copy's
    // own entries keep.
    entries_.resize(other.entries_.size(), nullptr);
    // The source's entries_ point into the source's map, so each pointer is taken anew from the
    // copy. Numbers that are free stay null.
    for (const auto& entry : files) entries_[entry.second.number] = &entry;
}

SymbolTable& SymbolTable::operator=(const SymbolTable& other) {
    // The copy is complete before this table is touched, so a failure while copying leaves it as
    // it was.
    if (this != &other) *this = SymbolTable(other);
    return *this;
}

NameKey SymbolTable::addKey(std::string_view key) {
    if (isAsciiName(key)) return NameKey(names_.add(key).data(), key.size(), false);
    // Lower-casing a lower-cased text again almost never changes it; when it
    // does, scoring must see what the file finder would make of it, which
    // the pool holds right after the key.
    const std::string again = lowercased(key);
    if (again == key) return NameKey(names_.add(key).data(), key.size(), false);
    // The pooled bytes are the key, four bytes of length, then the second lower-casing: a 10-byte
    // key that becomes 11 bytes takes 25. The NameKey still gets 10 as its size, and the flag
    // tells that more follows.
    std::string both(key);
    const auto length = static_cast<std::uint32_t>(again.size());
    both.append(reinterpret_cast<const char*>(&length), sizeof length);
    both += again;
    return NameKey(names_.add(both).data(), key.size(), true);
}

// Expects a lower-cased key. A dead name still has a slot, so its empty refs are tested as well,
// and the answer is the same as for an unknown name.
NamedRefs SymbolTable::named(std::string_view key) const {
    const auto slot = keySlot.find(key, keys);
    if (!slot || keyRefs[*slot].empty()) return {};
    return refsAt(*slot);
}

// Reusing freed numbers keeps entries_ from growing as files come and go. A number may be freed
// only when no ref carries it any more.
std::uint32_t SymbolTable::newFileNumber() {
    if (!freeNumbers_.empty()) {
        const std::uint32_t number = freeNumbers_.back();
        freeNumbers_.pop_back();
        return number;
    }
    entries_.push_back(nullptr);
    return static_cast<std::uint32_t>(entries_.size() - 1);
}

// Finds the refs through the symbols still stored in the entry, so it has to run before the file
// is replaced or erased.
void SymbolTable::removeRefs(const SymbolRef::Entry& entry) {
    const std::uint32_t number = entry.second.number;
    std::string buffer;
    const SymbolList& symbols = entry.second.symbols;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const auto slot = keySlot.find(nameKeyOf(symbols.name(i), buffer), keys);
        if (!slot) continue;
        SymbolRefs& refs = keyRefs[*slot];
        const auto ofFile = [number](const FileSymbol& ref) { return ref.file == number; };
        const std::size_t mine = static_cast<std::size_t>(std::count_if(refs.begin(), refs.end(), ofFile));
        if (mine == 0) continue;  // a name repeated in the file, already gone
        // The test for zero has to come before this one: with an already empty list, 0 == 0 would
        // count the name as dead a second time. The key keeps its slot, so the numbers of other
        // names do not shift.
        if (mine == refs.size()) {
            keys[*slot].setLive(false);
            refs = SymbolRefs();
            ++deadKeys;
            continue;
        }
        // The refs of other files keep their order, which is the order those files were set in.
        SymbolRefs kept;
        kept.reserve(refs.size() - mine);
        for (const FileSymbol& ref : refs)
            if (!ofFile(ref)) kept.push_back(ref);
        refs.swap(kept);
    }
}

// Sets or replaces the file at `path`, or removes it when `file` is empty; removing an unknown
// path changes nothing. The old content is taken out of the indexes while its entry can still be
// read.
void SymbolTable::update(const std::string& path, std::optional<File> file) {
    const auto old = files.find(path);
    if (!file && old == files.end()) return;
    changed();

    if (old != files.end()) {
        removeRefs(*old);
        symbolCount -= static_cast<std::int64_t>(old->second.symbols.size());
        if (!typesByName.empty())
            for (const std::string& key : old->second.facts.typeKeys()) {
                // Finding no list is normal: types reached through a symbol were never put here.
                const auto it = typesByName.find(key);
                if (it == typesByName.end()) continue;
                std::erase(it->second, old->second.number);
                if (it->second.empty()) typesByName.erase(it);
            }
        for (const std::string& key : registrationKeys(old->second.facts)) removePath(registered, key, path);
    }

    if (file) {
        // setPaths() fills the same lists, so the path may be there already and must not be added
        // twice.
        std::vector<std::string>& named = byFileName[fileNameKey(path)];
        if (std::find(named.begin(), named.end(), path) == named.end()) named.push_back(path);
    }

    if (!file) {
        // removeRefs() has run by now, so the number can go to another file without old refs
        // leading to it.
        entries_[old->second.number] = nullptr;
        freeNumbers_.push_back(old->second.number);
        files.erase(old);
        return;
    }
    // A file keeps its number while it stays.
    const std::uint32_t number = old != files.end() ? old->second.number : newFileNumber();
    // Assigning replaces the whole File, its number included, which is why the number is read
    // beforehand and written back after.
    auto& entry = *files.insert_or_assign(path, std::move(*file)).first;
    entry.second.number = number;
    // The count only rises, so a file that is set again moves behind the others, just as its new
    // refs go to the end of their lists.
    entry.second.setAt = ++sets_;
    entries_[number] = &entry;
    const File& stored = entry.second;

    for (const std::string& key : registrationKeys(stored.facts)) registered[key].push_back(path);
    std::string buffer;
    const SymbolList& symbols = stored.symbols;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const std::string_view key = nameKeyOf(symbols.name(i), buffer);
        std::size_t slot = 0;
        if (const auto known = keySlot.find(key, keys)) {
            slot = *known;
            if (keyRefs[slot].empty()) {
                // A dead name comes back to its old slot.
                keys[slot].setLive(true);
                --deadKeys;
            }
        } else {
            // A key longer than a key can be (no scanned file has one) is
            // not searched by name.
            if (key.size() > NameKey::kMaxBytes) continue;
            // The new slot is the next index of both keys and keyRefs. The two must grow together,
            // or the refs of one name would be found under another.
            slot = keys.size();
            keys.push_back(addKey(key));
            keySlot.emplace(keys.back().path(), slot, keys);
            keyRefs.emplace_back();
        }
        // Appending puts the file's refs at the end of each list, and symbolFindsType() relies on
        // that.
        keyRefs[slot].push_back(FileSymbol{number, static_cast<std::uint32_t>(i)});
    }
    // Counts symbols, not names: repeats and those with an overlong key are included. Removal
    // subtracts the same size().
    symbolCount += static_cast<std::int64_t>(symbols.size());
    // Has to follow the loop above, since symbolFindsType() looks at the refs just added. Only
    // types that no fitting symbol leads to take an entry.
    if (stored.facts)
        for (const std::string& key : stored.facts.typeKeys())
            if (!symbolFindsType(number, key)) typesByName[key].push_back(number);
}

bool SymbolTable::symbolFindsType(std::uint32_t number, std::string_view typeKey) const {
    const auto slot = keySlot.find(symbolKeyOfType(typeKey), keys);
    if (!slot) return false;
    // The file's own refs are the last of each of its names: it was just set.
    const SymbolList& symbols = entries_[number]->second.symbols;
    const SymbolRefs& refs = keyRefs[*slot];
    // Goes backwards and stops at the first ref of another file: with refs of files 4, 7, 9, 9 and
    // number 9, only the last two are looked at.
    for (std::size_t i = refs.size(); i-- > 0 && refs[i].file == number;)
        if (findsTypes(symbols.kind(refs[i].index))) return true;
    return false;
}

void SymbolTable::reserve(std::size_t fileCount, std::size_t nameCount) {
    files.reserve(fileCount);
    keySlot.reserve(nameCount);
    keys.reserve(nameCount);
    keyRefs.reserve(nameCount);
}

void SymbolTable::shrinkToFit() {
    // Shrinking moves the whole list, so it waits for spare room of at least an eighth of the
    // size: 800 names with room for 880 stay as they are, with room for 900 they shrink.
    const auto roomy = [](const auto& v) { return v.capacity() - v.size() >= std::max<std::size_t>(v.size() / 8, 1); };
    if (roomy(keys)) keys.shrink_to_fit();
    if (roomy(keyRefs)) keyRefs.shrink_to_fit();
    keySlot.shrinkToFit();
}

void SymbolTable::setPaths(std::vector<std::string> newPaths) {
    // The same paths again leave the stamp alone. With byFileName empty the map is built even if
    // the paths are equal.
    if (newPaths == paths && !byFileName.empty()) return;
    changed();
    paths = std::move(newPaths);
    byFileName.clear();
    for (const std::string& path : paths) byFileName[fileNameKey(path)].push_back(path);
}

// Live names keep their order but get new slots, so a slot number or ref list taken before the
// call must not be used after it.
void SymbolTable::compactKeys() {
    if (deadKeys < 1) return;
    // With 100 dead names, 801 candidates are left alone and 800 are compacted. From 1000 dead
    // names on, the share no longer matters.
    if (deadKeys<kCompactDeadKeys&& static_cast<std::int64_t>(keys.size())> kCompactShare * deadKeys) return;
    // The live names move to a fresh pool, so the bytes of dead ones go with
    // the old pool once no copy of the table holds it.
    NamePool fresh;
    const std::size_t live = keys.size() - static_cast<std::size_t>(std::min<std::int64_t>(deadKeys, keys.size()));
    std::vector<NameKey> kept;
    std::vector<SymbolRefs> keptRefs;
    kept.reserve(live);
    keptRefs.reserve(live);
    for (std::size_t slot = 0; slot < keys.size(); ++slot) {
        if (keyRefs[slot].empty()) continue;
        const NameKey& key = keys[slot];
        // The flag moves with the pooled bytes, so a key stored together with its second
        // lower-casing keeps it in the new pool.
        NameKey moved(fresh.add(key.pooled()).data(), key.path().size(), key.lowerFollows());
        kept.push_back(moved);
        keptRefs.push_back(std::move(keyRefs[slot]));
    }
    keys = std::move(kept);
    keyRefs = std::move(keptRefs);
    // The slots are numbered anew, so the whole map is rebuilt. This needs the new keys in place,
    // as probing compares against them.
    keySlot.clear();
    keySlot.reserve(keys.size());
    for (std::size_t slot = 0; slot < keys.size(); ++slot) keySlot.emplace(keys[slot].path(), slot, keys);
    // The old pool is replaced only now, because the loop that moved the names read their bytes
    // from it.
    names_ = std::move(fresh);
    deadKeys = 0;
}

// Collects file numbers from the name's symbols and from typesByName, then reads each file's types
// by the full key. A prefix such as "(macro) " is dropped only for the symbol lookup, so it still
// tells the kinds apart at the end.
std::vector<DeclaredType> SymbolTable::types(std::string_view name) const {
    std::vector<DeclaredType> found;
    const std::string key = lowercased(name);
    std::vector<std::uint32_t> numbers;
    if (const auto slot = keySlot.find(symbolKeyOfType(key), keys))
        for (const FileSymbol& ref : keyRefs[*slot]) {
            const SymbolFile& file = entries_[ref.file]->second;
            if (file.facts && findsTypes(file.symbols.kind(ref.index))) numbers.push_back(ref.file);
        }
    if (const auto more = typesByName.find(key); more != typesByName.end())
        numbers.insert(numbers.end(), more->second.begin(), more->second.end());
    // In the order the files were set, as each list is on its own.
    std::sort(numbers.begin(), numbers.end(), [this](std::uint32_t a, std::uint32_t b) {
        return entries_[a]->second.setAt < entries_[b]->second.setAt;
    });
    // Each file has its own setAt, so equal numbers are neighbours after the sort. Without this, a
    // file with two symbols of the name would give its types twice.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (const std::uint32_t number : numbers) {
        const SymbolRef::Entry* file = entries_[number];
        for (TypeFacts& type : file->second.facts.typesKeyed(key))
            found.push_back(DeclaredType{file->first, std::move(type)});
    }
    return found;
}

// Looks at the same files as types(), but passes `keep` down so that types of unwanted modules are
// left out while reading. Only the files that gave something are sorted.
std::vector<DeclaredType> SymbolTable::typesIn(std::string_view name,
                                               const std::function<bool(std::string_view module)>& keep) const {
    const std::string key = lowercased(name);
    // Each file that may declare the name is read once, its types of other
    // modules left undecoded; the few files that hold one then go in the
    // order the files were set, as types() gives them.
    std::vector<bool> seen(entries_.size());
    std::vector<std::pair<std::uint64_t, const SymbolRef::Entry*>> holding;
    std::vector<std::vector<TypeFacts>> held;
    const auto read = [&](std::uint32_t number) {
        if (seen[number]) return;
        seen[number] = true;
        const SymbolRef::Entry* file = entries_[number];
        std::vector<TypeFacts> types = file->second.facts.typesKeyed(key, &keep);
        if (types.empty()) return;
        holding.emplace_back(file->second.setAt, file);
        held.push_back(std::move(types));
    };
    if (const auto slot = keySlot.find(symbolKeyOfType(key), keys))
        for (const FileSymbol& ref : keyRefs[*slot]) {
            const SymbolFile& file = entries_[ref.file]->second;
            if (file.facts && findsTypes(file.symbols.kind(ref.index))) read(ref.file);
        }
    if (const auto more = typesByName.find(key); more != typesByName.end())
        for (const std::uint32_t number : more->second) read(number);
    // holding and held share their indexes, so a list of indexes is sorted instead of both: setAt
    // values 9, 4, 6 give the order 1, 2, 0.
    std::vector<std::size_t> order(holding.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return holding[a].first < holding[b].first; });
    std::vector<DeclaredType> found;
    for (const std::size_t i : order)
        for (TypeFacts& type : held[i]) found.push_back(DeclaredType{holding[i].second->first, std::move(type)});
    return found;
}

// The index ignores case, so each ref's name is compared with the exact spelling. A path is read
// once, because functionsNamed() already gives all functions of that name in the file.
std::vector<std::pair<std::string, MemberFacts>> SymbolTable::functions(std::string_view name) const {
    std::vector<std::pair<std::string, MemberFacts>> found;
    const NamedRefs refs = named(lowercased(name));
    if (!refs) return found;
    std::vector<std::string_view> seen;
    for (const Ref& ref : *refs) {
        if (ref.name() != name || std::find(seen.begin(), seen.end(), ref.path()) != seen.end()) continue;
        seen.push_back(ref.path());
        const File& file = ref.entry().second;
        if (!file.facts) continue;
        for (MemberFacts& f : file.facts.functionsNamed(name)) found.emplace_back(ref.path(), std::move(f));
    }
    return found;
}

namespace {

std::string_view moduleLastComponent(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The last components a file of a module may have as a module: the
// module's own last one, or an index file's.
constexpr std::string_view kIndexStems[] = {"index", "__init__", "mod"};

}  // namespace

// Builds the index on the first call after a change; the lock keeps two readers from building it
// at once. The result is read after the lock is released, so no update may run while a reader uses
// it.
const SymbolTable::ModuleFiles& SymbolTable::moduleFiles() const {
    ModuleFiles& index = *moduleFiles_;
    const std::lock_guard lock(index.mutex);
    if (!index.made) {
        for (const auto& entry : files)
            index.byLastStem[lowercased(moduleLastComponent(DefinitionEngine::fileStem(entry.first)))].push_back(
                &entry);
        index.made = true;
    }
    return index;
}

// Paths of the files a type's module may stand for, sorted; none when the type has no module. The
// index only narrows the candidates, and ModuleMatcher decides on each.
std::vector<std::string> SymbolTable::pathsMatching(const TypeRef& ref) const {
    std::vector<std::string> found;
    if (!ref.module) return found;
    const DefinitionEngine::ModuleMatcher matches(ref);
    // A module matches a file whose path without its extension ends with the
    // module, or with the module and an index file's name, so that file's
    // last component is the module's last one or an index file's.
    const std::string wanted = lowercased(*ref.module);
    const std::string_view last = moduleLastComponent(wanted);
    if (!moduleFiles_ || wanted.empty()) {
        for (const auto& [path, file] : files)
            if (matches(DefinitionEngine::fileStem(path))) found.push_back(path);
    } else {
        const ModuleFiles& index = moduleFiles();
        // For the module "net/Client" the lists of "client", "index", "__init__" and "mod" are
        // tried, instead of every file.
        const auto take = [&](std::string_view stem) {
            const auto it = index.byLastStem.find(std::string(stem));
            if (it == index.byLastStem.end()) return;
            for (const SymbolRef::Entry* entry : it->second)
                if (matches(DefinitionEngine::fileStem(entry->first))) found.push_back(entry->first);
        };
        take(last);
        // A module that itself ends in "index" was covered by the first take(); a second one would
        // list its files twice.
        for (const std::string_view stem : kIndexStems)
            if (stem != last) take(stem);
    }
    // Gives one order whichever branch ran, and whatever order the map and its lists have.
    std::sort(found.begin(), found.end());
    return found;
}

// Ignores case and expects a bare file name: the keys hold no folder, so an argument with a slash
// finds nothing.
std::vector<std::string> SymbolTable::pathsNamed(std::string_view fileName) const {
    const auto it = byFileName.find(lowercased(fileName));
    return it == byFileName.end() ? std::vector<std::string>{} : it->second;
}

// `registered` narrows by name key only, so each registration of the files found is tested again
// for its kind and key. A name registered under another kind thus gives nothing.
std::vector<std::pair<std::string, Registration>> SymbolTable::registrations(RegistrationKind kind,
                                                                             std::string_view name) const {
    std::vector<std::pair<std::string, Registration>> found;
    const std::string key = Registration::key(name);
    const auto paths = registered.find(key);
    if (paths == registered.end()) return found;
    for (const std::string& path : paths->second) {
        const auto file = files.find(path);
        if (file == files.end() || !file->second.facts) continue;
        for (Registration& r : file->second.facts.registrations())
            if (r.kind == kind && Registration::key(r.name) == key) found.emplace_back(path, std::move(r));
    }
    return found;
}

// Ignores case, so "a.CPP" and "b.cpp" count as two under "cpp"; paths without an extension are
// left out.
std::map<std::string, std::int64_t> SymbolTable::countExtensions(const std::vector<std::string>& paths) {
    std::map<std::string, std::int64_t> counts;
    for (const std::string& path : paths)
        if (const std::string_view extension = pathExtension(path); !extension.empty()) ++counts[lowercased(extension)];
    return counts;
}

// Looks only behind the last slash, so a dot in a folder name does not count. "a.tar.gz" gives
// "gz", while ".profile", "name." and "x.d/readme" give an empty view. The result points into
// `path`.
std::string_view pathExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {};
    return name.substr(dot + 1);
}

}  // namespace tolvan
