#pragma once
// The text work behind a one-line field with SQL completion: putting an
// accepted entry in place of the typed word, and finding the names the field
// colours (words and quoted names that the caller's identifier table knows).
// Offsets are QString (UTF-16) indices. Pure; any thread.

#include <map>
#include <vector>

#include <QString>

#include "TolvanCore/db/completion/SQLCompletion.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/sql/SQLRange.h"

namespace tolvan::ui {

enum class FieldTokenKind { Attribute, Table, Keyword };

// Lower-cased names to the kind of token they are coloured as.
using FieldIdentifiers = std::map<QString, FieldTokenKind>;

class FieldCompletion {
public:
    struct Accepted {
        QString text;
        int caret = 0;
        bool operator==(const Accepted&) const = default;
    };

    struct Span {
        int start = 0;
        int length = 0;
        FieldTokenKind kind = FieldTokenKind::Attribute;
        bool operator==(const Span&) const = default;
    };

    // `range` is the completion's range in `text`; a range past the end is
    // cut to the text, so a stale answer never writes outside it.
    static Accepted accept(const QString& text, const SQLRange& range, const SQLCompletion::Entry& entry);
    static std::vector<Span> identifierSpans(const QString& text, const FieldIdentifiers& identifiers,
                                             SQLDialect dialect);
};

}  // namespace tolvan::ui
