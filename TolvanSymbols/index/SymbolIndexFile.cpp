/*
 * Turns a symbol table into one byte string and back, and afterwards serves facts straight out of
 * that string. Encoding gathers records in a body that names texts by number, then puts the header
 * and the numbered strings in front of it. Decoding walks the same layout, gives up at the first
 * mismatch and builds the table only after the last byte is checked. When the caller passes an
 * owner of the bytes, facts are kept as byte ranges, which IndexFileFacts decodes on each visit.
 * Writers, readers and skippers share one field order with no tags between fields, so they have to
 * change together.
 */
#include "TolvanSymbols/index/SymbolIndexFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "TolvanCore/text/Utf16.h"
#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanSymbols/facts/KindNames.h"

namespace tolvan {
namespace {

// A 64-bit value in groups of 7 bits needs up to ten bytes: nine carry 63 bits and the tenth
// carries the last one.
constexpr int kMaxVarintBytes = 10;

// Strings numbered in the order of their first use; reference 0 means none.
class StringTableWriter {
public:
    // Records collect here while `strings` grows beside them. The two are joined only at the end,
    // because the string table stands first in the file but is complete only once the last text is
    // written.
    std::string body;
    std::vector<std::string> strings;

    void text(const std::string& value) {
        // try_emplace leaves a known text's number alone; a new text gets the current size, which
        // is the index push_back then gives it. Writing "a", "b", "a" yields the references 1, 2,
        // 1, stored as the bytes 02 04 02.
        const auto [it, added] = index_.try_emplace(value, strings.size());
        if (added) strings.push_back(value);
        appendVarint(body, static_cast<std::int64_t>(it->second) + 1);
    }
    // The zero byte is the varint of reference 0, so one integer read serves both the present and
    // the absent case.
    void optionalText(const std::optional<std::string>& value) {
        if (value) text(*value);
        else body.push_back('\0');
    }
    void integer(std::int64_t value) { appendVarint(body, value); }
    // 0x02 is the value 1 after zigzag, the same byte integer(1) writes, which is why presence()
    // reads an integer and accepts 0 or 1.
    void flag(bool present) { body.push_back(present ? '\x02' : '\0'); }

private:
    std::unordered_map<std::string, std::size_t> index_;
};

void writeTypeRef(StringTableWriter& w, const TypeRef& ref) {
    w.text(ref.name);
    w.optionalText(ref.module);
    // The flags share one small integer: exact and caseSensitive without within give 1 + 4 = 5,
    // stored as the single byte 0x0A.
    w.integer((ref.exact ? 1 : 0) | (ref.within ? 2 : 0) | (ref.caseSensitive ? 4 : 0));
    w.optionalText(ref.file);
}

void writeTypeRefs(StringTableWriter& w, const std::vector<TypeRef>& refs) {
    w.integer(static_cast<std::int64_t>(refs.size()));
    for (const TypeRef& ref : refs) writeTypeRef(w, ref);
}

void writeMember(StringTableWriter& w, const MemberFacts& m) {
    w.text(m.name);
    // A kind is stored by its name, so the file does not depend on the enum's numeric values; the
    // reader fails on a name it cannot map back.
    w.text(std::string(symbolKindName(m.kind)));
    w.integer(m.line);
    // One byte of flags: static, then const.
    w.body.push_back(static_cast<char>((m.isStatic ? 1 : 0) | (m.isConst ? 2 : 0)));
    writeTypeRefs(w, m.type);
}

// Types, functions and registrations follow each other with counts but no byte lengths, so a
// reader reaches the later lists only by walking the earlier ones.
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
        // A TypeRef has no form of its own for absence, so a flag goes first and tells the reader
        // whether four more fields follow.
        w.flag(r.target.has_value());
        if (r.target) writeTypeRef(w, *r.target);
        w.flag(r.module.has_value());
        if (r.module) writeTypeRef(w, *r.module);
        w.optionalText(r.folder);
        w.integer(r.line);
    }
}

// The strings of an index file as facts read in place reach them: by the
// table of each string's place that the file holds after its records.
class IndexFileStrings {
public:
    IndexFileStrings() = default;
    IndexFileStrings(std::string_view table, std::string_view places) : table_(table), places_(places) {}

