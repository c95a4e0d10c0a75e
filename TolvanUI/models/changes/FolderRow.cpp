/*
 * Derives the chevron and the two signed sums from the row's fields at each call, so nothing needs
 * refreshing after a fold.
 */
#include "TolvanUI/models/changes/FolderRow.h"

namespace tolvan::ui {

QString FolderRow::chevronSymbol() const {
    return collapsed ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down");
}

QString FolderRow::addedText() const { return QStringLiteral("+") + QString::number(additions); }

QString FolderRow::removedText() const { return QChar(0x2212) + QString::number(deletions); }

}  // namespace tolvan::ui
