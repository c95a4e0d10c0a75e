/*
 * Does the text work of a completing SQL field: accept builds the whole new text with its caret,
 * and identifierSpans lexes the text and keeps the tokens found in the caller's table. Neither
 * keeps anything between calls.
 */
#include "TolvanUI/models/editor/FieldCompletion.h"

#include <algorithm>

#include "TolvanCore/sql/SQLLexer.h"

namespace tolvan::ui {

FieldCompletion::Accepted FieldCompletion::accept(const QString& text, const SQLRange& range,
                                                  const SQLCompletion::Entry& entry) {
    const auto size = static_cast<std::size_t>(text.size());
    const std::size_t start = std::min(range.location, size);
    // Both ends are cut to the same size, so a range wholly past the end becomes an insertion at
    // the end.
    const std::size_t end = std::min(range.end(), size);
    const QString insert = QString::fromStdString(entry.insert.empty() ? entry.text : entry.insert);
    Accepted accepted;
    accepted.text = text.left(qsizetype(start)) + insert + text.mid(qsizetype(end));
    // The step back is held within the inserted text, so the caret never lands before it. "name"
    // put in at 0 gives 4, or 3 with a caretBack of 1.
    accepted.caret = int(start) + int(insert.size()) - std::clamp(entry.caretBack, 0, int(insert.size()));
    return accepted;
}

std::vector<FieldCompletion::Span> FieldCompletion::identifierSpans(const QString& text,
                                                                    const FieldIdentifiers& identifiers,
                                                                    SQLDialect dialect) {
    std::vector<Span> spans;
    if (identifiers.empty()) return spans;
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
    for (const SQLToken& token : SQLLexer::tokenize(units, dialect)) {
        if (token.kind != SQLTokenKind::Word && token.kind != SQLTokenKind::Quoted) continue;
        // The name is lower-cased before the lookup, so a table key holding capitals would never
        // match.
        const auto it = identifiers.find(QString::fromStdString(token.name()).toLower());
        if (it == identifiers.end()) continue;
        // The span covers the token's full range in the text, not just the name used for the
        // lookup.
        spans.push_back({int(token.range.location), int(token.range.length), it->second});
    }
    return spans;
}

}  // namespace tolvan::ui
