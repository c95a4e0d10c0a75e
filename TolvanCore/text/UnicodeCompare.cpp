/*
 * Equality and order are handled separately here. Canonical equality compares NFC forms, while the
 * orders come from ICU collators that each thread creates on first use and keeps. The standard
 * comparison and its sort keys share one collator so that both give the same order; the comparison
 * without numeric ordering has its own. When ICU fails, normalization returns the text as it is
 * and the comparisons fall back to byte order.
 */
#include "TolvanCore/text/UnicodeCompare.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include <unicode/bytestream.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>

namespace tolvan {
namespace {

// Returns null if neither the default locale nor the root gives a collator. The thread keeps
// ownership, so callers must not delete the pointer or pass it to another thread. A later change
// of the default locale does not affect a thread that already has its collator.
icu::Collator* standardCollator() {
    // A collator is not safe to share between threads while it compares.
    thread_local const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        // Under LANG=C ICU picks en_US_POSIX, whose collation is plain ASCII
        // order (upper case first); the root order is what people expect.
        icu::Locale locale = icu::Locale::getDefault();
        if (std::string_view(locale.getName()) == "en_US_POSIX") locale = icu::Locale::getRoot();
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status) || !c) {
            // ICU functions do nothing when handed a failed status, so it has to be cleared before
            // the second attempt.
            status = U_ZERO_ERROR;
            c.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        if (c) {
            status = U_ZERO_ERROR;
            c->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
            // Secondary strength ignores case but not accents: "a" equals "A" and differs from
            // "á". Texts with different bytes can therefore compare as 0, so a result of 0 does
            // not mean identity.
            c->setStrength(icu::Collator::SECONDARY);
        }
        return c;
    }();
    return collator.get();
}

}  // namespace

std::string canonicalForm(std::string_view text) {
    // ASCII is always in NFC; most keys, ids and URLs are ASCII.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    std::string out;
    icu::StringByteSink<std::string> sink(&out);
    // The sink appends to `out`, which may hold part of the result when this fails; the original
    // text is returned then instead.
    nfc->normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())), sink, nullptr, status);
    if (U_FAILURE(status)) return std::string(text);
    return out;
}

// Identical bytes skip normalization. "é" as C3 A9 and as 65 CC 81 both become C3 A9 and so are
// equal.
bool canonicallyEqual(std::string_view a, std::string_view b) { return a == b || canonicalForm(a) == canonicalForm(b); }

int localizedStandardCompare(std::string_view a, std::string_view b) {
    icu::Collator* collator = standardCollator();
    if (collator != nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result =
            collator->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                                  icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
        if (U_SUCCESS(status)) return static_cast<int>(result);
    }
    // Brings the byte comparison down to -1, 0 or 1, the same values the collator gives.
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string localizedStandardSortKey(std::string_view text) {
    icu::Collator* collator = standardCollator();
    if (collator != nullptr) {
        // The same conversion compareUTF8 makes: ill-formed bytes read as U+FFFD.
        const icu::UnicodeString unicode =
            icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
        // A first guess that often saves a second call: 5 bytes of text get 32 bytes of room, 20
        // bytes get 60.
        std::string key(std::max<std::size_t>(32, text.size() * 3), '\0');
        auto length = collator->getSortKey(unicode, reinterpret_cast<std::uint8_t*>(key.data()),
                                           static_cast<std::int32_t>(key.size()));
        // getSortKey returns the full length needed, including the terminating NUL, even when the
        // buffer is too small, so one retry at that size is enough.
        if (length > static_cast<std::int32_t>(key.size())) {
            key.resize(static_cast<std::size_t>(length));
            length = collator->getSortKey(unicode, reinterpret_cast<std::uint8_t*>(key.data()),
                                          static_cast<std::int32_t>(key.size()));
        }
        // A length of 0 signals failure, which leads to the byte order fallback below.
        if (length > 0) {
            // Without the key's terminating NUL; keys never hold another one.
            key.resize(static_cast<std::size_t>(length - 1));
            return key;
        }
    }
    // No collator: localizedStandardCompare falls back to byte order too.
    return std::string(text);
}

// Sort keys from localizedStandardSortKey do not follow this order, as they include the numeric
// rule.
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
    // Its own collator: the standard one compares digit runs by value.
    thread_local const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale locale = icu::Locale::getDefault();
        if (std::string_view(locale.getName()) == "en_US_POSIX") locale = icu::Locale::getRoot();
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status) || !c) {
            status = U_ZERO_ERROR;
            c.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        // Numeric collation is left at the locale's setting; only the strength matches the
        // standard collator.
        if (c) c->setStrength(icu::Collator::SECONDARY);
        return c;
    }();
    if (collator) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result =
            collator->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                                  icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
        if (U_SUCCESS(status)) return static_cast<int>(result);
    }
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace tolvan
