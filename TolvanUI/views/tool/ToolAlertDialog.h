#pragma once
// Shows one alert of the command-line tool's menu flow as a window-modal
// message box and answers whether its button was chosen. GUI thread only.

#include <QCoroTask>

#include "TolvanUI/models/tool/CommandLineTool.h"

class QWidget;

namespace tolvan::ui {

class ToolAlertDialog {
public:
    static QCoro::Task<bool> ask(QWidget* parent, ToolAlert alert);
};

}  // namespace tolvan::ui
