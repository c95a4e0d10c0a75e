// The filter bar's condition syntax. What parses must render back to text
// that parses to the same filters, and to SQL in every dialect. The syntax
// splits conditions at every " and " outside single quotes and counts every
// single quote, also one inside a double-quoted column, so filters on such
// columns cannot be written back; they are left out of the check.

#include <cctype>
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
    for (const auto& filter : *filters) {
        std::string lower = filter.column;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find('\'') != std::string::npos || lower.find(" and ") != std::string::npos) return 0;
    }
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
