/*
 * Escapes the text and wraps it in a paragraph whose style preserves line breaks.
 */
#include "TolvanUI/views/design/text/PlainToolTip.h"

namespace tolvan::ui {

QString plainToolTip(const QString& lines) {
    if (lines.isEmpty()) return {};
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(lines.toHtmlEscaped());
}

}  // namespace tolvan::ui
