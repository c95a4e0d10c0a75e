#pragma once
// A tool tip of plain lines that come from the box or from devices (branch
// names, agents' texts). Qt guesses a tool tip's format, so what looks like
// markup would be drawn as markup; given as escaped rich text with its line
// breaks kept, it reads exactly as written. Empty stays empty. Any thread.

#include <QString>

namespace tolvan::ui {

QString plainToolTip(const QString& lines);

}  // namespace tolvan::ui
