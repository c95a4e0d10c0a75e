/*
 * Keeps the picker in one of two states, a message or a list of answers, and gives the texts and
 * sizes to draw them with. showMessage and showHits each drop the other's content before they emit
 * changed, so a listener does not see a mix of both. Moving the highlight ends in setSelected,
 * which refuses rows outside the list and stays silent when the row is the same.
 */
#include "TolvanUI/models/definitions/DefinitionChoice.h"

#include <algorithm>

namespace tolvan::ui {

DefinitionChoice::DefinitionChoice(QObject* parent) : QObject(parent) {}

// The name and the selected row keep their old values; showHits sets both anew.
void DefinitionChoice::showMessage(const QString& text) {
    message_ = text;
    hits_.clear();
    Q_EMIT changed();
}

void DefinitionChoice::showHits(const QString& name, std::vector<SymbolHit> hits) {
    message_.reset();
    name_ = name;
    hits_ = std::move(hits);
    selected_ = 0;
    Q_EMIT changed();
}

void DefinitionChoice::moveSelection(int step) {
    // With no rows the upper bound below would be -1, under the lower bound 0, which std::clamp
    // does not allow. With 3 rows, a step of 5 from row 1 gives 6 and stops at 2.
    if (hits_.empty()) return;
    setSelected(std::clamp(selected_ + step, 0, int(hits_.size()) - 1));
}

void DefinitionChoice::setSelected(int row) {
    if (row == selected_ || row < 0 || row >= int(hits_.size())) return;
    selected_ = row;
    Q_EMIT changed();
}

QString DefinitionChoice::label(const SymbolHit& hit) {
    const auto name = QString::fromStdString(hit.name);
    return hit.container ? QString::fromStdString(*hit.container) + QStringLiteral("::") + name : name;
}

QString DefinitionChoice::location(const SymbolHit& hit) {
    return QString::fromStdString(hit.path) + QLatin1Char(':') + QString::number(hit.line);
}

QString DefinitionChoice::letter(SymbolKind kind) {
    switch (kind) {
        case SymbolKind::Class: return QStringLiteral("c");
        case SymbolKind::Interface: return QStringLiteral("i");
        case SymbolKind::Trait: return QStringLiteral("t");
        case SymbolKind::Enum: return QStringLiteral("e");
        case SymbolKind::Function: return QStringLiteral("f");
        case SymbolKind::Method: return QStringLiteral("m");
        case SymbolKind::Property: return QStringLiteral("p");
        case SymbolKind::Constant: return QStringLiteral("k");
        case SymbolKind::Type: return QStringLiteral("T");
    }
    return QStringLiteral("f");
}

QString DefinitionChoice::word(SymbolKind kind) {
    switch (kind) {
        case SymbolKind::Class: return QStringLiteral("class");
        case SymbolKind::Interface: return QStringLiteral("interface");
        case SymbolKind::Trait: return QStringLiteral("trait");
        case SymbolKind::Enum: return QStringLiteral("enum");
        case SymbolKind::Function: return QStringLiteral("function");
        case SymbolKind::Method: return QStringLiteral("method");
        case SymbolKind::Property: return QStringLiteral("property");
        case SymbolKind::Constant: return QStringLiteral("constant");
        case SymbolKind::Type: return QStringLiteral("type");
    }
    return QStringLiteral("function");
}

// Lower-casing gives Type's "T" the same image as Trait's "t": both are t.square.
QString DefinitionChoice::imageName(SymbolKind kind) { return letter(kind).toLower() + QStringLiteral(".square"); }

QSize DefinitionChoice::listSize(std::size_t rows) {
    // 3 rows give 3 x 40 + 34 = 154; 20 rows count as 8 and give 354.
    return QSize(kListWidth, int(std::min<std::size_t>(rows, kVisibleRows)) * kRowHeight + 34);
}

QSize DefinitionChoice::messageSize(int textWidth) {
    // The cap takes hold above a text width of 470.
    return QSize(std::min(textWidth + 50, kMessageMaxWidth), kMessageHeight);
}

}  // namespace tolvan::ui
