/*
 * Turns picked rows of a result grid into clipboard text and, where some of those rows have been
 * dropped from memory, fetches them into a private copy of the grid first. copyRowsSoon chooses
 * between an immediate copy and a task; the task runs copyRows, which awaits rowsForCopy and hands
 * the loaded copy to the caller's text maker. The text functions keep no state, look rows up
 * through one bounds-checked helper and skip what it cannot find, so rows have to be loaded before
 * a text is made.
 */
#include "TolvanUI/models/grid/GridCopy.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <map>
#include <string>

#include <QLocale>
#include <QPointer>

#include "TolvanCore/db/schema/DDL.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

namespace {

QString gridDataCopyQ(const std::string& s) { return QString::fromStdString(s); }

// Null for a negative number, for one at or past the row count, and for a row whose page is not in
// memory. The text functions skip a null row, so a fully loaded grid of 10 rows asked for 3, 12
// and 4 gives the texts of 3 and 4.
const GridRows::Row* gridDataCopyRow(const GridData& grid, std::int64_t number) {
    return number >= 0 && number < grid.rowCount() ? grid.row(number) : nullptr;
}

// Newlines, and tabs when asked, become one space each, so a cell cannot start a new line or
// column in the pasted text: "a", tab, "b", newline, "c" comes out as "a b c".
std::string gridDataCopyFlat(const std::string& text, bool tabs) {
    std::string out = text;
    for (char& c : out)
        if (c == '\n' || (tabs && c == '\t')) c = ' ';
    return out;
}

void gridDataCopyJSONString(std::string& out, const std::string& text) {
    out.push_back('"');
    // Read as unsigned so that UTF-8 bytes from 0x80 up stay above the 0x20 test and pass through
    // unchanged; where char is signed they would be negative and be escaped one by one as control
    // characters.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '/': out += "\\/"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    static const char* hex = "0123456789abcdef";
                    out += "\\u00";
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 0xF]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}

// A value is written bare only when it is a plain decimal literal: an
// optional sign, digits with at most one point, and an optional exponent.
// Anything else ("inf", "0x10", " 1") goes in quotes.
bool gridDataCopyIsDecimalLiteral(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    // The count covers both sides of the point, so "5." and ".5" pass while "." and "-" stop here.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        std::size_t exponent = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponent;
        if (exponent == 0) return false;
    }
    // The whole text must have been read: "-1.5e3" ends at 6 of 6, but "12 kg" stops at 2 and is
    // refused.
    return i == text.size();
}

}  // namespace

QCoro::Task<std::expected<GridData, GridCopy::CopyFailure>> GridCopy::rowsForCopy(const GridData& grid,
                                                                                  std::vector<std::int64_t> numbers,
                                                                                  GridData::PageFetch fetch) {
    const std::vector<GridRows::Range> missing = grid.rows.missingRanges(numbers);
    if (missing.empty()) co_return grid;
    std::int64_t n = 0;
    // Ranges are half-open, so [1000, 1500) and [3000, 3250) add 500 + 250 to make n = 750.
    for (const GridRows::Range& r : missing) n += r.end - r.start;
    const QLocale locale;
    if (!fetch) {
        co_return std::unexpected(CopyFailure(GridCopyError{
            locale.toString(static_cast<qint64>(n)) +
            (n == 1 ? QStringLiteral(" of these rows is no longer loaded. Scroll to it or export.")
                    : QStringLiteral(" of these rows are no longer loaded. Scroll to them or export."))}));
    }
    // n counts only the rows to be fetched, so a larger selection that is mostly in memory still
    // passes; exactly 50000 is allowed. Tested before the first fetch, so a refusal costs no page
    // request.
    if (n > kCopyFetchCap) {
        co_return std::unexpected(CopyFailure(GridCopyError{
            locale.toString(static_cast<qint64>(numbers.size())) + QStringLiteral(" rows are too many to copy, ") +
            locale.toString(static_cast<qint64>(n)) + QStringLiteral(" would be fetched again. Export instead.")}));
    }
    // The copy is taken now; the card's grid may change while pages arrive.
    GridData copy = grid;
    // Pages are fetched one after another, each awaited before the next is asked for. The first
    // failure ends the loop and drops the partly filled copy, so the caller gets the error and no
    // half-loaded grid.
    for (const GridRows::Range& range : missing) {
        auto answer = co_await fetch(range);
        if (!answer) co_return std::unexpected(CopyFailure(std::move(answer.error())));
        copy.rows.fill(range.start, std::move(answer->rows));
        // These refs are used as absolute grid rows, with no offset added, unlike those of
        // GridData::appendPage.
        for (const CellRef& ref : answer->clipped) copy.clipped.insert({ref.row, ref.column});
    }
    co_return copy;
}

