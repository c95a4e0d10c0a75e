#pragma once
// The palette's matching key of a text: its lower-cased UTF-8 bytes and a
// 64-bit mask with bit (byte mod 64) set for every byte. A query key scores a
// candidate key when the candidate holds every byte of the query in order;
// the mask rejects most candidates before a byte is compared. Plain value;
// any thread.

#include <cstdint>
#include <optional>
#include <string>

#include <QString>

namespace tolvan::ui {

struct FuzzyKey {
    std::string lower;  // UTF-8 of the text after full Unicode lower-casing
    std::uint64_t mask = 0;

    FuzzyKey() = default;
    explicit FuzzyKey(const QString& text);
    // Bytes that are already lower-cased.
    static FuzzyKey ofLowered(std::string lowered);

    // This key as the query against `candidate`: higher is better, none when
    // it does not match. An empty query scores 0 against every candidate.
    std::optional<std::int64_t> score(const FuzzyKey& candidate) const;

    bool operator==(const FuzzyKey&) const = default;
};

}  // namespace tolvan::ui
