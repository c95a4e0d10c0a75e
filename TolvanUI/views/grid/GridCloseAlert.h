#pragma once
// The question before a window closes or the program quits with staged grid
// edits: a window-modal alert with Save, Discard (destructive) and Cancel
// (Escape). Opened with open(), never exec(). GUI thread only.

#include <QCoroTask>
#include <QPointer>

#include "TolvanUI/models/grid/GridCloseGuard.h"

class QWidget;

namespace tolvan::ui {

class GridCloseAlert {
public:
    // Answers Cancel when the alert is dismissed or its parent goes away.
    static QCoro::Task<GridCloseGuard::Answer> ask(QPointer<QWidget> parent, GridCloseGuard::Question question);
    // An asker that shows the alert over whatever `parent` gives at the time.
    static GridCloseGuard::Asker asker(std::function<QWidget*()> parent);
};

}  // namespace tolvan::ui
