#pragma once
// A text document's text as the user typed it: paragraphs joined by "\n",
// no-break spaces and every other character kept (toPlainText would turn
// no-break spaces into spaces). GUI thread only.

#include <QString>

class QTextDocument;

namespace tolvan::ui {

QString documentText(const QTextDocument& document);

}  // namespace tolvan::ui
