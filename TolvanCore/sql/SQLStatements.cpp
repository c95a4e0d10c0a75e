/*
 * Cuts SQL text into contiguous segments at each ";" token and keeps that list in step with an
 * edited text. Every scan feeds its tokens to a Splitter, which closes a segment per separator.
 * Between scans, noteEdit merges edits into one pending range, and update applies it by rescanning
 * from the first touched segment until an old separator turns up again, then shifting the rest.
 * When the lengths disagree, update rebuilds everything. Queries read the segments as the last
 * update or rebuild left them, so edits must be applied before asking.
 */
#include "TolvanCore/sql/SQLStatements.h"

#include <algorithm>

#include "TolvanCore/sql/SQLScanImpl.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

using Segment = SQLStatements::Segment;

// Folds tokens into segments; a ";" closes one, comments before the first
// statement token stay outside `trimmed`.
class Splitter {
public:
    Splitter(std::vector<Segment>& out, std::size_t start) : out_(out), segmentStart_(start) {}

    void token(SQLTokenKind kind, std::size_t location, std::size_t end, bool semicolon) {
        if (kind == SQLTokenKind::Symbol && semicolon) {
            close(location);
            // The next segment begins right behind the ";", which keeps segments contiguous: "a;b"
            // gives 0 to 1 and 2 to 3.
            segmentStart_ = location + 1;
            return;
        }
        if (kind == SQLTokenKind::Comment) {
            if (hasContent_) contentEnd_ = end;
            return;
        }
        if (!hasContent_) {
            hasContent_ = true;
            contentStart_ = location;
        }
        contentEnd_ = end;
    }

    // Leaves segmentStart_ alone; token moves it after a separator, and the final close needs no
    // next start.
    void close(std::size_t end) {
        Segment segment{segmentStart_, end, std::nullopt};
        if (hasContent_) segment.trimmed = SQLRange{contentStart_, contentEnd_ - contentStart_};
        out_.push_back(segment);
        hasContent_ = false;
    }

private:
    // Segments are appended to whatever the vector holds, so a caller can keep a prefix and have
    // only the tail split anew.
    std::vector<Segment>& out_;
    std::size_t segmentStart_;
    bool hasContent_ = false;
    // Both offsets have meaning only while hasContent_ is set.
    std::size_t contentStart_ = 0;
    std::size_t contentEnd_ = 0;
};

// Splits text[from, to) and closes the final segment at `to`.
void splitToEnd(std::u16string_view text, std::size_t from, SQLDialect::Family family, std::vector<Segment>& out) {
    Splitter splitter(out, from);
    const char16_t* s = text.data();
    const std::size_t n = text.size();
    std::size_t pos = from;
    std::size_t start = 0;
    SQLTokenKind kind{};
    bool closed = true;
    while (sqlscan::scanToken(s, n, pos, family, kind, start, closed))
        splitter.token(kind, start, pos, pos - start == 1 && s[start] == u';');
    // Runs even when no token was found, so the list is never empty after a split; "a;" ends with
    // the blank segment 2 to 2.
    splitter.close(n);
}

struct Scanned {
    SQLTokenKind kind;
    std::size_t start;
    std::size_t end;
};

// Tokens of text[from, through] (the unit at `through` included).
std::vector<Scanned> scanThrough(std::u16string_view text, std::size_t from, std::size_t through,
                                 SQLDialect::Family family) {
    std::vector<Scanned> tokens;
    // The scanner sees the text as if it stopped here, so a string or comment running past
    // `through` comes back as a cut token and not as a ";".
    const std::size_t n = through + 1;
    std::size_t pos = from;
    std::size_t start = 0;
    SQLTokenKind kind{};
    bool closed = true;
    while (sqlscan::scanToken(text.data(), n, pos, family, kind, start, closed)) tokens.push_back({kind, start, pos});
    return tokens;
}

bool isLineBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

}  // namespace

SQLStatements::Index::Index(std::u16string_view text, SQLDialect dialect) : dialect_(dialect) { rebuild(text); }

void SQLStatements::Index::setDialect(SQLDialect dialect) {
    // Splitting depends on the family alone, so the segments stay valid while it is the same.
    if (dialect.family == dialect_.family) return;
    dialect_ = dialect;
    reset();
}

void SQLStatements::Index::reset() {
    segments_.clear();
    // Without a length, noteEdit ignores edits and the next update rebuilds.
    length_.reset();
    pending_.reset();
}

