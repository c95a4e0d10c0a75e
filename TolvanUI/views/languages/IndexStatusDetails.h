#pragma once
// The content of the index status popover: the activity line with its bar,
// one index summary with "Rebuild" per root the box reported on, the
// language packs installed on the box, and the way to the language support
// sheet. It follows the window's language state while it is open. GUI
// thread only.

#include <vector>

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/scope/ShellAreas.h"

class QAbstractButton;

namespace tolvan::ui {

class LanguageState;
class LanguageControls;
class RootIndexSummary;
class StatusPopoverText;
class ThinProgress;

class IndexStatusDetails : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;

    // Without language support the popover shows only the line and the
    // installed packs.
    explicit IndexStatusDetails(const ShellAreas& areas, LanguageControls* languages = nullptr,
                                QWidget* parent = nullptr);

    QString activityText() const;
    QString installedText() const;
    ThinProgress* progress() const { return progress_; }
    const std::vector<RootIndexSummary*>& summaries() const { return summaries_; }
    QAbstractButton* languageSupportButton() const { return supportButton_; }

private:
    void refresh();
    void refreshRows();

    QPointer<LanguageState> files_;  // gone with the window
    QPointer<LanguageControls> windowLanguages_;
    QWidget* activity_ = nullptr;
    StatusPopoverText* activityText_ = nullptr;
    ThinProgress* progress_ = nullptr;
    StatusPopoverText* installed_ = nullptr;
    QPointer<LanguageControls> languages_;
    QWidget* rows_ = nullptr;
    std::vector<RootIndexSummary*> summaries_;
    QWidget* divider_ = nullptr;
    QAbstractButton* supportButton_ = nullptr;
};

}  // namespace tolvan::ui
