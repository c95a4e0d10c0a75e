/*
 * Builds the errors for writes that hit the wrong number of rows, and only returns them, so
 * throwing is left to the caller. The preview check words both counts through the locale-aware
 * formatter, while the grid-row error prints plain digits.
 */
#include "TolvanCore/write/RowCountChanged.h"

#include <memory>

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

namespace tolvan {
namespace {

std::string groupedInteger(std::int64_t value, const char* locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where = locale ? icu::Locale(locale) : icu::Locale::getDefault();
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(where, status));
    // Without a usable ICU formatter the number loses only its grouping, 12345 instead of 12,345,
    // and the message is still built.
    if (U_FAILURE(status) || !format) return std::to_string(value);
    format->setGroupingUsed(true);
    icu::UnicodeString text;
    format->format(static_cast<int64_t>(value), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::string RowCountChanged::describe(std::optional<std::int64_t> count, const char* locale) {
    if (!count) return "no count";
    return groupedInteger(*count, locale) + (*count == 1 ? " row" : " rows");
}

std::optional<RowCountChanged> RowCountChanged::check(std::optional<std::int64_t> countNow,
                                                      const QueryMode::CountCheck& expect, const char* locale) {
    // An absent count is not zero: none against 0 gives "no count now, not 0 rows".
    if (countNow == expect.rows) return std::nullopt;
    return RowCountChanged("the rows changed since the preview: " + describe(countNow, locale) + " now, not " +
                           describe(expect.rows, locale) + ". nothing was written, preview it again");
}

RowCountChanged RowCountChanged::gridRow(const std::string& label, std::int64_t matched) {
    // Only zero gets the reload wording; 2 falls through to "(2 matched)", and so would 1, so
    // callers must rule out a single match first.
    if (matched == 0)
        return RowCountChanged("row " + label +
                               " was changed or deleted by someone else since it was loaded. nothing was saved, "
                               "reload it");
    return RowCountChanged("row " + label + " is not one row (" + std::to_string(matched) +
                           " matched), nothing was saved");
}

}  // namespace tolvan
