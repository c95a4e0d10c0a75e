#pragma once
// The content of the index status popover: the activity line with its bar,
// and the language packs installed on the box. It follows the window's
// language state while it is open. GUI thread only.

#include <QPointer>
#include <QWidget>

namespace tolvan::ui {

class AppModel;
class StatusPopoverText;
class ThinProgress;

class IndexStatusDetails : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;

    explicit IndexStatusDetails(AppModel& model, QWidget* parent = nullptr);

    QString activityText() const;
    QString installedText() const;
    ThinProgress* progress() const { return progress_; }

private:
    void refresh();

    QPointer<AppModel> model_;
    QWidget* activity_ = nullptr;
    StatusPopoverText* activityText_ = nullptr;
    ThinProgress* progress_ = nullptr;
    StatusPopoverText* installed_ = nullptr;
};

}  // namespace tolvan::ui
