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

std::string fileNameKey(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return lowercased(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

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

std::vector<std::string> typeKeys(const std::optional<FileFacts>& facts) {
    std::vector<std::string> keys;
    if (!facts || facts->types.empty()) return keys;
    keys.reserve(facts->types.size());
    for (const TypeFacts& t : facts->types) keys.push_back(lowercased(t.name));
    return distinct(std::move(keys));
}

std::vector<std::string> registrationKeys(const std::optional<FileFacts>& facts) {
    std::vector<std::string> keys;
    if (!facts || facts->registrations.empty()) return keys;
    keys.reserve(facts->registrations.size());
    for (const Registration& r : facts->registrations) keys.push_back(Registration::key(r.name));
    return distinct(std::move(keys));
}

}  // namespace

SymbolRefs::SymbolRefs(const SymbolRefs& other) {
    reserve(other.size_);
    for (const SymbolRef& ref : other) push_back(ref);
}

SymbolRefs::~SymbolRefs() {
    if (!inPlace()) std::allocator<SymbolRef>().deallocate(storage_.many, capacity_);
}

const SymbolRef* SymbolRefs::data() const { return inPlace() ? &storage_.one : storage_.many; }

SymbolRef* SymbolRefs::data() { return inPlace() ? &storage_.one : storage_.many; }

void SymbolRefs::reserve(std::size_t count) {
    if (count <= capacity_) return;
    // Refs are two references: copied as they are, never destroyed.
    SymbolRef* grown = std::allocator<SymbolRef>().allocate(count);
    for (std::uint32_t i = 0; i < size_; ++i) std::construct_at(grown + i, data()[i]);
    if (!inPlace()) std::allocator<SymbolRef>().deallocate(storage_.many, capacity_);
    storage_.many = grown;
    capacity_ = static_cast<std::uint32_t>(count);
}

void SymbolRefs::push_back(const SymbolRef& ref) {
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

std::uint32_t NameSlots::hashOf(std::string_view key) {
    const std::size_t h = std::hash<std::string_view>{}(key);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::size_t NameSlots::probe(std::string_view key, std::uint32_t hash, const Keys& keys) const {
    const std::size_t mask = buckets_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Bucket& bucket = buckets_[at];
        if (bucket.slot == kEmpty || (bucket.hash == hash && keys[bucket.slot].path == key)) return at;
    }
}

std::optional<std::size_t> NameSlots::find(std::string_view key, const Keys& keys) const {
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

void NameSlots::emplace(std::string_view key, std::size_t slot, const Keys& keys) {
    // At most three quarters full, so that a probe stays short.
    if ((size_ + 1) * 4 > buckets_.size() * 3) grow(std::max<std::size_t>(16, buckets_.size() * 2));
    const std::uint32_t hash = hashOf(key);
    Bucket& bucket = buckets_[probe(key, hash, keys)];
    if (bucket.slot != kEmpty) return;
    bucket = Bucket{static_cast<std::uint32_t>(slot), hash};
    ++size_;
}

void NameSlots::reserve(std::size_t count) {
    std::size_t buckets = 16;
    while (count * 4 > buckets * 3) buckets *= 2;
    if (buckets > buckets_.size()) grow(buckets);
}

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

std::int64_t SymbolTable::freshStamp() {
    static std::atomic<std::int64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void SymbolTable::changed() {
    ++revision;
    stamp_ = freshStamp();
}

SymbolTable::SymbolTable(const SymbolTable& other)
    : SymbolWorld(other),
      files(other.files),
      keys(other.keys),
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
      names_(other.names_) {
    // The name keys are views into pool chunks the copy shares; the refs point
    // into the other table's files and are pointed at this one's, in the same
    // order.
    struct Moved {
        const File* from;
        const std::pair<const std::string, File>* to;
    };
    std::unordered_map<const std::string*, Moved> moved;
    moved.reserve(other.files.size());
    for (const auto& entry : other.files) moved.emplace(&entry.first, Moved{&entry.second, &*files.find(entry.first)});
    byName.reserve(other.byName.size());
    for (const auto& [key, refs] : other.byName) {
        SymbolRefs rebound;
        rebound.reserve(refs.size());
        for (const Ref& ref : refs) {
            const Moved& m = moved.at(&ref.path);
            rebound.push_back(
                Ref{m.to->first, m.to->second.symbols[static_cast<std::size_t>(&ref.symbol - m.from->symbols.data())]});
        }
        byName.emplace(key, std::move(rebound));
    }
}

SymbolTable& SymbolTable::operator=(const SymbolTable& other) {
    if (this != &other) *this = SymbolTable(other);
    return *this;
}

NameKey SymbolTable::addKey(std::string_view pooled) {
    NameKey made;
    made.path = pooled;
    made.lower = pooled;
    if (!isAsciiName(pooled)) {
        // Lower-casing a lower-cased text again almost never changes it; when
        // it does, scoring must see what the file finder would make of it.
        const std::string again = lowercased(pooled);
        if (again != pooled) made.lower = names_.add(again);
    }
    made.mask = FileFinder::mask(made.lower);
    made.nameStart = FileFinder::nameStartOf(made.lower);
    made.stemEnd = FileFinder::stemEndOf(made.lower, made.nameStart);
    return made;
}

void SymbolTable::removeRefs(const std::string& path, const File& file) {
    // Refs name the path by the very key string of `files`, so the address
    // tells a ref of this file from the others.
    std::string buffer;
    for (const SourceSymbol& s : file.symbols) {
        const auto it = byName.find(nameKeyOf(s.name, buffer));
        if (it == byName.end()) continue;  // a name repeated in the file, already gone
        SymbolRefs& refs = it->second;
        const auto ofPath = [&path](const Ref& ref) { return &ref.path == &path; };
        const std::size_t mine = static_cast<std::size_t>(std::count_if(refs.begin(), refs.end(), ofPath));
        if (mine == 0) continue;
        if (mine == refs.size()) {
            keys[keySlot.at(it->first, keys)].live = false;
            byName.erase(it);
            ++deadKeys;
            continue;
        }
        SymbolRefs kept;
        kept.reserve(refs.size() - mine);
        for (const Ref& ref : refs)
            if (!ofPath(ref)) kept.push_back(ref);
        refs.swap(kept);
    }
}

void SymbolTable::update(const std::string& path, std::optional<File> file) {
    const auto old = files.find(path);
    if (!file && old == files.end()) return;
    changed();

    if (old != files.end()) {
        removeRefs(old->first, old->second);
        symbolCount -= static_cast<std::int64_t>(old->second.symbols.size());
        for (const std::string& key : typeKeys(old->second.facts)) removePath(typesByName, key, path);
        for (const std::string& key : registrationKeys(old->second.facts)) removePath(registered, key, path);
    }

    if (file) {
        std::vector<std::string>& named = byFileName[fileNameKey(path)];
        if (std::find(named.begin(), named.end(), path) == named.end()) named.push_back(path);
    }

    if (!file) {
        files.erase(old);
        return;
    }
    const auto& [storedPath, stored] = *files.insert_or_assign(path, std::move(*file)).first;

    for (const std::string& key : registrationKeys(stored.facts)) registered[key].push_back(path);
    for (const std::string& key : typeKeys(stored.facts)) typesByName[key].push_back(path);
    std::string buffer;
    for (const SourceSymbol& symbol : stored.symbols) {
        // The key goes into the pool first, so one lookup both finds a known
        // name and files a new one; a known name gives its bytes back.
        const std::string_view pooled = names_.add(nameKeyOf(symbol.name, buffer));
        const auto [named, added] = byName.try_emplace(pooled);
        if (!added) {
            names_.dropLast(pooled);
        } else if (const auto slot = deadKeys > 0 ? keySlot.find(pooled, keys) : std::nullopt; slot) {
            // (With no dead names every slotted name is in byName, so a name
            // missing there is new.) The name comes back to its old slot.
            keys[*slot].live = true;
            --deadKeys;
        } else {
            keySlot.emplace(pooled, keys.size(), keys);
            keys.push_back(addKey(pooled));
        }
        named->second.push_back(Ref{storedPath, symbol});
    }
    symbolCount += static_cast<std::int64_t>(stored.symbols.size());
}

void SymbolTable::reserve(std::size_t fileCount, std::size_t nameCount) {
    files.reserve(fileCount);
    byName.reserve(nameCount);
    keySlot.reserve(nameCount);
    keys.reserve(nameCount);
}

void SymbolTable::setPaths(std::vector<std::string> newPaths) {
    if (newPaths == paths && !byFileName.empty()) return;
    changed();
    paths = std::move(newPaths);
    byFileName.clear();
    for (const std::string& path : paths) byFileName[fileNameKey(path)].push_back(path);
}

void SymbolTable::compactKeys() {
    if (deadKeys < 1) return;
    if (deadKeys<kCompactDeadKeys&& static_cast<std::int64_t>(keys.size())> kCompactShare * deadKeys) return;
    // The live names move to a fresh pool, so the bytes of dead ones go with
    // the old pool once no copy of the table holds it.
    NamePool fresh;
    std::vector<NameKey> kept;
    kept.reserve(keys.size() - static_cast<std::size_t>(std::min<std::int64_t>(deadKeys, keys.size())));
    for (NameKey key : keys) {
        auto named = byName.find(key.path);
        if (named == byName.end()) continue;
        const bool sameLower = key.lower.data() == key.path.data();
        key.path = fresh.add(key.path);
        key.lower = sameLower ? key.path : fresh.add(key.lower);
        auto node = byName.extract(named);
        node.key() = key.path;
        byName.insert(std::move(node));
        kept.push_back(key);
    }
    keys = std::move(kept);
    keySlot.clear();
    keySlot.reserve(keys.size());
    for (std::size_t slot = 0; slot < keys.size(); ++slot) keySlot.emplace(keys[slot].path, slot, keys);
    names_ = std::move(fresh);
    deadKeys = 0;
}

std::vector<DeclaredType> SymbolTable::types(std::string_view name) const {
    std::vector<DeclaredType> found;
    const std::string key = lowercased(name);
    const auto paths = typesByName.find(key);
    if (paths == typesByName.end()) return found;
    for (const std::string& path : paths->second) {
        const auto file = files.find(path);
        if (file == files.end() || !file->second.facts) continue;
        for (const TypeFacts& type : file->second.facts->types)
            if (lowercased(type.name) == key) found.push_back(DeclaredType{path, type});
    }
    return found;
}

std::vector<std::pair<std::string, MemberFacts>> SymbolTable::functions(std::string_view name) const {
    std::vector<std::pair<std::string, MemberFacts>> found;
    const auto refs = byName.find(lowercased(name));
    if (refs == byName.end()) return found;
    std::vector<std::string_view> seen;
    for (const Ref& ref : refs->second) {
        if (ref.symbol.name != name || std::find(seen.begin(), seen.end(), ref.path) != seen.end()) continue;
        seen.push_back(ref.path);
        const auto file = files.find(ref.path);
        if (file == files.end() || !file->second.facts) continue;
        for (const MemberFacts& f : file->second.facts->functions)
            if (f.name == name) found.emplace_back(ref.path, f);
    }
    return found;
}

std::vector<std::string> SymbolTable::pathsMatching(const TypeRef& ref) const {
    std::vector<std::string> found;
    if (!ref.module) return found;
    for (const auto& [path, file] : files)
        if (DefinitionEngine::matchesModule(ref, DefinitionEngine::fileStem(path))) found.push_back(path);
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> SymbolTable::pathsNamed(std::string_view fileName) const {
    const auto it = byFileName.find(lowercased(fileName));
    return it == byFileName.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::pair<std::string, Registration>> SymbolTable::registrations(RegistrationKind kind,
                                                                             std::string_view name) const {
    std::vector<std::pair<std::string, Registration>> found;
    const std::string key = Registration::key(name);
    const auto paths = registered.find(key);
    if (paths == registered.end()) return found;
    for (const std::string& path : paths->second) {
        const auto file = files.find(path);
        if (file == files.end() || !file->second.facts) continue;
        for (const Registration& r : file->second.facts->registrations)
            if (r.kind == kind && Registration::key(r.name) == key) found.emplace_back(path, r);
    }
    return found;
}

std::map<std::string, std::int64_t> SymbolTable::countExtensions(const std::vector<std::string>& paths) {
    std::map<std::string, std::int64_t> counts;
    for (const std::string& path : paths)
        if (const std::string_view extension = pathExtension(path); !extension.empty()) ++counts[lowercased(extension)];
    return counts;
}

std::string_view pathExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {};
    return name.substr(dot + 1);
}

}  // namespace tolvan
