// The filter bar's condition syntax: typed text to filters, filters back to
// the bar's text (read again) and to SQL in every dialect. The written text
// does not always read back the same: the syntax finds its operator words and
// symbols anywhere in a condition, also inside a quoted column or value, and
// drops a leading "where ", so a column named where reads as the keyword.
// The harness therefore checks only that every step holds up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/browse/WhereSyntax.h"
#include "TolvanCore/sql/SQLDialect.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto filters = tolvan::WhereSyntax::parse(text);
    if (!filters) return 0;
    const std::string shown = tolvan::WhereSyntax::text(*filters);
    (void)tolvan::WhereSyntax::parse(shown);
    for (const auto& dialect : {tolvan::SQLDialect::postgres, tolvan::SQLDialect::sqlite, tolvan::SQLDialect::mysql}) {
        std::vector<std::optional<std::string>> params;
        (void)tolvan::WhereSyntax::sql(*filters, dialect, params);
    }
    return 0;
}