void SQLStatements::Index::rebuild(std::u16string_view text) {
    segments_.clear();
    splitToEnd(text, 0, dialect_.family, segments_);
    length_ = text.size();
    pending_.reset();
}

void SQLStatements::Index::noteEdit(SQLRange edited, std::ptrdiff_t delta) {
    if (!length_) return;
    const auto L = static_cast<std::ptrdiff_t>(edited.location);
    const auto E = L + static_cast<std::ptrdiff_t>(edited.length);
    // L to O in the text before this edit became L to E. Typing two units at 5 gives L 5, E 7, O
    // 5.
    const std::ptrdiff_t O = E - delta;
    if (!pending_) {
        pending_ = PendingEdit{edited, delta};
        return;
    }
    const auto P = static_cast<std::ptrdiff_t>(pending_->range.location);
    const auto PQ = P + static_cast<std::ptrdiff_t>(pending_->range.length);
    // The pending range is in the coordinates of the text before this edit, so a part behind the
    // edit must move by delta. With 5 to 7 pending (delta 2), one unit typed at 10 merges to 5 to
    // 11 with delta 3.
    const std::ptrdiff_t start = P < O ? std::min(L, P) : L;
    const std::ptrdiff_t end = PQ < O ? E : std::max(E, PQ + delta);
    pending_ = PendingEdit{SQLRange{static_cast<std::size_t>(std::max<std::ptrdiff_t>(start, 0)),
                                    static_cast<std::size_t>(std::max<std::ptrdiff_t>(end - start, 0))},
                           pending_->delta + delta};
}

void SQLStatements::Index::update(std::u16string_view text) {
    if (length_ && !segments_.empty()) {
        const std::ptrdiff_t delta = pending_ ? pending_->delta : 0;
        // Only lengths are compared, so callers must note every edit, including one that keeps the
        // length.
        if (static_cast<std::ptrdiff_t>(*length_) + delta == static_cast<std::ptrdiff_t>(text.size())) {
            if (!pending_) return;
            const PendingEdit edit = *pending_;
            pending_.reset();
            applyPending(text, edit);
            length_ = text.size();
            return;
        }
    }
    rebuild(text);
}

// Expects at least one segment, which update checks. Offsets before L are the same in the old and
// new text; old offsets from O on move by D.
void SQLStatements::Index::applyPending(std::u16string_view text, const PendingEdit& edit) {
    const std::size_t L = edit.range.location;
    const std::ptrdiff_t D = edit.delta;
    const std::ptrdiff_t O = static_cast<std::ptrdiff_t>(L + edit.range.length) - D;
    const std::size_t count = segments_.size();
    std::size_t k = 0;
    while (k < count && segments_[k].end < L) ++k;
    auto rescanFrom = [&](std::size_t index) {
        // Read the start before the resize drops the segment that holds it.
        const std::size_t from = segments_[index].start;
        segments_.resize(index);
        splitToEnd(text, std::min(from, text.size()), dialect_.family, segments_);
    };
    // An edit in the last segment has no later separator to meet again, so the tail is simply
    // split to the end.
    if (k >= count - 1) {
        rescanFrom(std::min(k, count - 1));
        return;
    }
    const std::size_t from = segments_[k].start;
    int tried = 0;
    for (std::size_t j = k; j + 1 < count; ++j) {
        const std::size_t e = segments_[j].end;
        // A separator before O lay in the replaced text and cannot serve as a meeting point.
        if (static_cast<std::ptrdiff_t>(e) < O) continue;
        // Each try scans again from the same start, so after three candidates a single split to
        // the end takes over.
        if (++tried > 3) break;
        const std::ptrdiff_t moved = static_cast<std::ptrdiff_t>(e) + D;
        if (moved < static_cast<std::ptrdiff_t>(from) || moved >= static_cast<std::ptrdiff_t>(text.size())) continue;
        const auto at = static_cast<std::size_t>(moved);
        const std::vector<Scanned> tokens = scanThrough(text, from, at, dialect_.family);
        // The old ";" must still be a separator. Typing "'" at 2 in "a;b;c" makes "'b;" a cut
        // string, so this candidate fails. Typing "x" at 3 instead leaves "bx;" with the separator
        // at 4, and the segments become 0 to 1, 2 to 4 and 5 to 6.
        if (tokens.empty() || tokens.back().kind != SQLTokenKind::Symbol || tokens.back().start != at ||
            tokens.back().end != at + 1 || text[at] != u';')
            continue;
        // May receive several segments, as the edit can have added separators. No final close is
        // needed: the last token is the ";" that closes the last one.
        std::vector<Segment> fresh;
        Splitter splitter(fresh, from);
        for (const Scanned& t : tokens)
            splitter.token(t.kind, t.start, t.end, t.end - t.start == 1 && text[t.start] == u';');
        std::vector<Segment> rebuilt(segments_.begin(), segments_.begin() + static_cast<std::ptrdiff_t>(k));
        rebuilt.insert(rebuilt.end(), fresh.begin(), fresh.end());
        // Scanning starts afresh behind a separator and this text is unchanged, so these segments
        // only shift.
        for (std::size_t r = j + 1; r < count; ++r) {
            Segment shifted = segments_[r];
            shifted.start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(shifted.start) + D);
            shifted.end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(shifted.end) + D);
            if (shifted.trimmed)
                shifted.trimmed->location =
                    static_cast<std::size_t>(static_cast<std::ptrdiff_t>(shifted.trimmed->location) + D);
            rebuilt.push_back(shifted);
        }
        segments_ = std::move(rebuilt);
        return;
    }
    rescanFrom(k);
}

