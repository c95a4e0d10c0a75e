/*
 * Converts the core's command word to a QString and capitalises its first letter for titles; an
 * empty word stays empty.
 */
#include "TolvanUI/models/runtime/GitOperationText.h"

namespace tolvan::ui {

QString GitOperationText::word(GitOperation operation) {
    return QString::fromLatin1(commandWord(operation).data(), static_cast<qsizetype>(commandWord(operation).size()));
}

QString GitOperationText::title(GitOperation operation) {
    QString text = word(operation);
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

}  // namespace tolvan::ui
