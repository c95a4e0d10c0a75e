/*
 * Turns search results into rows, hits and sentences for the panel and keeps nothing between
 * calls. build() flattens the files into lists that point back by index, so its result is only
 * valid with the very vector it was built from. A selection is a position in `hits`: moved() steps
 * it, `hitRows` leads to its row, and symbolHit() makes the place to open from its file and line.
 * summary() and emptyText() read the model itself and complement each other, one for a list and
 * one for its absence.
 */
#include "TolvanUI/models/find/FindPanelRows.h"

#include <algorithm>
#include <set>

namespace tolvan::ui {
namespace {

// Only exactly 1 takes the singular, so zero reads "0 lines".
QString findRowsCount(std::int64_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

}  // namespace

// Example: a file with two lines and `more` set, then a file with one line, give the rows File,
// Line, Line, More, File, Line. `hits` is then {0,0}, {0,1}, {1,0} and `hitRows` is 1, 2, 5.
FindPanelRows::Lists FindPanelRows::build(const std::vector<TextFileHits>& files) {
    Lists lists;
    std::size_t lineRows = 0;
    for (const TextFileHits& file : files) lineRows += file.lines.size();
    // Upper bound: each file has a header and at most one More row besides its lines.
    lists.rows.reserve(2 * files.size() + lineRows);
    lists.hits.reserve(lineRows);
    lists.hitRows.reserve(lineRows);
    std::set<std::string> roots;
    // Runs on across files and is not reset per file, which keeps it equal to the position in
    // `hits`.
    std::int64_t index = 0;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const TextFileHits& file = files[f];
        roots.insert(file.root);
        // The root is part of the key because two roots may hold the same path, and their rows
        // need different ids.
        const QString key = QString::fromStdString(file.root) + QLatin1Char('.') + QString::fromStdString(file.path);
        lists.rows.push_back({FindPanelRow::Kind::File, f, 0, 0, QStringLiteral("f.") + key});
        for (std::size_t l = 0; l < file.lines.size(); ++l) {
            // Joined, not formatted: a path may hold "%1" itself.
            lists.rows.push_back({FindPanelRow::Kind::Line, f, l, index++,
                                  QStringLiteral("l.") + key + QLatin1Char('.') +
                                      QString::number(static_cast<qlonglong>(file.lines[l].line))});
            lists.hits.push_back({f, l});
            lists.hitRows.push_back(lists.rows.size() - 1);
        }
        // Adds no hit, so stepping through the selection passes over this row.
        if (file.more >= 1) lists.rows.push_back({FindPanelRow::Kind::More, f, 0, 0, QStringLiteral("m.") + key});
    }
    // Counts the roots that have files in the list, not the roots that were searched.
    lists.severalRoots = roots.size() > 1;
    return lists;
}

QString FindPanelRows::fileName(const std::string& path) {
    const auto slash = path.rfind('/');
    return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

std::optional<QString> FindPanelRows::folder(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    return QString::fromStdString(path.substr(0, slash));
}

QString FindPanelRows::countText(const TextFileHits& file) {
    const QString listed = QString::number(static_cast<qlonglong>(file.lines.size()));
    // Zero and negative counts both mean that nothing was cut, as in build().
    if (file.more < 1) return listed;
    return listed + QLatin1Char('+') + QString::number(file.more);
}

QString FindPanelRows::moreText(const TextFileHits& file) {
    return findRowsCount(file.more, "more line", "more lines") +
           QStringLiteral(" not listed. Open the file and find them");
}

SymbolHit FindPanelRows::moreHit(const TextFileHits& file) {
    SymbolHit hit;
    hit.root = file.root;
    hit.path = file.path;
    hit.kind = SymbolKind::Function;
    hit.line = file.lines.empty() ? 1 : file.lines.back().line + 1;
    hit.column = 0;
    return hit;
}

std::optional<QString> FindPanelRows::findBarText(const TextQuery& query) {
    if (query.regex || query.text.empty()) return std::nullopt;
    return QString::fromStdString(query.text);
}

// Walks the marks with a cursor at the end of the last accepted one. "foo bar foo" with marks at 0
// and 8, each 3 long, gives "foo" marked, " bar " plain and "foo" marked. Joined, the pieces
// always give the whole text, and an empty line gives none.
std::vector<FindLinePiece> FindPanelRows::pieces(const TextLineHit& line) {
    // Converted first, because marks are applied as positions in the UTF-16 text, not in the UTF-8
    // bytes.
    const QString text = QString::fromStdString(line.text);
    const std::int64_t size = text.size();
    std::vector<FindLinePiece> out;
    std::int64_t cursor = 0;
    for (const TextMark& mark : line.marks) {
        // A skipped mark leaves the cursor in place, so its text comes out in a later plain piece
        // and is not lost. The first test also drops negative starts.
        if (mark.start < cursor || mark.length < 0 || mark.start + mark.length > size) continue;
        if (mark.start > cursor) out.push_back({text.mid(cursor, mark.start - cursor), false});
        if (mark.length > 0) out.push_back({text.mid(mark.start, mark.length), true});
        cursor = mark.start + mark.length;
    }
    if (cursor < size) out.push_back({text.mid(cursor), false});
    return out;
}

QString FindPanelRows::copyPathText(const TextFileHits& file, const TextLineHit& line) {
    return QString::fromStdString(file.path) + QLatin1Char(':') + QString::number(line.line);
}

std::int64_t FindPanelRows::moved(std::int64_t selection, std::int64_t by, std::size_t hitCount) {
    // Made signed before the subtraction, as 0 - 1 would wrap in size_t. The floor of 0 keeps the
    // clamp's bounds in order when there are no hits. With 6 hits, a step of 10 from 4 ends at 5.
    const std::int64_t last = std::max<std::int64_t>(0, static_cast<std::int64_t>(hitCount) - 1);
    return std::clamp<std::int64_t>(selection + by, 0, last);
}

SymbolHit FindPanelRows::symbolHit(const TextFileHits& file, const TextLineHit& line) {
    SymbolHit hit;
    hit.root = file.root;
    hit.path = file.path;
    if (!line.marks.empty()) {
        const QString text = QString::fromStdString(line.text);
        const TextMark& first = line.marks.front();
        if (first.start >= 0 && first.length >= 0 && first.start + first.length <= text.size())
            hit.name = text.mid(first.start, first.length).toStdString();
    }
    // A fixed value; it says nothing about what the matched text is.
    hit.kind = SymbolKind::Function;
    hit.line = line.line;
    hit.column = line.column;
    hit.signature = line.text;
    return hit;
}

QString FindPanelRows::summary(const FindInFiles& find, const RootName& rootName) {
    if (!find.shown()) return {};
    // emptyText() shows this error in place of the list, so the summary stays blank.
    if (find.error() && find.files().empty()) return {};
    QString text = findRowsCount(find.lineCount(), "line", "lines") + QStringLiteral(" in ") +
                   findRowsCount(static_cast<std::int64_t>(find.files().size()), "file", "files");
    if (find.truncated()) {
        text = QStringLiteral("The first ") + text + QStringLiteral(", narrow it with a mask");
    } else {
        // Files list their first lines only: the count says how many match.
        std::int64_t more = 0;
        // Example: 40 lines listed and 60 more over three files read "40 of 100 lines in 3 files".
        // A truncated run skips this, and its summary says "The first" instead.
        for (const TextFileHits& file : find.files()) more += std::max<std::int64_t>(0, file.more);
        if (more > 0)
            text = QStringLiteral("%1 of %2 in ")
                       .arg(find.lineCount())
                       .arg(findRowsCount(find.lineCount() + more, "line", "lines")) +
                   findRowsCount(static_cast<std::int64_t>(find.files().size()), "file", "files");
    }
    const QString dot = QStringLiteral(" \u00B7 ");
    text += dot + QString::number(find.searched()) + QStringLiteral(" files read");
    if (find.took()) text += dot + QString::number(*find.took()) + QStringLiteral(" ms");
    // A root that failed while others found lines: the list is not the
    // whole project, and the summary says which root is missing and why.
    for (const FindRootFailure& failure : find.failures())
        text += dot + QStringLiteral("%1 failed: %2").arg(rootName(failure.root), failure.message);
    for (const RootSearchNote& note : find.notes()) text += dot + RootSearchNotes::text(note, rootName);
    return text;
}

// For callers without root names: notes name a root by its id.
QString FindPanelRows::emptyText(const FindInFiles& find) {
    return emptyText(find, [](const std::string& id) { return QString::fromStdString(id); });
}

// The order of the cases matters: an error wins over everything, and the hint for an empty box
// comes before any word on progress.
QString FindPanelRows::emptyText(const FindInFiles& find, const RootName& rootName) {
    if (find.error()) return *find.error();
    if (find.query().text.empty())
        return QStringLiteral(
            "Type what to find. It searches every file of the project, in the active worktree of each repo.");
    if (find.searching()) return QStringLiteral("Searching\u2026");
    // "Nothing found." is said only when the finished run was for the text now in the box. After
    // an edit, while the new run still waits out its debounce, `searching` may be off but the
    // queries differ, and the last line below answers instead.
    if (find.shown() && *find.shown() == find.query()) {
        QString text = QStringLiteral("Nothing found.");
        for (const RootSearchNote& note : find.notes())
            text += QLatin1Char(' ') + RootSearchNotes::text(note, rootName);
        return text;
    }
    return QStringLiteral("Searching\u2026");
}

}  // namespace tolvan::ui