    std::size_t size() const { return places_.size() / kPlaceBytes; }
    // The bytes of string `i` as the file holds them, each place checked
    // when the file was read.
    std::string_view operator[](std::size_t i) const {
        // The place points at the length in front of the text, not at the text itself. substr
        // throws for a place beyond the table, so the places must have passed the walk in
        // decodeSymbolTable before this is called.
        SymbolFileReader r(table_.substr(place(places_, i)));
        std::int64_t length = 0;
        std::string_view bytes;
        if (!r.integer(length) || length < 0 || !r.raw(static_cast<std::size_t>(length), bytes)) return {};
        return bytes;
    }

    static constexpr std::size_t kPlaceBytes = 8;
    // Starts at the highest byte so that each shift makes room for the next lower one: 2C 01 and
    // six zero bytes give 0x012C, which is 300. There is no range check here, so `i` must be below
    // the number of places.
    static std::uint64_t place(std::string_view places, std::size_t i) {
        std::uint64_t at = 0;
        for (std::size_t b = kPlaceBytes; b-- > 0;)
            at = (at << 8) | static_cast<unsigned char>(places[kPlaceBytes * i + b]);
        return at;
    }

private:
    std::string_view table_;
    std::string_view places_;
};

// The body's reader: string references, kinds and records over one framing
// reader, the strings those the framing read or, for facts read in place,
// those of the file's own table of places.
class TableReader {
public:
    // Without `placed`, references resolve to the strings decodeSymbolFileHeader collected in the
    // framing reader. In IndexFileFacts the framing reader covers one file's facts and has no
    // strings, so `placed` supplies both the texts and the upper limit for references. Both
    // objects are borrowed and must outlive this reader.
    explicit TableReader(SymbolFileReader& r, const IndexFileStrings* placed = nullptr) : r_(r), placed_(placed) {}

    // References count from 1: with three strings, 1 to 3 pass and 3 means index 2. 0 fails,
    // because a required text cannot be absent. With placed strings the view holds the file's raw
    // bytes, so whoever keeps it as text has to go through assignText.
    bool text(std::string_view& out) {
        std::int64_t ref = 0;
        if (!r_.integer(ref) || ref < 1 || ref > static_cast<std::int64_t>(stringCount())) return false;
        out = string(static_cast<std::size_t>(ref - 1));
        return true;
    }
    bool text(std::string& out) {
        std::string_view view;
        if (!text(view)) return false;
        assignText(out, view);
        return true;
    }
    bool optionalText(std::optional<std::string>& out) {
        std::int64_t ref = 0;
        if (!r_.integer(ref) || ref < 0 || ref > static_cast<std::int64_t>(stringCount())) return false;
        if (ref == 0) out.reset();
        else assignText(out.emplace(), string(static_cast<std::size_t>(ref - 1)));
        return true;
    }
    // A text as the framing's strings give it: invalid UTF-8 comes back with
    // U+FFFD, as the strings the framing read were repaired.
    void assignText(std::string& out, std::string_view view) const {
        if (placed_ && !isValidUtf8(view)) out = withValidUtf8(view);
        else out.assign(view);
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
    // count() limits n to the bytes left, so a damaged count cannot make resize ask for more
    // elements than there are bytes. Elements already in `out` are overwritten in place, which
    // lets a caller reuse their buffers.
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
        // The flags were pushed as one plain byte, not as a varint, so raw(1) takes them; its
        // success is what makes isStatic[0] valid below.
        if (!text(out.name) || !kind(out.kind) || !integer(out.line) || !r_.raw(1, isStatic)) return false;
        out.isStatic = (isStatic[0] & 1) != 0;
        out.isConst = (isStatic[0] & 2) != 0;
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
    // Past a type's record after its name, its references checked but none
    // looked up: most types a question passes are not the one it asks for.
    bool skipRest() {
        std::int64_t v = 0;
        return r_.integer(v) && skipAfterModule();
    }
    // Past a type's record after its module.
    bool skipAfterModule() {
        std::int64_t v = 0;
        // The two integers are the kind's reference and the line; the two lists are the supers and
        // the interfaces.
        return r_.integer(v) && r_.integer(v) && skipTypeRefs() && skipTypeRefs() && skipMembers();
    }
    bool skipTypeRefs() {
        std::int64_t n = 0;
        std::int64_t v = 0;
        if (!count(n)) return false;
        // Each TypeRef is four varints: name, module, flags and file. Their widths vary, so even a
        // skip has to read every one.
        for (std::int64_t i = 0; i < n; ++i)
            if (!r_.integer(v) || !r_.integer(v) || !r_.integer(v) || !r_.integer(v)) return false;
        return true;
    }
    bool skipMembers() {
        std::int64_t n = 0;
        std::int64_t v = 0;
        std::string_view flag;
        if (!count(n)) return false;
        for (std::int64_t i = 0; i < n; ++i)
            if (!r_.integer(v) || !r_.integer(v) || !r_.integer(v) || !r_.raw(1, flag) || !skipTypeRefs()) return false;
        return true;
    }
    // A type's record after its name.
    bool rest(TypeFacts& t) { return text(t.module) && afterModule(t); }
    // A type's record after its module.
    bool afterModule(TypeFacts& t) {
        return kind(t.kind) && integer(t.line) && typeRefs(t.supers) && typeRefs(t.interfaces) && members(t.members);
    }
    bool facts(FileFacts& out) {
        std::int64_t n = 0;
        if (!count(n)) return false;
        out.types.resize(static_cast<std::size_t>(n));
        for (TypeFacts& t : out.types)
            if (!text(t.name) || !rest(t)) return false;
        return members(out.functions) && registrations(out.registrations);
    }
    bool registrations(std::vector<Registration>& out) {
        std::int64_t n = 0;
        if (!count(n)) return false;
        out.resize(static_cast<std::size_t>(n));
        for (Registration& reg : out) {
            std::string_view kindName;
            if (!text(kindName)) return false;
            const auto kind = registrationKindNamed(kindName);
            if (!kind) return false;
            reg.kind = *kind;
            bool present = false;
            if (!text(reg.name) || !presence(present)) return false;
            // An absent target leaves the field as it was instead of clearing it, so `out` must
            // start fresh wherever its values are used. The same holds for the module below.
            if (present && !typeRef(reg.target.emplace())) return false;
            if (!presence(present)) return false;
            if (present && !typeRef(reg.module.emplace())) return false;
            if (!optionalText(reg.folder) || !integer(reg.line)) return false;
        }
        return true;
    }
    // Looks only at the framing reader's strings, so it fits a reader built without placed
    // strings, like the one in decodeSymbolTable.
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
    // The eight bytes are the double's bit pattern, lowest byte first, so the time comes back bit
    // for bit with no rounding.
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
    std::size_t stringCount() const { return placed_ ? placed_->size() : r_.strings.size(); }
    std::string_view string(std::size_t i) const { return placed_ ? (*placed_)[i] : r_.strings[i]; }

    SymbolFileReader& r_;
    const IndexFileStrings* placed_;
};

// The facts of an index file's records, read in place in its pages.
class IndexFileFacts final : public PlacedFactsSource {
public:
    IndexFileFacts(IndexFileStrings strings, std::shared_ptr<const void> keep)
        : strings_(strings), keep_(std::move(keep)) {}

