#include "TolvanCore/files/NeedleFinder.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvan {

NeedleFinder::NeedleFinder(std::string needle, bool eitherCase) : needle_(std::move(needle)) {
    fold_.assign(needle_.size(), '\0');
    if (eitherCase)
        for (std::size_t k = 0; k < needle_.size(); ++k)
            if (needle_[k] >= 'a' && needle_[k] <= 'z') fold_[k] = 0x20;
}

bool NeedleFinder::matchesAt(const char* at) const {
    for (std::size_t k = 0; k < needle_.size(); ++k)
        if (static_cast<char>(at[k] | fold_[k]) != needle_[k]) return false;
    return true;
}

bool NeedleFinder::foundIn(std::string_view bytes) const {
    const std::size_t n = needle_.size();
    if (n == 0) return true;
    if (n > bytes.size()) return false;
    const char* base = bytes.data();
    const std::size_t lastStart = bytes.size() - n;  // the last place the needle may start
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i firstValue = _mm_set1_epi8(needle_.front());
    const __m128i firstFold = _mm_set1_epi8(fold_.front());
    const __m128i lastValue = _mm_set1_epi8(needle_.back());
    const __m128i lastFold = _mm_set1_epi8(fold_.back());
    // Blocks of 16 start places whose last byte still lies inside `bytes`.
    for (; i + 16 <= lastStart + 1; i += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + n - 1));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(first, firstFold), firstValue),
                                           _mm_cmpeq_epi8(_mm_or_si128(last, lastFold), lastValue));
        auto places = static_cast<unsigned>(_mm_movemask_epi8(both));
        while (places != 0) {
            if (matchesAt(base + i + static_cast<std::size_t>(__builtin_ctz(places)))) return true;
            places &= places - 1;
        }
    }
#endif
    // The start places left over, one at a time.
    for (; i <= lastStart; ++i)
        if (static_cast<char>(base[i] | fold_.front()) == needle_.front() && matchesAt(base + i)) return true;
    return false;
}

}  // namespace tolvan
