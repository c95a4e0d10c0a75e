#pragma once
// The words of the query card's controls and bars, decided from plain
// inputs so the view only places them: the run button's title and help, the
// text where a result would be, the write preview bar's sentences, the
// result footer's lines and counts. Counts use the locale's digit grouping;
// a count that is not a finite number reads "—". Pure; GUI thread only (it
// reads the default locale).

#include <cstdint>
#include <optional>
#include <string>

#include <QString>

#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/query/ResultState.h"

namespace tolvan::ui {

struct QueryCardTexts {
    // The prominent run button.
    static QString runTitle(bool canApply, DBAccess access);
    static std::optional<QString> runHelp(bool canApply, DBAccess access);

    // The result area without an error or a column: running, a finished
    // statement's status line, else how the run key behaves on this access.
    static QString idleText(bool running, bool complete, const QString& statusLine, DBAccess access,
                            const QString& runKey);

    // "would update 1,234 rows", "1,234 rows updated" or the tag as it is:
    // the command tag's words with its count grouped like every other count
    // of the card (the locale the card's texts use, not the C library's).
    static QString tagSummary(const std::string& tag, bool preview);

    // The preview bar: "Would update 3 rows" for a write, else "Changed nothing".
    static QString previewSentence(bool wrote, const std::string& tag);
    static QString previewTime(std::int64_t durationMs);
    // "Nothing to apply", "The SQL changed since the preview." or nothing.
    static std::optional<QString> previewStatus(bool wrote, bool canApply);

    static QString releasedText(std::int64_t rowsInMemory);
    static QString tailText(std::int64_t shown, std::int64_t total);
    // The rows the footer of a stopped result counts as its first ones: the
    // box's buffer, which later pages read from; once the card cancelled the
    // run the box dropped that buffer, and the rows kept are the grid's, as
    // its status line counts them.
    static std::int64_t stoppedRows(std::int64_t bufferedRows, const ResultState::Complete& stopped);
    // The footer of a result stopped before its end; with the box's byte
    // limit that stopped it, when that was the reason.
    static QString stoppedText(std::int64_t bufferedRows, std::optional<std::int64_t> byteCap = std::nullopt);
    // "100 MiB": a byte limit as the box sets it, in binary units.
    static QString byteLimit(std::int64_t bytes);
    static QString loadUpToTitle(std::int64_t bufferedRows);

    // A count with the locale's grouping; "—" when it is not finite.
    static QString count(double value);
    static QString count(std::int64_t value);
    // "1 row", "2 rows", the count grouped.
    static QString rows(std::int64_t value);
    // A plan's execution time: one fraction digit and " ms"; "—" when not finite.
    static QString milliseconds(double value);
    // "1 col", "12 cols".
    static QString columnCount(std::size_t columns);
};

}  // namespace tolvan::ui
