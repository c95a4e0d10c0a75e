/*
 * Stores distinct words and answers membership through a hash table of word positions.
 * Construction drops duplicates, records which lengths occur and places each word by linear
 * probing. A lookup tests the length first, then probes the same way until it meets the word or an
 * empty slot.
 */
#include "TolvanCore/text/WordSet.h"

namespace tolvan {

WordSet::WordSet(const std::vector<std::u16string>& words) {
    for (const auto& w : words) {
        bool seen = false;
        for (const auto& existing : words_)
            if (existing == w) seen = true;
        if (!seen) words_.push_back(w);
    }
    // A power of two lets `& mask_` act as modulo. Three words need 12 slots and get 16. At most a
    // quarter is filled, so each probe meets an empty slot and ends.
    std::uint32_t capacity = 8;
    while (capacity < words_.size() * 4) capacity *= 2;
    slots_.assign(capacity, 0);
    mask_ = capacity - 1;
    for (std::uint32_t i = 0; i < words_.size(); ++i) {
        const std::u16string& w = words_[i];
        lengths_ |= std::uint64_t{1} << (w.size() < 63 ? w.size() : 63);
        std::uint32_t slot = hashOf(w) & mask_;
        while (slots_[slot] != 0) slot = (slot + 1) & mask_;
        slots_[slot] = i + 1;
    }
}

std::uint32_t WordSet::hashOf(std::u16string_view word) {
    std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(word.size());
    for (char16_t u : word) h = (h ^ u) * 16777619u;
    return h ^ (h >> 15);
}

bool WordSet::contains(std::u16string_view word) const {
    // A default-built set has no slots to probe.
    if (words_.empty()) return false;
    if (!(lengths_ & (std::uint64_t{1} << (word.size() < 63 ? word.size() : 63)))) return false;
    std::uint32_t slot = hashOf(word) & mask_;
    while (const std::uint32_t entry = slots_[slot]) {
        if (words_[entry - 1] == word) return true;
        slot = (slot + 1) & mask_;
    }
    return false;
}

std::vector<std::u16string> WordSet::splitList(std::string_view list) {
    std::vector<std::u16string> out;
    std::u16string current;
    for (char c : list) {
        if (c == ',' || c == ' ') {
            if (!current.empty()) out.push_back(std::move(current));
            // Makes the moved-from string usable again.
            current.clear();
        } else {
            current.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

}  // namespace tolvan
