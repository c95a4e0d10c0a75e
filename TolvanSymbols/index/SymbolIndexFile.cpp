#include "TolvanSymbols/index/SymbolIndexFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanSymbols/facts/KindNames.h"

namespace tolvan {
namespace {

constexpr int kMaxVarintBytes = 10;

// Strings numbered in the order of their first use; reference 0 means none.
class StringTableWriter {
public:
    std::string body;
    std::vector<std::string> strings;

    void text(const std::string& value) {
        const auto [it, added] = index_.try_emplace(value, strings.size());
        if (added) strings.push_back(value);
        appendVarint(body, static_cast<std::int64_t>(it->second) + 1);
    }
    void optionalText(const std::optional<std::string>& value) {
        if (value) text(*value);
        else body.push_back('\0');
    }
    void integer(std::int64_t value) { appendVarint(body, value); }
    void flag(bool present) { body.push_back(present ? '\x02' : '\0'); }

private:
    std::unordered_map<std::string, std::size_t> index_;
};

void writeTypeRef(StringTableWriter& w, const TypeRef& ref) {
    w.text(ref.name);
    w.optionalText(ref.module);
    w.integer((ref.exact ? 1 : 0) | (ref.within ? 2 : 0) | (ref.caseSensitive ? 4 : 0));
    w.optionalText(ref.file);
}

void writeTypeRefs(StringTableWriter& w, const std::vector<TypeRef>& refs) {
    w.integer(static_cast<std::int64_t>(refs.size()));
    for (const TypeRef& ref : refs) writeTypeRef(w, ref);
}

void writeMember(StringTableWriter& w, const MemberFacts& m) {
    w.text(m.name);
    w.text(std::string(symbolKindName(m.kind)));
    w.integer(m.line);
    w.body.push_back(m.isStatic ? '\x01' : '\0');
    writeTypeRefs(w, m.type);
}

void encodeFileFacts(StringTableWriter& w, const FileFacts& facts) {
    w.integer(static_cast<std::int64_t>(facts.types.size()));
    for (const TypeFacts& t : facts.types) {
        w.text(t.name);
        w.text(t.module);
        w.text(std::string(symbolKindName(t.kind)));
        w.integer(t.line);
        writeTypeRefs(w, t.supers);
        writeTypeRefs(w, t.interfaces);
        w.integer(static_cast<std::int64_t>(t.members.size()));
        for (const MemberFacts& m : t.members) writeMember(w, m);
    }
    w.integer(static_cast<std::int64_t>(facts.functions.size()));
    for (const MemberFacts& m : facts.functions) writeMember(w, m);
    w.integer(static_cast<std::int64_t>(facts.registrations.size()));
    for (const Registration& r : facts.registrations) {
        w.text(std::string(registrationKindName(r.kind)));
        w.text(r.name);
        w.flag(r.target.has_value());
        if (r.target) writeTypeRef(w, *r.target);
        w.flag(r.module.has_value());
        if (r.module) writeTypeRef(w, *r.module);
        w.optionalText(r.folder);
        w.integer(r.line);
    }
}

// The body's reader: string references, kinds and records over one framing reader.
class TableReader {
public:
    explicit TableReader(SymbolFileReader& r) : r_(r) {}

    bool text(std::string_view& out) {
        std::int64_t ref = 0;
        if (!r_.integer(ref) || ref < 1 || ref > static_cast<std::int64_t>(r_.strings.size())) return false;
        out = r_.strings[static_cast<std::size_t>(ref - 1)];
        return true;
    }
    bool text(std::string& out) {
        std::string_view view;
        if (!text(view)) return false;
        out.assign(view);
        return true;
    }
    bool optionalText(std::optional<std::string>& out) {
        std::int64_t ref = 0;
        if (!r_.integer(ref) || ref < 0 || ref > static_cast<std::int64_t>(r_.strings.size())) return false;
        if (ref == 0) out.reset();
        else out.emplace(r_.strings[static_cast<std::size_t>(ref - 1)]);
        return true;
    }
    bool kind(SymbolKind& out) {
        std::string_view name;
        if (!text(name)) return false;
        const auto kind = symbolKindNamed(name);
        if (!kind) return false;
        out = *kind;
        return true;
    }
    bool presence(bool& out) {
        std::int64_t v = 0;
        if (!r_.integer(v) || (v != 0 && v != 1)) return false;
        out = v == 1;
        return true;
    }
    bool integer(std::int64_t& out) { return r_.integer(out); }
    bool count(std::int64_t& out) { return r_.count(out); }