QCoro::Task<> GridCopy::copyRows(const GridData& grid, std::vector<std::int64_t> numbers, GridData::PageFetch fetch,
                                 TextMaker make, SystemActions& system, NoteSink note) {
    // `system` outlives every window; the grid itself may not, so it is read
    // only before the first suspension (rowsForCopy copies it first).
    auto loaded = co_await rowsForCopy(grid, std::move(numbers), std::move(fetch));
    if (!loaded) {
        if (note) note(copyFailureText(loaded.error()));
        co_return;
    }
    // Uses the loaded copy and not `grid`, which may be gone once a fetch has suspended this
    // coroutine.
    system.copyText(make(*loaded));
}

void GridCopy::copyRowsSoon(const GridData& grid, std::vector<std::int64_t> numbers, GridData::PageFetch fetch,
                            TextMaker make, SystemActions& system, NoteSink note) {
    // With nothing missing the text is made from the grid directly, with no copy of it and no
    // task, and copyText is called before this returns.
    if (grid.rows.missingRanges(numbers).empty()) {
        system.copyText(make(grid));
        return;
    }
    // The closure owns its grid, row numbers and functions because the caller's may be gone when a
    // page arrives; only `system` is held by pointer, so it has to outlive the task.
    auto body = [copy = grid, numbers = std::move(numbers), fetch = std::move(fetch), make = std::move(make),
                 system = &system, note = std::move(note)](CancelToken) -> QCoro::Task<> {
        co_await copyRows(copy, numbers, fetch, make, *system, note);
    };
    TaskHandle<>::start(std::move(body));
}

QString GridCopy::copyFailureText(const CopyFailure& failure) {
    if (const auto* refused = std::get_if<GridCopyError>(&failure)) return refused->message;
    return QStringLiteral("Copy failed. ") + gridDataCopyQ(std::get<APIError>(failure).sentence());
}

QString GridCopy::tsvText(const GridData& grid, const std::vector<std::int64_t>& numbers, bool header) {
    std::string out;
    bool first = true;
    auto line = [&](auto&& write) {
        // The newline goes before each line but the first, so a skipped row leaves no blank line
        // and none is added at the end.
        if (!first) out.push_back('\n');
        first = false;
        write();
    };
    if (header) {
        line([&] {
            for (std::size_t c = 0; c < grid.columns.size(); ++c) {
                if (c) out.push_back('\t');
                out += grid.columns[c].name;
            }
        });
    }
    for (std::int64_t number : numbers) {
        const GridData::Row* row = gridDataCopyRow(grid, number);
        if (!row) continue;
        line([&] {
            for (std::size_t c = 0; c < row->size(); ++c) {
                if (c) out.push_back('\t');
                out += (*row)[c] ? gridDataCopyFlat(*(*row)[c], true) : std::string("NULL");
            }
        });
    }
    return gridDataCopyQ(out);
}

QString GridCopy::markdownTable(const GridData& grid, const std::vector<std::int64_t>& numbers) {
    std::string out = "| ";
    for (std::size_t c = 0; c < grid.columns.size(); ++c) {
        if (c) out += " | ";
        out += grid.columns[c].name;
    }
    out += " |\n|";
    for (std::size_t c = 0; c < grid.columns.size(); ++c) {
        if (c) out += "|";
        // Number columns are right-aligned. Columns id (int4) and name (text) give "| id | name |"
        // over "| ---: | --- |".
        out += GridData::isNumericType(grid.columns[c].type) ? " ---: " : " --- ";
    }
    out += "|";
    for (std::int64_t number : numbers) {
        const GridData::Row* row = gridDataCopyRow(grid, number);
        if (!row) continue;
        out += "\n| ";
        for (std::size_t c = 0; c < row->size(); ++c) {
            if (c) out += " | ";
            if (!(*row)[c]) {
                out += "NULL";
                continue;
            }
            for (char ch : *(*row)[c]) {
                if (ch == '|') out += "\\|";
                else if (ch == '\n') out.push_back(' ');
                else out.push_back(ch);
            }
        }
        out += " |";
    }
    return gridDataCopyQ(out);
}

