#include "TolvanCore/files/NeedleFinder.h"

#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TOLVAN_NEEDLE_AVX2 1
#endif

namespace tolvan {
namespace {

// How often a byte turns up in source text, roughly, higher for more often:
// blanks and the common lower-case letters most, then the rest of the lower
// case, digits and the signs code is made of, capitals and rare signs least.
// Only the order matters. `eitherCase` counts a letter's capital as well.
int sourceByteFrequency(unsigned char c, bool eitherCase) {
    // Lower-case letters from the most frequent in code to the least.
    static constexpr std::string_view kLetters = "etaoinsrlcdupmhfgbyvwkxjqz";
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') return 1000;
    if (c >= 'a' && c <= 'z') return 900 - 10 * static_cast<int>(kLetters.find(static_cast<char>(c)));
    if (c >= 'A' && c <= 'Z') {
        const int lower = 900 - 10 * static_cast<int>(kLetters.find(static_cast<char>(c + 32)));
        return eitherCase ? lower : lower / 3;
    }
    if (c >= '0' && c <= '9') return c <= '2' ? 500 : 400;
    if (std::string_view("(),;.=_\"'").find(static_cast<char>(c)) != std::string_view::npos) return 600;
    if (std::string_view(":{}[]-/*<>+&!").find(static_cast<char>(c)) != std::string_view::npos) return 350;
    if (c >= 0x80) return 200;
    return 100;
}

}  // namespace

NeedleFinder::NeedleFinder(std::string needle, bool eitherCase) : needle_(std::move(needle)) {
    fold_.assign(needle_.size(), '\0');
    if (eitherCase)
        for (std::size_t k = 0; k < needle_.size(); ++k)
            if (needle_[k] >= 'a' && needle_[k] <= 'z') fold_[k] = 0x20;
    // The two places with the rarest bytes. A byte that repeats in the
    // needle tells no more at its second place, so the second probe takes a
    // different byte where the needle has one.
    const auto frequency = [&](std::size_t k) {
        return sourceByteFrequency(static_cast<unsigned char>(needle_[k]), fold_[k] != 0);
    };
    for (std::size_t k = 1; k < needle_.size(); ++k)
        if (frequency(k) < frequency(probeA_)) probeA_ = k;
    const auto secondRank = [&](std::size_t k) { return (needle_[k] == needle_[probeA_] ? 10'000 : 0) + frequency(k); };
    probeB_ = probeA_;
    for (std::size_t k = 0; k < needle_.size(); ++k)
        if (k != probeA_ && (probeB_ == probeA_ || secondRank(k) < secondRank(probeB_))) probeB_ = k;
    if (probeB_ < probeA_) std::swap(probeA_, probeB_);
#if defined(TOLVAN_NEEDLE_AVX2)
    wide_ = __builtin_cpu_supports("avx2");
#endif
}

bool NeedleFinder::matchesAt(const char* at) const {
    for (std::size_t k = 0; k < needle_.size(); ++k)
        if (static_cast<char>(at[k] | fold_[k]) != needle_[k]) return false;
    return true;
}

#if defined(TOLVAN_NEEDLE_AVX2)
// The same look as find's, 32 start places at a time, on processors that
// have the wider registers. Answers the first place past the blocks it
// looked at in `from`.
__attribute__((target("avx2"))) std::size_t NeedleFinder::findWide(std::string_view bytes, std::size_t& from) const {
    const char* base = bytes.data();
    const std::size_t lastStart = bytes.size() - needle_.size();
    const __m256i aValue = _mm256_set1_epi8(needle_[probeA_]);
    const __m256i aFold = _mm256_set1_epi8(fold_[probeA_]);
    const __m256i bValue = _mm256_set1_epi8(needle_[probeB_]);
    const __m256i bFold = _mm256_set1_epi8(fold_[probeB_]);
    std::size_t i = from;
    for (; i + 32 <= lastStart + 1; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i + probeA_));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i + probeB_));
        auto places = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, aFold), aValue),
                                                  _mm256_cmpeq_epi8(_mm256_or_si256(b, bFold), bValue))));
        for (; places != 0; places &= places - 1) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(places));
            if (matchesAt(base + at)) return at;
        }
    }
    from = i;
    return std::string_view::npos;
}
#endif

std::size_t NeedleFinder::find(std::string_view bytes, std::size_t from) const {
    constexpr std::size_t none = std::string_view::npos;
    const std::size_t n = needle_.size();
    if (n == 0) return from <= bytes.size() ? from : none;
    if (n > bytes.size() || from > bytes.size() - n) return none;
    const char* base = bytes.data();
    const std::size_t lastStart = bytes.size() - n;  // the last place the needle may start
    std::size_t i = from;
#if defined(TOLVAN_NEEDLE_AVX2)
    if (wide_)
        if (const std::size_t at = findWide(bytes, i); at != none) return at;
#endif
#if defined(__SSE2__)
    const __m128i aValue = _mm_set1_epi8(needle_[probeA_]);
    const __m128i aFold = _mm_set1_epi8(fold_[probeA_]);
    const __m128i bValue = _mm_set1_epi8(needle_[probeB_]);
    const __m128i bFold = _mm_set1_epi8(fold_[probeB_]);
    // The two probes' bytes for 16 start places from `at`.
    const auto candidates = [&](const char* at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + probeA_));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + probeB_));
        return _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, aFold), aValue),
                             _mm_cmpeq_epi8(_mm_or_si128(b, bFold), bValue));
    };
    // Blocks of 16 start places whose needle still lies inside `bytes`.
    for (; i + 16 <= lastStart + 1; i += 16)
        for (auto places = static_cast<unsigned>(_mm_movemask_epi8(candidates(base + i))); places != 0;
             places &= places - 1) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(places));
            if (matchesAt(base + at)) return at;
        }
#endif
    // The start places left over, one at a time.
    for (; i <= lastStart; ++i)
        if (static_cast<char>(base[i + probeA_] | fold_[probeA_]) == needle_[probeA_] && matchesAt(base + i)) return i;
    return none;
}

}  // namespace tolvan
