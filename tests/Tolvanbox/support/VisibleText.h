#pragma once

// What a person reads in a part of the window, for the end-to-end tests
// that compare it with what git or the box says.

#include <string>

#include <QLabel>
#include <QWidget>

namespace tolvan::testing {

// The texts of the visible labels inside `widget` that say something, in
// order, joined by blanks.
inline std::string visibleLabelsText(const QWidget* widget) {
    std::string out;
    for (const QLabel* label : widget->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            out += (out.empty() ? "" : " ") + label->text().toStdString();
    return out;
}

}  // namespace tolvan::testing
