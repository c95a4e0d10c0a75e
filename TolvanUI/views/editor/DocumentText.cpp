/*
 * Reads the raw document text and turns Qt's paragraph separators, U+2029, into line feeds.
 */
#include "TolvanUI/views/editor/DocumentText.h"

#include <QTextDocument>

namespace tolvan::ui {

QString documentText(const QTextDocument& document) {
    QString raw = document.toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return raw;
}

}  // namespace tolvan::ui
