#pragma once
// A file's facts as a table keeps them: the facts of a scan, shared by the
// table's copies, or their encoded bytes read in place in a mapped symbol
// index file. A root's headers declare millions of macros, each a type with
// its conditions: read in place they stay in the file's pages, and a reader
// gets decoded values only of what it asks for.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"

namespace tolvan {

// What a file's facts read in place need beside their own bytes: the strings
// of the index file they lie in. Made by the index file's reader.
class PlacedFactsSource {
public:
    virtual ~PlacedFactsSource() = default;
    // Calls `type` with each type of the facts in `bytes` whose name
    // lower-cased is `key` (every type for none); `function` likewise with
    // each free function named exactly `name`, and `registration` with
    // every registration. Bytes the reader checked when the file was read.
    struct Visit {
        std::optional<std::string_view> typeKey;
        const std::function<void(TypeFacts&&)>* type = nullptr;
        std::optional<std::string_view> functionName;
        const std::function<void(MemberFacts&&)>* function = nullptr;
        const std::function<void(Registration&&)>* registration = nullptr;
        // Only each type's name, lower-cased, for the table's keys.
        const std::function<void(std::string&&)>* typeName = nullptr;
        // With `type`: a type of the key whose module this does not take
        // is passed over undecoded.
        const std::function<bool(std::string_view module)>* typeModule = nullptr;
    };
    virtual void visit(std::string_view bytes, const Visit& visit) const = 0;
};

class KeptFacts {
public:
    KeptFacts() = default;
    KeptFacts(std::nullopt_t) {}
    // Implicit, so that a scan's facts are given as they are.
    KeptFacts(std::optional<FileFacts> facts);
    KeptFacts(FileFacts facts) : KeptFacts(std::optional<FileFacts>(std::move(facts))) {}
    // Facts encoded in `bytes`, which `source` keeps valid and reads.
    static KeptFacts inPlace(std::string_view bytes, std::shared_ptr<const PlacedFactsSource> source);

    bool has_value() const { return owned_ || source_; }
    explicit operator bool() const { return has_value(); }
    bool isInPlace() const { return source_ != nullptr; }

    // The whole facts decoded; none for a file without facts.
    std::optional<FileFacts> value() const;
    // So that `facts->types` reads as it does on the facts themselves; the
    // decoded value lives to the end of the expression.
    struct Decoded {
        FileFacts facts;
        const FileFacts* operator->() const { return &facts; }
    };
    Decoded operator->() const { return Decoded{value().value_or(FileFacts{})}; }

    // The types whose name lower-cased is `key`, in their order; with
    // `keep`, only those whose module it takes, the others never copied
    // nor decoded.
    std::vector<TypeFacts> typesKeyed(std::string_view key,
                                      const std::function<bool(std::string_view module)>* keep = nullptr) const;
    std::vector<MemberFacts> functionsNamed(std::string_view name) const;
    std::vector<Registration> registrations() const;
    // Every type's name lower-cased, each once, sorted.
    std::vector<std::string> typeKeys() const;

    // Bytes of the box's own memory the facts hold: nothing of what lies in
    // place, and for facts shared with a copy their whole size all the same.
    std::size_t bytes() const;

    bool operator==(const KeptFacts& other) const { return value() == other.value(); }

private:
    std::shared_ptr<const FileFacts> owned_;
    std::shared_ptr<const PlacedFactsSource> source_;
    std::string_view placed_;
};

}  // namespace tolvan
