/*
 * Holds a merge as a list of parts and changes it one part at a time. The constructor builds the
 * parts from the merge's chunks and makes the first conflict current; choose and setText then
 * rewrite one part's text and pick, and resultText joins the texts in order. The list never grows
 * or shrinks afterwards, so a part's id stays its index. The result may be applied once openCount
 * is 0, which typed text satisfies as well as a taken side.
 */
#include "TolvanUI/models/merge/FileMergeSession.h"

#include <algorithm>

#include <QDateTime>
#include <QLocale>

#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {
namespace {

QString fileMergeSessionJoined(const TextMerge::Lines& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += line;
    return QString::fromStdString(joined);
}

// `lines` must not be empty, since back() of an empty vector is undefined; the callers test for
// that first.
bool fileMergeSessionEndsWithFeed(const TextMerge::Lines& lines) {
    return !lines.back().empty() && lines.back().back() == '\n';
}

FileMergeSession::Part fileMergeSessionPart(int id, const TextMerge::Chunk& chunk) {
    FileMergeSession::Part part;
    part.id = id;
    part.chunk = chunk;
    if (const TextMerge::Lines* lines = chunk.cleanLines()) {
        // A clean part counts as settled from the start, so openCount, which looks only at picks,
        // does not include it.
        part.pick = FileMergeSession::Pick::Yours;
        part.text = fileMergeSessionJoined(*lines);
        part.endsLine = lines->empty() || fileMergeSessionEndsWithFeed(*lines);
        return part;
    }
    const TextMerge::Conflict& conflict = *chunk.conflictValue();
    part.pick = FileMergeSession::Pick::Open;
    // Typed text ends the way the side it stands in for ends, so a conflict
    // at the end of a file without a final line break gets none added.
    if (!conflict.mine.empty()) part.endsLine = fileMergeSessionEndsWithFeed(conflict.mine);
    else if (!conflict.theirs.empty()) part.endsLine = fileMergeSessionEndsWithFeed(conflict.theirs);
    else part.endsLine = true;
    return part;
}

}  // namespace

FileMergeSession::FileMergeSession(std::optional<FileDiskChange> change, Labels labels, const TextMerge::Result& result,
                                   QObject* parent)
    : QObject(parent), change_(std::move(change)), labels_(std::move(labels)) {
    parts_.reserve(result.chunks.size());
    // The id is the size before the part is added, giving 0, 1, 2 and so on; choose and setText
    // index the list by it.
    for (const TextMerge::Chunk& chunk : result.chunks)
        parts_.push_back(fileMergeSessionPart(static_cast<int>(parts_.size()), chunk));
    const auto first = std::find_if(parts_.begin(), parts_.end(), [](const Part& p) { return p.isConflict(); });
    if (first != parts_.end()) current_ = first->id;
}

std::unique_ptr<FileMergeSession> FileMergeSession::labelsForDisk(FileDiskChange change,
                                                                  const TextMerge::Result& result) {
    // Reads the file before `change` is moved into the session.
    Labels labels = diskLabels(change.file);
    return std::make_unique<FileMergeSession>(std::move(change), std::move(labels), result);
}

FileMergeSession::Labels FileMergeSession::diskLabels(const FileContent& file) {
    QString detail = QStringLiteral("Now");
    if (file.modified) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(file.modified->millisSinceEpoch, Qt::UTC).toLocalTime();
        detail = QStringLiteral("Modified ") + QLocale().toString(at.time(), QLocale::ShortFormat);
    }
    return Labels{QStringLiteral("Yours"),
                  QStringLiteral("Unsaved in the card"),
                  QStringLiteral("Yours"),
                  QStringLiteral("On Disk"),
                  detail,
                  QStringLiteral("Disk")};
}

QString FileMergeSession::resultText() const {
    QString text;
    for (const Part& part : parts_) text += part.text;
    return text;
}

std::vector<int> FileMergeSession::conflictIDs() const {
    std::vector<int> ids;
    for (const Part& part : parts_)
        if (part.isConflict()) ids.push_back(part.id);
    return ids;
}

int FileMergeSession::openCount() const {
    return static_cast<int>(
        std::count_if(parts_.begin(), parts_.end(), [](const Part& p) { return p.pick == Pick::Open; }));
}

bool FileMergeSession::hasPart(int id) const { return id >= 0 && id < static_cast<int>(parts_.size()); }

void FileMergeSession::choose(Pick pick, int id) {
    Q_ASSERT(hasPart(id));
    if (!hasPart(id)) return;
    Part& part = parts_[static_cast<std::size_t>(id)];
    const TextMerge::Conflict* conflict = part.chunk.conflictValue();
    if (!conflict) return;
    part.pick = pick;
    switch (pick) {
        case Pick::Yours: part.text = fileMergeSessionJoined(conflict->mine); break;
        case Pick::Disk: part.text = fileMergeSessionJoined(conflict->theirs); break;
        case Pick::Both: {
            QString text = fileMergeSessionJoined(conflict->mine);
            // Without a break after a last mine line, the first theirs line
            // would run on into it.
            if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')) && !conflict->theirs.empty())
                text += QLatin1Char('\n');
            // Mine "a" and theirs "b\n" join to "a\nb\n".
            part.text = text + fileMergeSessionJoined(conflict->theirs);
            break;
        }
        case Pick::Open: part.text.clear(); break;
        case Pick::Typed: break;
    }
    // Sent before setCurrent, so a directly connected slot still sees the earlier current
    // conflict.
    Q_EMIT partsChanged(id);
    setCurrent(id);
}

void FileMergeSession::setText(const QString& edited, int id) {
    Q_ASSERT(hasPart(id));
    if (!hasPart(id)) return;
    Part& part = parts_[static_cast<std::size_t>(id)];
    QString stored = edited;
    // The editor shows the text without its last break, so it is put back here. An emptied editor
    // stores nothing at all, which removes the part's lines from the result instead of leaving a
    // blank one.
    if (!stored.isEmpty() && part.endsLine) stored += QLatin1Char('\n');
    // A part text "a\n" is shown as "a", comes back as "a\n" and stops here, so an editor
    // reporting unchanged text does not turn a taken side into a typed one.
    if (stored == part.text) return;
    part.text = stored;
    if (part.isConflict()) part.pick = Pick::Typed;
    Q_EMIT partsChanged(id);
}

void FileMergeSession::move(int step) {
    const std::vector<int> ids = conflictIDs();
    const int n = static_cast<int>(ids.size());
    if (n == 0) return;
    // Without a current conflict, +1 starts at index 0, the first, and -1 at index -1, which wraps
    // to the last.
    int start = step > 0 ? step - 1 : step;
    if (current_) {
        const auto at = std::find(ids.begin(), ids.end(), *current_);
        if (at != ids.end()) start = static_cast<int>(at - ids.begin()) + step;
    }
    // % keeps the sign of a negative start: with 3 conflicts, -1 % 3 is -1, and adding 3 before
    // the second % gives 2.
    const int index = ((start % n) + n) % n;
    setCurrent(ids[static_cast<std::size_t>(index)]);
}

void FileMergeSession::setCurrent(std::optional<int> id) {
    setIfChanged(this, current_, id, &FileMergeSession::currentChanged);
}

}  // namespace tolvan::ui
