/*
 * Answers questions about one file's facts from either of two stores: decoded facts behind a
 * shared pointer, or encoded bytes that a source object walks on request. The readers look at the
 * decoded facts first, then at the source, and give an empty result when neither is set. For
 * encoded bytes a reader fills in just the `Visit` fields it needs, and its callbacks move what
 * the source hands them into a local result. The size helpers at the top serve `bytes()` alone.
 */
#include "TolvanSymbols/index/KeptFacts.h"

#include <algorithm>

#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

constexpr std::size_t kShortString = 15;  // what a string holds without a block of its own

// Counts by capacity, not length, plus one byte for the terminator: a capacity of 31 counts as 32,
// one of 15 or less as 0 because the text then lies inside the string object.
std::size_t heapBytes(const std::string& s) { return s.capacity() > kShortString ? s.capacity() + 1 : 0; }

std::size_t heapBytes(const std::optional<std::string>& s) { return s ? heapBytes(*s) : 0; }

std::size_t heapBytes(const TypeRef& ref) { return heapBytes(ref.name) + heapBytes(ref.module) + heapBytes(ref.file); }

std::size_t heapBytes(const std::vector<TypeRef>& refs) {
    // Spare slots count too, since they are allocated; the loop then adds only what each element
    // holds outside its slot.
    std::size_t bytes = refs.capacity() * sizeof(TypeRef);
    for (const TypeRef& ref : refs) bytes += heapBytes(ref);
    return bytes;
}

std::size_t heapBytes(const MemberFacts& m) { return heapBytes(m.name) + heapBytes(m.type); }

std::size_t heapBytes(const std::vector<MemberFacts>& members) {
    std::size_t bytes = members.capacity() * sizeof(MemberFacts);
    for (const MemberFacts& m : members) bytes += heapBytes(m);
    return bytes;
}

// Starts with the struct itself, which lies on the heap behind the shared pointer. A new field
// that owns memory has to be added here, or `bytes()` leaves it out.
std::size_t heapBytes(const FileFacts& facts) {
    std::size_t bytes = sizeof(FileFacts) + facts.types.capacity() * sizeof(TypeFacts);
    for (const TypeFacts& t : facts.types)
        bytes += heapBytes(t.name) + heapBytes(t.module) + heapBytes(t.supers) + heapBytes(t.interfaces) +
                 heapBytes(t.members);
    bytes += heapBytes(facts.functions);
    bytes += facts.registrations.capacity() * sizeof(Registration);
    for (const Registration& r : facts.registrations) {
        bytes += heapBytes(r.name) + heapBytes(r.folder);
        if (r.target) bytes += heapBytes(*r.target);
        if (r.module) bytes += heapBytes(*r.module);
    }
    return bytes;
}

}  // namespace

// An absent value leaves both pointers null, so `has_value()` is false; facts that are present but
// empty still count as a value.
KeptFacts::KeptFacts(std::optional<FileFacts> facts) {
    if (facts) owned_ = std::make_shared<const FileFacts>(std::move(*facts));
}

// `placed_` is only a view, so the shared `source_` has to keep the bytes alive for this object
// and its copies.
KeptFacts KeptFacts::inPlace(std::string_view bytes, std::shared_ptr<const PlacedFactsSource> source) {
    KeptFacts kept;
    kept.source_ = std::move(source);
    kept.placed_ = bytes;
    return kept;
}

std::optional<FileFacts> KeptFacts::value() const {
    if (owned_) return *owned_;
    if (!source_) return std::nullopt;
    FileFacts out;
    const std::function<void(TypeFacts &&)> type = [&out](TypeFacts&& t) { out.types.push_back(std::move(t)); };
    const std::function<void(MemberFacts &&)> function = [&out](MemberFacts&& m) {
        out.functions.push_back(std::move(m));
    };
    const std::function<void(Registration &&)> registration = [&out](Registration&& r) {
        out.registrations.push_back(std::move(r));
    };
    // `Visit` holds bare pointers to the callbacks, so they are named locals that outlive the
    // call. They capture `out` by reference and must not be used after it. With no key set, every
    // type and function is delivered.
    source_->visit(placed_, {.type = &type, .function = &function, .registration = &registration});
    return out;
}

// The key has to be lower-cased already: "foo" finds both "Foo" and "FOO". Among decoded facts
// `keep` is asked only about types whose name matched, and before the copy is made.
std::vector<TypeFacts> KeptFacts::typesKeyed(std::string_view key,
                                             const std::function<bool(std::string_view module)>* keep) const {
    std::vector<TypeFacts> found;
    if (owned_) {
        for (const TypeFacts& t : owned_->types)
            if (lowercasesTo(t.name, key) && (!keep || (*keep)(t.module))) found.push_back(t);
    } else if (source_) {
        const std::function<void(TypeFacts &&)> type = [&found](TypeFacts&& t) { found.push_back(std::move(t)); };
        source_->visit(placed_, {.typeKey = key, .type = &type, .typeModule = keep});
    }
    return found;
}

// Unlike the type lookup, this compares case exactly; functions sharing a name are all returned.
std::vector<MemberFacts> KeptFacts::functionsNamed(std::string_view name) const {
    std::vector<MemberFacts> found;
    if (owned_) {
        for (const MemberFacts& f : owned_->functions)
            if (f.name == name) found.push_back(f);
    } else if (source_) {
        const std::function<void(MemberFacts &&)> function = [&found](MemberFacts&& m) {
            found.push_back(std::move(m));
        };
        source_->visit(placed_, {.functionName = name, .function = &function});
    }
    return found;
}

std::vector<Registration> KeptFacts::registrations() const {
    if (owned_) return owned_->registrations;
    std::vector<Registration> found;
    if (source_) {
        const std::function<void(Registration &&)> registration = [&found](Registration&& r) {
            found.push_back(std::move(r));
        };
        source_->visit(placed_, {.registration = &registration});
    }
    return found;
}

std::vector<std::string> KeptFacts::typeKeys() const {
    std::vector<std::string> keys;
    if (owned_) {
        keys.reserve(owned_->types.size());
        for (const TypeFacts& t : owned_->types) keys.push_back(lowercased(t.name));
    } else if (source_) {
        const std::function<void(std::string &&)> name = [&keys](std::string&& key) { keys.push_back(std::move(key)); };
        source_->visit(placed_, {.typeName = &name});
    }
    // `unique` drops only neighbouring equals, so the sort must come first: types Foo, Bar and FOO
    // give foo, bar, foo, then bar, foo.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

std::size_t KeptFacts::bytes() const {
    // The facts' own block with the count the shared pointer keeps beside it.
    constexpr std::size_t kSharedBlock = 16;
    // Adding this up over copies counts shared facts once per copy.
    return owned_ ? kSharedBlock + heapBytes(*owned_) : 0;
}

}  // namespace tolvan
