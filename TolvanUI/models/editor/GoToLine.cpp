/*
 * Reads what is typed into the go-to-line prompt and turns it into a caret offset. offset splits
 * the input at the first colon, parses both halves with wholeNumber, finds the line's bounds with
 * utf16OffsetOfLine and then walks the column inside them. message and opensOn serve the prompt's
 * text and its keys.
 */
#include "TolvanUI/models/editor/GoToLine.h"

#include <algorithm>
#include <limits>

#include "TolvanCore/symbols/DefinitionResolver.h"
#include "TolvanCore/workspace/KeymapPreset.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"

namespace tolvan::ui {
namespace {

// A decimal whole number with an optional sign, nothing else around it;
// none when it does not read or does not fit.
std::optional<qint64> wholeNumber(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    qsizetype at = 0;
    bool negative = false;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        at = 1;
    }
    // A sign on its own is not a number.
    if (at == text.size()) return std::nullopt;
    qint64 value = 0;
    for (; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (unit < u'0' || unit > u'9') return std::nullopt;
        const int digit = unit - u'0';
        // Tests before multiplying, since signed overflow is undefined. With 922337203685477580
        // read so far, a next digit of 7 still fits and an 8 is refused.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

std::u16string_view unitsOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

QString GoToLine::message(const QString& text, const QLocale& locale) {
    const qint64 lines = 1 + text.count(QLatin1Char('\n'));
    return QStringLiteral("Line 1 to %1. Line:column works too.").arg(locale.toString(lines));
}

std::optional<qsizetype> GoToLine::offset(const QString& input, const QString& text) {
    const QString trimmed = input.trimmed();
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    const auto line = wholeNumber((colon < 0 ? trimmed : trimmed.left(colon)).trimmed());
    if (!line || *line < 1) return std::nullopt;
    qint64 column = 0;
    // Column 5 means 4 steps from the line's start. A column that is missing, unreadable or below
    // 2 leaves the caret at the start; unlike a bad line, it does not reject the input.
    if (colon >= 0)
        if (const auto typed = wholeNumber(trimmed.mid(colon + 1).trimmed()); typed && *typed >= 2) column = *typed - 1;

    const std::u16string_view units = unitsOf(text);
    const auto start = static_cast<qsizetype>(utf16OffsetOfLine(*line, 0, units));
    // The furthest a column may reach on this line: after its line feed, or the text's end.
    const auto end = static_cast<qsizetype>(utf16OffsetOfLine(*line, std::numeric_limits<qint32>::max(), units));
    qsizetype at = start;
    // Each step passes one code point: two units for a complete surrogate pair, one otherwise. In
    // a line starting with an emoji, column 2 is therefore 2 units in. The test against end comes
    // before any character is read.
    for (qint64 step = 0; step < column && at < end; ++step)
        at += (text[at].isHighSurrogate() && at + 1 < end && text[at + 1].isLowSurrogate()) ? 2 : 1;
    return std::min(at, end);
}

bool GoToLine::opensOn(const KeyChord& chord) {
    const auto keys = KeymapStore::shared().chords(kCommand);
    return std::find(keys.begin(), keys.end(), chord) != keys.end();
}

}  // namespace tolvan::ui
