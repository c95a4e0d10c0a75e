/*
 * Derives short display texts and wraps failures without keeping any state. Cutting works on
 * grapheme clusters, so an emoji or a letter with combining marks is kept or dropped whole. The
 * title functions work on QString code-unit positions, and the cluster helpers return such
 * positions too, which lets their results be compared by size. The close warning depends on a byte
 * count and on the key currently bound to reopening.
 */
#include "TolvanUI/models/cards/CardText.h"

#include <QTextBoundaryFinder>

#include "TolvanCore/text/ExceptionMessage.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {
namespace {

bool isLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// Beyond space and tab this strips every Unicode space separator, such as the no-break space, at
// both ends.
QString trimSpacesAndTabs(const QString& line) {
    qsizetype start = 0;
    qsizetype end = line.size();
    const auto horizontal = [](QChar c) { return c == u' ' || c == u'\t' || c.category() == QChar::Separator_Space; };
    while (start < end && horizontal(line[start])) ++start;
    while (end > start && horizontal(line[end - 1])) --end;
    return line.mid(start, end - start);
}

}  // namespace

// Only wholly empty lines are skipped: "\n\n  title" gives "title", but "  \ntitle" gives the
// fallback, because the first line that has characters is blank once trimmed.
QString CardText::firstLine(const QString& text, const QString& fallback, int limit) {
    qsizetype start = 0;
    while (start < text.size() && isLineBreak(text[start])) ++start;  // empty lines are dropped
    qsizetype end = start;
    while (end < text.size() && !isLineBreak(text[end])) ++end;
    const QString line = trimSpacesAndTabs(text.mid(start, end - start));
    if (line.isEmpty()) return fallback;
    const QString kept = leftGraphemes(line, limit);
    // A cut line must not read as another, shorter text ("id = 12" of "id = 123").
    return kept.size() < line.size() ? kept + QStringLiteral("\u2026") : kept;
}

// An exception_ptr can be inspected only by rethrowing it. A null pointer must not be rethrown, so
// it skips to the generic error, as does any type other than APIError.
APIError CardText::wrapping(std::exception_ptr failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const APIError& error) {
        return error;
    } catch (...) {}
    return APIError(std::string(genericErrorCode), exceptionMessage(failure, "Unknown error"));
}

// The limit itself still fits: 1,000,000 bytes gets the plain warning, 1,000,001 the longer one.
// The key is named only when the command has one.
CloseWarning CardText::unsavedChanges(std::size_t utf8Bytes) {
    if (utf8Bytes <= kMaxReopenBytes) return {QStringLiteral("unsaved changes"), false};
    const QString key = KeyText::command("card.reopen");
    QString text = QStringLiteral("unsaved changes, too big to reopen");
    if (!key.isEmpty()) text += QStringLiteral(" with ") + key;
    return {text, true};
}

// The arrow is tried before "vs", so "a vs b → c" splits into "a vs b" and "c". Only the first
// place of each separator counts: "a → b → c" gives "a" and "b → c".
CardText::TitleParts CardText::titleParts(const QString& title) {
    for (const QString& separator : {QStringLiteral(" → "), QStringLiteral(" vs ")}) {
        const qsizetype at = title.indexOf(separator);
        if (at > 0 && at + separator.size() < title.size())
            return {title.left(at), title.mid(at + separator.size()), true};
    }
    return {title, QString(), title.contains(u'/')};
}

// The finder starts at 0, so each step passes one cluster. A text with fewer than `count` clusters
// comes back whole.
QString CardText::leftGraphemes(const QString& text, int count) {
    if (count <= 0) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (finder.toNextBoundary() != -1) {
        if (++seen == count) return text.left(finder.position());
    }
    return text;
}

QString CardText::dropLastGrapheme(const QString& text) {
    if (text.isEmpty()) return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype before = finder.toPreviousBoundary();
    return text.left(before < 0 ? 0 : before);
}

}  // namespace tolvan::ui