    // Walks one file's facts from front to back and decodes in full only what the callbacks in `v`
    // ask for. A fault ends the walk without a report, and callbacks that ran before it are not
    // undone.
    void visit(std::string_view bytes, const Visit& v) const override {
        SymbolFileReader framing(bytes);
        TableReader r(framing, &strings_);
        std::int64_t n = 0;
        if (!r.count(n)) return;
        for (std::int64_t i = 0; i < n; ++i) {
            std::string_view name;
            if (!r.text(name)) return;
            // With no typeKey every type is wanted, and with no type callback none is, though the
            // records still have to be walked to get past them.
            const bool wanted = v.type && (!v.typeKey || keyed(name, *v.typeKey));
            // Runs before the skip below, so typeName hears of each type, wanted or not.
            if (v.typeName) {
                std::string key;
                r.assignText(key, name);
                (*v.typeName)(lowercased(key));
            }
            if (!wanted) {
                if (!r.skipRest()) return;
                continue;
            }
            TypeFacts t;
            if (v.typeModule) {
                // The module as it would be decoded, repaired as every text is.
                if (!r.text(t.module)) return;
                // Asking here spares decoding supers, interfaces and members of a type whose
                // module is refused. The module has been consumed by now, so both ways on start
                // after it.
                if (!(*v.typeModule)(t.module)) {
                    if (!r.skipAfterModule()) return;
                    continue;
                }
                r.assignText(t.name, name);
                if (!r.afterModule(t)) return;
            } else {
                r.assignText(t.name, name);
                if (!r.rest(t)) return;
            }
            (*v.type)(std::move(t));
        }
        // Registrations begin where the functions end and no offset leads there, so when only
        // registrations are wanted the functions are still skipped one by one.
        if (!v.function && !v.registration) return;
        if (v.function) {
            // The whole list is decoded before the first callback, so a fault in the last function
            // means none is handed over. Registrations work the same way, while types go out one
            // at a time.
            std::vector<MemberFacts> functions;
            if (!r.members(functions)) return;
            for (MemberFacts& m : functions)
                if (!v.functionName || m.name == *v.functionName) (*v.function)(std::move(m));
        } else if (!r.skipMembers()) {
            return;
        }
        if (!v.registration) return;
        std::vector<Registration> registrations;
        if (!r.registrations(registrations)) return;
        for (Registration& reg : registrations) (*v.registration)(std::move(reg));
    }

private:
    // Whether `name` lower-cased is `key`, without a copy for an ASCII name.
    static bool keyed(std::string_view name, std::string_view key) {
        // `key` must already be lower-cased: the name "MyType" matches "mytype" but never a key
        // spelled "MyType". A byte of 0x80 or more sends the name through repair and lowercased(),
        // since the A to Z folding below does not cover such letters.
        bool ascii = true;
        for (const char c : name)
            if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
        if (!ascii) return lowercased(isValidUtf8(name) ? std::string(name) : withValidUtf8(name)) == key;
        if (name.size() != key.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] + ('a' - 'A')) : name[i];
            if (c != key[i]) return false;
        }
        return true;
    }

    IndexFileStrings strings_;
    // Never read; holding it keeps the bytes behind `strings_` valid for as long as this source
    // lives.
    std::shared_ptr<const void> keep_;
};

}  // namespace

