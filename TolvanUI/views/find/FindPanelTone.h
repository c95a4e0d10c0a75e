#pragma once
// The find panel's own colours, each with a light and a dark value, read at
// paint time. GUI thread only.

#include <QColor>

class QWidget;

namespace tolvan::ui {

class FindPanelTone {
public:
    enum Role { Field, Primary, Secondary, Selected, Hovered, ToggleOn, Match, FileIcon };
    static QColor color(Role role, bool dark);
    static bool isDark(const QWidget* widget);
};

}  // namespace tolvan::ui
