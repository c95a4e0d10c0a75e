/*
 * Holds one placeholder question and the values given for it, and derives the sheet's texts and
 * fonts from them. The constructor and the setter both admit only names the question holds, so the
 * values handed back never contain others. A static helper packs question, values and database
 * kind into a render request, leaving the SQL as typed.
 */
#include "TolvanUI/models/query/PlaceholderSheetState.h"

#include <algorithm>

#include <QStringList>

#include "TolvanCore/db/library/RenderSnippetRequest.h"

namespace tolvan::ui {

PlaceholderSheetState::PlaceholderSheetState(PlaceholderAsk ask, const Values& remembered) : ask_(std::move(ask)) {
    // A name without a remembered value gets no entry, so value() reads it as empty.
    for (const std::string& name : ask_.names)
        if (const auto it = remembered.find(name); it != remembered.end()) values_.insert(*it);
}

QString PlaceholderSheetState::title() const {
    return ask_.explain ? QStringLiteral("Explain With") : QStringLiteral("Run With");
}

QString PlaceholderSheetState::actionTitle() const {
    return ask_.explain ? QStringLiteral("Explain") : QStringLiteral("Run");
}

QString PlaceholderSheetState::headerText() const {
    QStringList lines = QString::fromStdString(ask_.sql).split(QLatin1Char('\n'));
    // Splitting at the line feed leaves the carriage return of a CRLF ending on the line.
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // Exactly three lines pass uncut; with four, the third gets the ellipsis and the fourth is
    // dropped.
    if (lines.size() <= kHeaderLines) return lines.join(QLatin1Char('\n'));
    lines = lines.mid(0, kHeaderLines);
    lines.back() += QChar(0x2026);
    return lines.join(QLatin1Char('\n'));
}

std::optional<std::string> PlaceholderSheetState::firstFocus() const {
    if (ask_.names.empty()) return std::nullopt;
    return ask_.names.front();
}

QString PlaceholderSheetState::value(const std::string& name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? QString() : QString::fromStdString(it->second);
}

void PlaceholderSheetState::setValue(const std::string& name, const QString& text) {
    if (std::find(ask_.names.begin(), ask_.names.end(), name) == ask_.names.end()) return;
    values_[name] = text.toStdString();
}

EditorFontChoices PlaceholderSheetState::headerFont(const EditorFontChoices& editor) {
    // The stored choice is normalised first, so the step of two sizes down starts from the
    // normalised size.
    return EditorFontChoices::normalised(editor.family, editor.size).adjusted(-2);
}

EditorFontChoices PlaceholderSheetState::labelFont(const EditorFontChoices& editor) {
    return EditorFontChoices::normalised(editor.family, editor.size).adjusted(-1);
}

RenderSnippetRequest PlaceholderSheetState::renderRequest(const PlaceholderAsk& ask, const Values& values,
                                                          std::optional<DBKind> kind) {
    RenderSnippetRequest request;
    request.sql = ask.sql;
    request.values = values;
    request.kind = kind;
    return request;
}

}  // namespace tolvan::ui
