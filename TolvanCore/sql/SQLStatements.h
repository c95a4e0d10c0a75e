#pragma once
// Cuts SQL text into statements at top-level semicolons (a ";" inside a
// string, quoted name, comment or dollar-quoted body never splits) and answers
// which statement lies under the caret or selection. An editor keeps one
// Index per text view and feeds it every edit; the index re-splits only what
// an edit touched. Plain values; positions are UTF-16 code units.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/sql/SQLRange.h"

namespace tolvan {

struct SQLStatements {
    // One stretch of text between separators. `end` is the offset of the
    // closing ";" (or the text length for the last segment); as caret
    // positions both `start` and `end` are inside. `trimmed` spans the
    // statement from its first non-comment token to its last token (trailing
    // comments included); none for a blank segment.
    struct Segment {
        std::size_t start = 0;
        std::size_t end = 0;
        std::optional<SQLRange> trimmed;
        bool operator==(const Segment&) const = default;
    };

    // An edit recorded since the last update: the edited range in the current
    // text and the total change in length.
    struct PendingEdit {
        SQLRange range;
        std::ptrdiff_t delta = 0;
        bool operator==(const PendingEdit&) const = default;
    };

    class Index {
    public:
        explicit Index(SQLDialect dialect = SQLDialect::postgres) : dialect_(dialect) {}
        Index(std::u16string_view text, SQLDialect dialect);

        const std::vector<Segment>& segments() const { return segments_; }
        SQLDialect dialect() const { return dialect_; }
        // Another family empties the index; the same family keeps it.
        void setDialect(SQLDialect dialect);
        // The text length the segments describe; none before the first build.
        std::optional<std::size_t> length() const { return length_; }
        const std::optional<PendingEdit>& pending() const { return pending_; }

        void reset();
        void rebuild(std::u16string_view text);
        // `edited` is the range in the new text, `delta` the change in length.
        void noteEdit(SQLRange edited, std::ptrdiff_t delta);
        // Applies the pending edit incrementally when the text length agrees
        // with it; rebuilds otherwise (an edit was missed).
        void update(std::u16string_view text);

        std::optional<SQLRange> statementRange(std::u16string_view text, std::size_t caret,
                                               std::optional<SQLRange> selection) const;
        // The segment under the offset with its closing ";".
        std::optional<SQLRange> segmentRange(std::size_t offset) const;
        // Segments holding a statement, counted only until `limit`.
        std::size_t statementCount(std::size_t limit) const;

        bool operator==(const Index&) const = default;

    private:
        void applyPending(std::u16string_view text, const PendingEdit& edit);
        std::size_t segmentAt(std::size_t offset) const;

        std::vector<Segment> segments_;
        SQLDialect dialect_;
        std::optional<std::size_t> length_;
        std::optional<PendingEdit> pending_;
    };

    // One-off: the text of the statement to run for a caret and an optional
    // selection, or none.
    static std::optional<std::u16string> statement(std::u16string_view text, std::size_t caret,
                                                   std::optional<SQLRange> selection, SQLDialect dialect);
};

}  // namespace tolvan
