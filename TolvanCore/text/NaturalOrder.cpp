#include "TolvanCore/text/NaturalOrder.h"

#include <memory>

#include <unicode/ucol.h>

namespace tolvan {
namespace {

struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};

// One collator per thread: ICU collators are cheap to keep and this avoids
// any question of sharing one across threads.
UCollator* collator() {
    thread_local std::unique_ptr<UCollator, CollatorCloser> instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UCollator, CollatorCloser> c(ucol_open("", &status));
        if (U_FAILURE(status)) return std::unique_ptr<UCollator, CollatorCloser>();
        ucol_setAttribute(c.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        ucol_setStrength(c.get(), UCOL_SECONDARY);  // case ignored, accents not
        return c;
    }();
    return instance.get();
}

}  // namespace

int naturalCompare(std::string_view a, std::string_view b) {
    if (UCollator* c = collator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = ucol_strcollUTF8(c, a.data(), static_cast<std::int32_t>(a.size()), b.data(),
                                                    static_cast<std::int32_t>(b.size()), &status);
        if (U_SUCCESS(status)) return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
    }
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace tolvan