QString GridCopy::jsonText(const GridData& grid, const std::vector<std::int64_t>& numbers) {
    std::vector<const GridData::Row*> picked;
    for (std::int64_t number : numbers)
        if (const GridData::Row* row = gridDataCopyRow(grid, number)) picked.push_back(row);
    if (picked.empty()) return QStringLiteral("[\n\n]");
    std::string out = "[\n";
    for (std::size_t i = 0; i < picked.size(); ++i) {
        // Sorted keys; a later column of the same name wins.
        std::map<std::string, const std::optional<std::string>*> object;
        // Stops at the shorter of column list and row, so a short row yields an object with fewer
        // keys. The map holds pointers into the grid's rows, which stay put while this function
        // only reads.
        for (std::size_t c = 0; c < grid.columns.size() && c < picked[i]->size(); ++c)
            object[grid.columns[c].name] = &(*picked[i])[c];
        out += "  {\n";
        std::size_t k = 0;
        for (const auto& [key, value] : object) {
            out += "    ";
            gridDataCopyJSONString(out, key);
            out += " : ";
            if (*value) gridDataCopyJSONString(out, **value);
            else out += "null";
            out += ++k < object.size() ? ",\n" : "\n";
        }
        out += i + 1 < picked.size() ? "  },\n" : "  }\n";
    }
    out += "]";
    return gridDataCopyQ(out);
}

QString GridCopy::sqlValueList(const GridData& grid, const std::vector<std::int64_t>& numbers, std::int64_t column,
                               SQLDialect dialect) {
    const bool valid = column >= 0 && column < static_cast<std::int64_t>(grid.columns.size());
    const bool numeric = valid && GridData::isNumericType(grid.columns[static_cast<std::size_t>(column)].type);
    std::string out = "(";
    bool first = true;
    for (std::int64_t number : numbers) {
        const GridData::Row* row = gridDataCopyRow(grid, number);
        if (!row || column < 0 || column >= static_cast<std::int64_t>(row->size())) continue;
        const auto& value = (*row)[static_cast<std::size_t>(column)];
        // Nulls are left out, as a null inside IN never matches a row: 1, null, 2 in a number
        // column gives "(1, 2)".
        if (!value) continue;
        if (!first) out += ", ";
        first = false;
        // A numeric column's value that is not a plain number (a money text,
        // say) is still quoted, so the list stays one SQL list.
        if (numeric && gridDataCopyIsDecimalLiteral(*value)) out += *value;
        else out += dialect.stringLiteral(*value);
    }
    out += ")";
    return gridDataCopyQ(out);
}

QString GridCopy::cellCondition(const GridData& grid, std::int64_t column, const std::optional<std::string>& value,
                                SQLDialect dialect) {
    if (column < 0 || column >= static_cast<std::int64_t>(grid.columns.size())) return {};
    const QueryResult::Column& col = grid.columns[static_cast<std::size_t>(column)];
    std::string out = DDL::quoteIfNeeded(col.name, dialect);
    // SQL needs its own form here, since "= null" is never true, even for a null cell.
    if (!value) return gridDataCopyQ(out + " is null");
    out += " = ";
    // Both tests must hold: 42 in an int4 column is written bare, 007 in a text column is quoted,
    // and so is NaN in a numeric one.
    if (GridData::isNumericType(col.type) && gridDataCopyIsDecimalLiteral(*value)) out += *value;
    else out += dialect.stringLiteral(*value);
    return gridDataCopyQ(out);
}

}  // namespace tolvan::ui