    bool typeRef(TypeRef& out) {
        std::int64_t flags = 0;
        if (!text(out.name) || !optionalText(out.module) || !r_.integer(flags) || !optionalText(out.file)) return false;
        out.exact = (flags & 1) != 0;
        out.within = (flags & 2) != 0;
        out.caseSensitive = (flags & 4) != 0;
        return true;
    }
    bool typeRefs(std::vector<TypeRef>& out) {
        std::int64_t n = 0;
        if (!count(n)) return false;
        out.resize(static_cast<std::size_t>(n));
        for (TypeRef& ref : out)
            if (!typeRef(ref)) return false;
        return true;
    }
    bool member(MemberFacts& out) {
        std::string_view isStatic;
        if (!text(out.name) || !kind(out.kind) || !integer(out.line) || !r_.raw(1, isStatic)) return false;
        out.isStatic = isStatic[0] != '\0';
        return typeRefs(out.type);
    }
    bool members(std::vector<MemberFacts>& out) {
        std::int64_t n = 0;
        if (!count(n)) return false;
        out.resize(static_cast<std::size_t>(n));
        for (MemberFacts& m : out)
            if (!member(m)) return false;
        return true;
    }
    bool facts(FileFacts& out) {
        std::int64_t n = 0;
        if (!count(n)) return false;
        out.types.resize(static_cast<std::size_t>(n));
        for (TypeFacts& t : out.types)
            if (!text(t.name) || !text(t.module) || !kind(t.kind) || !integer(t.line) || !typeRefs(t.supers) ||
                !typeRefs(t.interfaces) || !members(t.members))
                return false;
        if (!members(out.functions) || !count(n)) return false;
        out.registrations.resize(static_cast<std::size_t>(n));
        for (Registration& reg : out.registrations) {
            std::string_view kindName;
            if (!text(kindName)) return false;
            const auto kind = registrationKindNamed(kindName);
            if (!kind) return false;
            reg.kind = *kind;
            bool present = false;
            if (!text(reg.name) || !presence(present)) return false;
            if (present && !typeRef(reg.target.emplace())) return false;
            if (!presence(present)) return false;
            if (present && !typeRef(reg.module.emplace())) return false;
            if (!optionalText(reg.folder) || !integer(reg.line)) return false;
        }
        return true;
    }
    bool optionalView(std::optional<std::string_view>& out) {
        std::int64_t ref = 0;
        if (!r_.integer(ref) || ref < 0 || ref > static_cast<std::int64_t>(r_.strings.size())) return false;
        if (ref == 0) out.reset();
        else out = r_.strings[static_cast<std::size_t>(ref - 1)];
        return true;
    }
    bool symbol(SymbolList::Placed& out) {
        return text(out.name) && kind(out.kind) && integer(out.line) && integer(out.column) &&
               optionalView(out.container) && text(out.signature) && optionalView(out.parent);
    }
    bool mtime(double& out) {
        std::string_view bytes;
        if (!r_.raw(8, bytes)) return false;
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
        out = std::bit_cast<double>(bits);
        return true;
    }

private:
    SymbolFileReader& r_;
};

}  // namespace

void appendVarint(std::string& out, std::int64_t value) {
    auto z = (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
    while (z >= 0x80) {
        out.push_back(static_cast<char>((z & 0x7F) | 0x80));
        z >>= 7;
    }
    out.push_back(static_cast<char>(z));
}

bool SymbolFileReader::integer(std::int64_t& out) {
    std::uint64_t z = 0;
    for (int i = 0; i < kMaxVarintBytes; ++i) {
        if (at_ >= data_.size()) return false;
        const auto byte = static_cast<unsigned char>(data_[at_++]);
        if (i == kMaxVarintBytes - 1) {
            if (byte & 0x80) return false;
            z |= static_cast<std::uint64_t>(byte & 1) << 63;
            break;
        }
        z |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80)) break;
    }
    out = static_cast<std::int64_t>((z >> 1) ^ (0 - (z & 1)));
    return true;
}

bool SymbolFileReader::count(std::int64_t& out) {
    return integer(out) && out >= 0 && static_cast<std::uint64_t>(out) <= left();
}

bool SymbolFileReader::raw(std::size_t length, std::string_view& out) {
    if (length > left()) return false;
    out = data_.substr(at_, length);
    at_ += length;
    return true;
}

std::string encodeSymbolFile(std::string_view magic, std::int64_t version, std::string_view body,
                             const std::vector<std::string>& strings) {
    std::string out(magic);
    appendVarint(out, version);
    appendVarint(out, static_cast<std::int64_t>(strings.size()));
    for (const std::string& s : strings) {
        appendVarint(out, static_cast<std::int64_t>(s.size()));
        out += s;
    }
    out += body;
    return out;
}

