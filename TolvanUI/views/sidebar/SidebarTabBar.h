#pragma once
// The sidebar's tab bar: one segment per offered tab, sharing the bar's
// width, each with its count, tool tip and colour; picking one chooses it
// in the window model. Rebuilt whenever what it shows changes. GUI thread
// only.

#include <vector>

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/scope/SidebarAreas.h"
#include "TolvanUI/models/sidebar/SidebarTabs.h"

namespace tolvan::ui {

class PartSwitcher;

class SidebarTabBar : public QWidget {
    Q_OBJECT
public:
    explicit SidebarTabBar(const SidebarAreas& areas, QWidget* parent = nullptr);

    PartSwitcher* switcher() const { return switcher_; }
    const std::vector<SidebarTabs::Option>& options() const { return options_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild(bool force);

    const SidebarTabs::Areas tabs_;
    QPointer<WindowChoices> preferences_;  // gone with the window
    std::vector<SidebarTabs::Option> options_;
    PartSwitcher* switcher_ = nullptr;
};

}  // namespace tolvan::ui
