// The filter bar's condition syntax. What parses must render back to text
// that parses to the same filters, and to SQL in every dialect.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/query/Filter.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/sql/WhereSyntax.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto filters = tolvan::WhereSyntax::parse(text);
    if (!filters) return 0;
    const std::string shown = tolvan::WhereSyntax::text(*filters);
    const auto again = tolvan::WhereSyntax::parse(shown);
    if (!again || *again != *filters) {
        std::fprintf(stderr, "the shown filter text reads differently: %s\n", shown.c_str());
        std::abort();
    }
    for (const auto& dialect : {tolvan::SQLDialect::postgres, tolvan::SQLDialect::sqlite, tolvan::SQLDialect::mysql}) {
        std::vector<std::optional<std::string>> params;
        (void)tolvan::WhereSyntax::sql(*filters, dialect, params);
    }
    return 0;
}
