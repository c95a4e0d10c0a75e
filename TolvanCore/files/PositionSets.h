#pragma once
// Where each byte of a query stands in a short text, one bit per position of
// a `Word`: the file finder asks about a candidate whether the query runs in
// it, stands in it in order, how few jumps match it and its loose score, and
// each answer then takes a few word operations per query byte instead of a
// pass over the text.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvan::FileFinder {

__extension__ using Bits128 = unsigned __int128;

template <class Word>
class PositionSets {
public:
    static constexpr std::size_t kBits = sizeof(Word) * 8;

    // `text` holds at most kBits bytes and `part` (not empty) no more than
    // `text`; `starts` has one byte per byte of `text`, not 0 at a word start.
    PositionSets(std::string_view part, std::string_view text, const std::uint8_t* starts)
        : m_(part.size()), n_(text.size()) {
        // Only the blocks that hold the text are read, and only the last of
        // them needs clearing: zeroing whole buffers cost more than the tests.
        alignas(16) unsigned char startBytes[kBits];
        const std::size_t lastBlock = n_ & ~std::size_t{15};
        if (lastBlock < kBits) {
            std::memset(bytes_ + lastBlock, 0, 16);
            std::memset(startBytes + lastBlock, 0, 16);
        }
        std::memcpy(bytes_, text.data(), n_);
        std::memcpy(startBytes, starts, n_);
        inText_ = n_ == kBits ? ~Word{0} : (Word{1} << n_) - 1;
        wordStarts_ = ~positionsOf(startBytes, 0) & inText_;
        for (std::size_t i = 0; i < m_; ++i)
            at_[i] = positionsOf(bytes_, static_cast<unsigned char>(part[i])) & inText_;
    }

    // The greedy left-to-right match from `from` on.
    bool inOrderFrom(std::size_t from) const {
        Word allowed = from < kBits ? ~Word{0} << from : 0;
        for (std::size_t i = 0; i < m_; ++i) {
            const Word found = at_[i] & allowed;
            if (found == 0) return false;
            allowed = after(found);
        }
        return true;
    }

    // Whether the whole part stands somewhere at `from` or later.
    bool runFrom(std::size_t from) const {
        Word run = inText_;
        for (std::size_t i = 0; i < m_ && run != 0; ++i) run &= at_[i] >> i;
        return (run & (from < kBits ? ~Word{0} << from : 0)) != 0;
    }

    // The least number of jumps of the fuzzy match from `from` on: reach[i]
    // holds where part[0..i] can end with at most `jumps` jumps, right after
    // where part[0..i-1] ends with as many, or at any later word start with
    // one less.
    std::optional<std::int32_t> leastJumpsFrom(std::size_t from) const {
        if (from > n_ || n_ - from < m_) return std::nullopt;
        const Word first = at_[0] & wordStarts_ & (from < kBits ? ~Word{0} << from : 0);
        // With any number of jumps first: most texts cannot match at all.
        Word any = first;
        for (std::size_t i = 1; i < m_ && any != 0; ++i) any = at_[i] & ((any << 1) | startsAfter(any));
        if (any == 0) return std::nullopt;

        Word reach[kBits];
        reach[0] = first;
        for (std::size_t i = 1; i < m_; ++i) reach[i] = at_[i] & (reach[i - 1] << 1);
        for (std::int32_t jumps = 0;; ++jumps) {
            if (reach[m_ - 1] != 0) return jumps;
            // One jump more, in place: `previous` keeps reach[i - 1] as it
            // was with one jump less, for the jump into reach[i].
            Word previous = reach[0];
            for (std::size_t i = 1; i < m_; ++i) {
                const Word before = reach[i];
                reach[i] = at_[i] & ((reach[i - 1] << 1) | startsAfter(previous));
                previous = before;
            }
        }
    }

    // The loose score: a greedy left-to-right match, 7 for the first byte at
    // position 0 of a path that is all name and 5 at position 0 of any
    // other, then 1 per byte, 4 more after a separator, 3 more right after
    // the previous byte and 2 more in the name.
    std::optional<std::int64_t> looseScore(std::size_t nameStart) const {
        std::size_t i = 0;
        std::int64_t total = 0;
        std::size_t previous = kBits;
        if ((at_[0] & 1) != 0) {
            i = 1;
            total = nameStart == 0 ? 7 : 5;
            previous = 0;
        }
        Word separated = 0;
        for (const unsigned char separator : {' ', '-', '.', '/', '_'}) separated |= positionsOf(bytes_, separator);
        separated = (separated & inText_) << 1;
        Word allowed = ~Word{1};
        for (; i < m_; ++i) {
            const Word found = at_[i] & allowed;
            if (found == 0) return std::nullopt;
            const std::size_t p = lowestIndex(found);
            total += 1;
            if (((separated >> p) & 1) != 0) total += 4;
            if (previous != kBits && p == previous + 1) total += 3;
            if (p >= nameStart) total += 2;
            previous = p;
            allowed = after(found);
        }
        return total;
    }

private:
    static Word lowest(Word bits) { return bits & (~bits + 1); }
    // Every position after the lowest of `bits` (not 0).
    static Word after(Word bits) { return ~((lowest(bits) << 1) - 1); }
    Word startsAfter(Word bits) const { return bits == 0 ? 0 : wordStarts_ & after(bits); }

    static std::size_t lowestIndex(Word bits) {
        if constexpr (kBits == 64) {
            return static_cast<std::size_t>(__builtin_ctzll(bits));
        } else {
            const auto low = static_cast<std::uint64_t>(bits);
            return low != 0 ? static_cast<std::size_t>(__builtin_ctzll(low))
                            : 64 + static_cast<std::size_t>(__builtin_ctzll(static_cast<std::uint64_t>(bits >> 64)));
        }
    }

    // The positions of `wanted` in the 16-byte blocks that hold the text.
    Word positionsOf(const unsigned char* block, unsigned char wanted) const {
        Word bits = 0;
        for (std::size_t b = 0; b < n_; b += 16) {
#if defined(__SSE2__)
            const __m128i chunk = _mm_load_si128(reinterpret_cast<const __m128i*>(block + b));
            const auto found = static_cast<std::uint32_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(static_cast<char>(wanted)))));
#else
            std::uint32_t found = 0;
            for (std::size_t k = 0; k < 16; ++k) found |= std::uint32_t{block[b + k] == wanted} << k;
#endif
            bits |= static_cast<Word>(found) << b;
        }
        return bits;
    }

    std::size_t m_;
    std::size_t n_;
    alignas(16) unsigned char bytes_[kBits];  // the text, its last block padded
    Word inText_ = 0;
    Word wordStarts_ = 0;
    Word at_[kBits];  // at_[i]: where part[i] stands
};

}  // namespace tolvan::FileFinder