// Needs a non-empty list, or the fallback index would wrap around. An offset on a ";" belongs to
// the segment it closes; one past the end gets the last segment.
std::size_t SQLStatements::Index::segmentAt(std::size_t offset) const {
    // Segments are sorted and contiguous: the first whose end reaches the
    // offset is the one that holds it, when its start does too.
    const auto it = std::lower_bound(segments_.begin(), segments_.end(), offset,
                                     [](const Segment& s, std::size_t o) { return s.end < o; });
    if (it != segments_.end() && it->start <= offset) return static_cast<std::size_t>(it - segments_.begin());
    return segments_.size() - 1;
}

std::optional<SQLRange> SQLStatements::Index::segmentRange(std::size_t offset) const {
    if (!length_ || segments_.empty()) return std::nullopt;
    const Segment& s = segments_[segmentAt(offset)];
    // The last segment has no ";" to include, hence the limit: "a;b" gives 0 to 2 and 2 to 3.
    const std::size_t end = std::min(s.end + 1, *length_);
    return SQLRange{s.start, end > s.start ? end - s.start : 0};
}

std::size_t SQLStatements::Index::statementCount(std::size_t limit) const {
    std::size_t n = 0;
    for (const Segment& s : segments_) {
        if (n >= limit) break;
        if (s.trimmed) ++n;
    }
    return n;
}

std::optional<SQLRange> SQLStatements::Index::statementRange(std::u16string_view text, std::size_t caret,
                                                             std::optional<SQLRange> selection) const {
    // A selection with any visible unit is returned untrimmed, and a blank one yields nothing. An
    // empty one, or one reaching past the text, falls through to the caret.
    if (selection && selection->length >= 1 && selection->end() <= text.size()) {
        for (char16_t c : text.substr(selection->location, selection->length))
            if (!isWhitespaceOrLineEnd(c)) return selection;
        return std::nullopt;
    }
    if (segments_.empty()) return std::nullopt;
    const std::size_t index = segmentAt(caret);
    const Segment& segment = segments_[index];
    const Segment* previous = nullptr;
    for (std::size_t i = index; i-- > 0;)
        if (segments_[i].trimmed) {
            previous = &segments_[i];
            break;
        }
    if (!previous) return segment.trimmed;
    // A caret behind the last ";" still means the statement just finished.
    if (!segment.trimmed) return previous->trimmed;
    // Between two statements a line break decides. In "a; b" a caret at 2 picks a; in "a;\n\nb" a
    // caret at 3 has a break behind it and picks b.
    if (caret < segment.trimmed->location) {
        const std::size_t from = std::min(previous->trimmed->end(), text.size());
        const std::size_t to = std::min(caret, text.size());
        bool lineBreak = false;
        for (std::size_t i = from; i < to && !lineBreak; ++i) lineBreak = isLineBreak(text[i]);
        if (!lineBreak) return previous->trimmed;
    }
    return segment.trimmed;
}

std::optional<std::u16string> SQLStatements::statement(std::u16string_view text, std::size_t caret,
                                                       std::optional<SQLRange> selection, SQLDialect dialect) {
    const Index index(text, dialect);
    const std::optional<SQLRange> range = index.statementRange(text, caret, selection);
    if (!range || range->end() > text.size()) return std::nullopt;
    return std::u16string(text.substr(range->location, range->length));
}

}  // namespace tolvan