void appendVarint(std::string& out, std::int64_t value) {
    // Zigzag puts the sign in the lowest bit so that small negative numbers stay short: 0, -1, 1
    // become 0, 1, 2. The value 300 becomes 600 and is written as D8 04, low 7 bits first, with
    // the high bit marking that more follows.
    auto z = (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
    while (z >= 0x80) {
        out.push_back(static_cast<char>((z & 0x7F) | 0x80));
        z >>= 7;
    }
    out.push_back(static_cast<char>(z));
}

// `out` is set only on success, but the position has moved even when the read fails, so callers
// give up instead of trying again.
bool SymbolFileReader::integer(std::int64_t& out) {
    std::uint64_t z = 0;
    for (int i = 0; i < kMaxVarintBytes; ++i) {
        if (at_ >= data_.size()) return false;
        const auto byte = static_cast<unsigned char>(data_[at_++]);
        // Nine bytes have filled bits 0 to 62, so the tenth supplies bit 63 alone, and a
        // continuation mark on it means the number is too long.
        if (i == kMaxVarintBytes - 1) {
            if (byte & 0x80) return false;
            z |= static_cast<std::uint64_t>(byte & 1) << 63;
            break;
        }
        z |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80)) break;
    }
    // Undoes the zigzag: an odd z flips all bits of z >> 1, so 1 gives -1, while 600 gives 300.
    out = static_cast<std::int64_t>((z >> 1) ^ (0 - (z & 1)));
    return true;
}

bool SymbolFileReader::count(std::int64_t& out) {
    // Every listed element takes at least one byte, so a count above the bytes left cannot be met.
    // Checking it here bounds the allocations callers make from it.
    return integer(out) && out >= 0 && static_cast<std::uint64_t>(out) <= left();
}

bool SymbolFileReader::raw(std::size_t length, std::string_view& out) {
    // Compares with what is left instead of adding to the position, so a huge length cannot wrap
    // around and pass.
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
    // The version must be equal, not merely high enough, so bytes of another layout are refused
    // before any of their strings is read.
    if (!reader.raw(magic.size(), head) || head != magic || !reader.integer(got) || got != version || !reader.count(n))
        return false;
    reader.strings.clear();
    reader.repaired.clear();
    reader.strings.reserve(static_cast<std::size_t>(n));
    // `repaired` is a deque because emplace_back leaves its elements where they are; in a vector,
    // growth would move the strings and break the views already pushed.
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
    // The root goes first so that decoding can refuse a file of another root before it reads any
    // paths or records.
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
        const std::optional<FileFacts> facts = file.facts.value();
        w.flag(facts.has_value());
        if (facts) encodeFileFacts(w, *facts);
    }
    // Where each string starts in the table, so that facts read in place
    // find their texts with no list of them in memory.
    w.integer(static_cast<std::int64_t>(w.strings.size()));
    // Counts from the first string's length prefix, so the strings "ab" and "c" get the places 0
    // and 3: one length byte and two text bytes. No text may be added to `w` from here on, or the
    // places would no longer cover the table.
    std::uint64_t at = 0;
    std::string length;
    for (const std::string& text : w.strings) {
        for (std::size_t b = 0; b < IndexFileStrings::kPlaceBytes; ++b)
            w.body.push_back(static_cast<char>((at >> (8 * b)) & 0xFF));
        length.clear();
        // Encoded only to learn its width, which varies: a text of 63 bytes has a one-byte length,
        // one of 64 bytes a two-byte length.
        appendVarint(length, static_cast<std::int64_t>(text.size()));
        at += length.size() + text.size();
    }
    return encodeSymbolFile(kSymbolFileMagic, kSymbolFileVersion, w.body, w.strings);
}

