#pragma once
// The Settings window's Agents pane: the command-line tool's link with its
// install and removal, and the texts that wire Claude Code and Codex to
// tolvand, each with a Copy button. Reads the link again each time it is
// shown. GUI thread only.

#include "TolvanUI/views/settings/SettingsForm.h"

class QLabel;
class QPushButton;

namespace tolvan::ui {

class ToolLink;
class SystemActions;
struct AgentCopyRow;

class AgentSettingsPane : public SettingsForm {
    Q_OBJECT
public:
    AgentSettingsPane(ToolLink& tool, SystemActions& system, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    QWidget* copyRow(const AgentCopyRow& row);

    ToolLink& tool_;
    SystemActions& system_;
    QLabel* linkText_ = nullptr;
    QPushButton* linkButton_ = nullptr;
    Section* toolSection_ = nullptr;
};

}  // namespace tolvan::ui