bool decodeSymbolFileHeader(std::string_view magic, std::int64_t version, SymbolFileReader& reader) {
    std::string_view head;
    std::int64_t got = 0;
    std::int64_t n = 0;
    if (!reader.raw(magic.size(), head) || head != magic || !reader.integer(got) || got != version || !reader.count(n))
        return false;
    reader.strings.clear();
    reader.repaired.clear();
    reader.strings.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        std::int64_t length = 0;
        std::string_view bytes;
        if (!reader.count(length) || !reader.raw(static_cast<std::size_t>(length), bytes)) return false;
        // Invalid UTF-8 never fails the read: it comes back with U+FFFD.
        if (isValidUtf8(bytes)) reader.strings.push_back(bytes);
        else reader.strings.push_back(reader.repaired.emplace_back(withValidUtf8(bytes)));
    }
    return true;
}

std::string encodeSymbolTable(const SymbolTable& table, std::string_view root) {
    StringTableWriter w;
    w.text(std::string(root));
    w.integer(static_cast<std::int64_t>(table.paths.size()));
    for (const std::string& path : table.paths) w.text(path);
    w.integer(static_cast<std::int64_t>(table.files.size()));
    for (const auto& [path, file] : table.files) {
        w.text(path);
        const auto bits = std::bit_cast<std::uint64_t>(file.mtime);
        for (int i = 0; i < 8; ++i) w.body.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
        w.integer(file.size);
        w.text(file.pack);
        w.integer(static_cast<std::int64_t>(file.symbols.size()));
        for (const SourceSymbol& s : file.symbols) {
            w.text(s.name);
            w.text(std::string(symbolKindName(s.kind)));
            w.integer(s.line);
            w.integer(s.column);
            w.optionalText(s.container);
            w.text(s.signature);
            w.optionalText(s.parent);
        }
        w.flag(file.facts.has_value());
        if (file.facts) encodeFileFacts(w, *file.facts);
    }
    return encodeSymbolFile(kSymbolFileMagic, kSymbolFileVersion, w.body, w.strings);
}

std::optional<SymbolTable> decodeSymbolTable(std::string_view data, std::string_view root,
                                             std::shared_ptr<const void> keep) {
    SymbolFileReader reader(data);
    if (!decodeSymbolFileHeader(kSymbolFileMagic, kSymbolFileVersion, reader)) return std::nullopt;
    TableReader r(reader);

    std::string_view storedRoot;
    if (!r.text(storedRoot) || storedRoot != root) return std::nullopt;
    std::int64_t n = 0;
    if (!r.count(n)) return std::nullopt;
    std::vector<std::string> paths(static_cast<std::size_t>(n));
    for (std::string& path : paths)
        if (!r.text(path)) return std::nullopt;

    // Every record is read and checked before the table is built, so the
    // table's maps can be sized once for all names.
    if (!r.count(n)) return std::nullopt;
    std::vector<std::pair<std::string, SymbolFile>> records(static_cast<std::size_t>(n));
    std::size_t symbolTotal = 0;
    std::vector<SymbolList::Placed> placed;
    for (auto& [path, file] : records) {
        std::int64_t symbols = 0;
        if (!r.text(path) || !r.mtime(file.mtime) || !r.integer(file.size) || file.size < 0 || !r.text(file.pack) ||
            !r.count(symbols))
            return std::nullopt;
        placed.resize(static_cast<std::size_t>(symbols));
        for (SymbolList::Placed& s : placed)
            if (!r.symbol(s)) return std::nullopt;
        // A text that was not valid UTF-8 came back repaired, outside the
        // data: that file's list holds copies.
        std::optional<SymbolList> inPlace = keep ? SymbolList::inPlace(placed, data, keep) : std::nullopt;
        if (inPlace) {
            file.symbols = std::move(*inPlace);
        } else {
            const auto owned = [](std::optional<std::string_view> v) {
                return v ? std::optional<std::string>(std::in_place, *v) : std::nullopt;
            };
            std::vector<SourceSymbol> copies;
            copies.reserve(placed.size());
            for (const SymbolList::Placed& s : placed)
                copies.push_back(SourceSymbol{std::string(s.name), s.kind, s.line, s.column, owned(s.container),
                                              std::string(s.signature), owned(s.parent)});
            file.symbols = copies;
        }
        symbolTotal += placed.size();
        bool hasFacts = false;
        if (!r.presence(hasFacts)) return std::nullopt;
        if (hasFacts && !r.facts(file.facts.emplace())) return std::nullopt;
    }
    if (!reader.atEnd()) return std::nullopt;

    SymbolTable table;
    table.reserve(records.size(), std::min(symbolTotal, reader.strings.size()));
    for (auto& [path, file] : records) table.update(path, std::move(file));
    table.shrinkToFit();

    table.extensions = SymbolTable::countExtensions(paths);
    table.setPaths(std::move(paths));
    table.root = std::string(root);
    return table;
}

}  // namespace tolvan
