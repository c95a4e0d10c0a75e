#pragma once
// The Settings window's Updates pane: the version, the last check with Check
// Now, and the switches for daily checks and beta builds. The download
// switch stays off: Tolvanbox never installs a build itself. Without a feed
// address the pane says updates are off and names the setting. GUI thread only.

#include "TolvanUI/views/settings/SettingsForm.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace tolvan::ui {

class Updater;

class UpdateSettingsPane : public SettingsForm {
    Q_OBJECT
public:
    explicit UpdateSettingsPane(Updater& updater, QWidget* parent = nullptr);

private:
    void refresh();

    Updater& updater_;
    QWidget* lastCheckRow_ = nullptr;
    QLabel* lastCheckName_ = nullptr;
    QLabel* lastCheck_ = nullptr;
    QPushButton* checkNow_ = nullptr;
    QLabel* offName_ = nullptr;
    QLabel* off_ = nullptr;
    Section* updates_ = nullptr;
    QCheckBox* automatic_ = nullptr;
    QCheckBox* download_ = nullptr;
    QCheckBox* beta_ = nullptr;
};

}  // namespace tolvan::ui