std::optional<SymbolTable> decodeSymbolTable(std::string_view data, std::string_view root,
                                             std::shared_ptr<const void> keep) {
    SymbolFileReader reader(data);
    if (!decodeSymbolFileHeader(kSymbolFileMagic, kSymbolFileVersion, reader)) return std::nullopt;
    TableReader r(reader);
    // The string table starts after the magic, the version and the count.
    std::size_t tableStart = 0;
    {
        SymbolFileReader head(data);
        std::string_view magic;
        std::int64_t ignored = 0;
        // The results can be ignored because decodeSymbolFileHeader has just read the same three
        // values from the same bytes.
        head.raw(kSymbolFileMagic.size(), magic);
        head.integer(ignored);
        head.integer(ignored);
        tableStart = head.position();
    }
    // Ends where the body begins, so it holds exactly the lengths and texts that the places are
    // measured against.
    const std::string_view stringTable = data.substr(tableStart, reader.position() - tableStart);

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
    // Sized once and never grown, because `factsAt` holds pointers to the files inside it.
    std::vector<std::pair<std::string, SymbolFile>> records(static_cast<std::size_t>(n));
    std::size_t symbolTotal = 0;
    std::vector<SymbolList::Placed> placed;
    std::vector<std::pair<SymbolFile*, std::string_view>> factsAt;
    // Scratch for the check alone: its values are never handed out, so leftovers from an earlier
    // file do no harm.
    FileFacts checked;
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
        if (!hasFacts) continue;
        // Checked whole here; read in place, only what a reader asks for is
        // decoded again, and the check's values reuse one another's room.
        const std::size_t factsStart = reader.position();
        // Without an owner nothing guarantees that the data outlives the table, so the facts are
        // decoded into an object the file holds itself.
        if (!keep) {
            FileFacts facts;
            if (!r.facts(facts)) return std::nullopt;
            file.facts = std::move(facts);
            continue;
        }
        if (!r.facts(checked)) return std::nullopt;
        factsAt.emplace_back(&file, data.substr(factsStart, reader.position() - factsStart));
    }
    std::int64_t places = 0;
    std::string_view placeBytes;
    // Requiring one place per string also bounds the multiplication by 8, and atEnd() refuses
    // bytes after the last place.
    if (!r.count(places) || static_cast<std::size_t>(places) != reader.strings.size() ||
        !reader.raw(static_cast<std::size_t>(places) * IndexFileStrings::kPlaceBytes, placeBytes) || !reader.atEnd())
        return std::nullopt;
    {
        // Each stored place must equal the offset at which a walk over the strings finds that
        // entry. A place that is off by even one byte fails here, so later lookups land on a
        // length prefix without checking again.
        SymbolFileReader walk(stringTable);
        for (std::size_t i = 0; i < reader.strings.size(); ++i) {
            std::int64_t length = 0;
            std::string_view bytes;
            if (IndexFileStrings::place(placeBytes, i) != walk.position() || !walk.count(length) ||
                !walk.raw(static_cast<std::size_t>(length), bytes))
                return std::nullopt;
        }
    }
    // Has to wait until the places are verified, and has to come before the loop that moves the
    // files out of `records`, since the pointers lead there. One source serves all the files.
    if (!factsAt.empty()) {
        const auto source = std::make_shared<const IndexFileFacts>(IndexFileStrings(stringTable, placeBytes), keep);
        for (const auto& [file, bytes] : factsAt) file->facts = KeptFacts::inPlace(bytes, source);
    }

    SymbolTable table;
    // Each distinct symbol name is one entry of the string table and each symbol has one name, so
    // the smaller total is an upper bound: 5000 symbols over 1200 strings have at most 1200 names.
    table.reserve(records.size(), std::min(symbolTotal, reader.strings.size()));
    for (auto& [path, file] : records) table.update(path, std::move(file));
    table.shrinkToFit();

    // Must come before setPaths, which is given `paths` by move.
    table.extensions = SymbolTable::countExtensions(paths);
    table.setPaths(std::move(paths));
    table.root = std::string(root);
    return table;
}

}  // namespace tolvan
