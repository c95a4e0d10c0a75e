#pragma once
// What the find panel shows of the window's find in files, as data: the
// result rows (a header per file, then its line hits), the hits the
// selection walks, the file headers' texts, the marked pieces of a line,
// the summary and the text shown when there are no rows. Pure; any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/files/TextSearchRequest.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanUI/models/find/FindInFiles.h"

namespace tolvan::ui {

struct FindPanelRow {
    // A More row follows the listed lines of a file whose lines were cut.
    enum class Kind { File, Line, More };
    Kind kind = Kind::File;
    std::size_t file = 0;    // into the files
    std::size_t line = 0;    // into the file's lines; a line row only
    std::int64_t index = 0;  // among the line rows; a line row only
    QString id;              // "f.<root>.<path>", "l.<root>.<path>.<line>" or "m.<root>.<path>"
    bool operator==(const FindPanelRow&) const = default;
};

// A piece of a line's text, marked where a match lies.
struct FindLinePiece {
    QString text;
    bool marked = false;
    bool operator==(const FindLinePiece&) const = default;
};

class FindPanelRows {
public:
    // The name of a root by its id; the id itself when the project has none.
    using RootName = std::function<QString(const std::string& rootId)>;

    struct Hit {
        std::size_t file = 0;
        std::size_t line = 0;
        bool operator==(const Hit&) const = default;
    };
    struct Lists {
        std::vector<FindPanelRow> rows;
        std::vector<Hit> hits;             // hit i is the line row whose index is i
        std::vector<std::size_t> hitRows;  // the row of each hit
        bool severalRoots = false;
    };

    static Lists build(const std::vector<TextFileHits>& files);

    // After the last "/", the whole path without one.
    static QString fileName(const std::string& path);
    // Before the last "/"; none without one.
    static std::optional<QString> folder(const std::string& path);
    // "20", or "20+7" with more lines not listed.
    static QString countText(const TextFileHits& file);
    // The More row's text: "61 more lines not listed. Open the file and find them".
    static QString moreText(const TextFileHits& file);
    // Where a More row opens its file: the start of the line after the last
    // listed one, nothing selected.
    static SymbolHit moreHit(const TextFileHits& file);
    // The text the file's own find bar looks for after a More row opened it;
    // none for a regular expression, which that plain find cannot follow.
    static std::optional<QString> findBarText(const TextQuery& query);
    // Marks that start before the previous one ended or run past the text are not marked.
    static std::vector<FindLinePiece> pieces(const TextLineHit& line);
    // "lib/util.rs:7"
    static QString copyPathText(const TextFileHits& file, const TextLineHit& line);
    // The selection after a step, kept within the hits (0 without any).
    static std::int64_t moved(std::int64_t selection, std::int64_t by, std::size_t hitCount);
    // What opening a hit asks for: the hit's place, with the first match as
    // the name to select when it lies within the text.
    static SymbolHit symbolHit(const TextFileHits& file, const TextLineHit& line);

    static QString summary(const FindInFiles& find, const RootName& rootName);
    static QString emptyText(const FindInFiles& find);
    // The same, with what the roots' searches leave out said after "Nothing found.".
    static QString emptyText(const FindInFiles& find, const RootName& rootName);
};

}  // namespace tolvan::ui
