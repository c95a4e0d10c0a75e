#pragma once
// Shows what an update check found, whenever the updater has a notice: a
// newer release comes with "Open Page", which opens its https page in the
// browser. Closing the dialog clears the notice; a new notice replaces an
// open dialog. GUI thread only.

#include <functional>

#include <QMessageBox>
#include <QObject>
#include <QPointer>

namespace tolvan::ui {

class SystemActions;
class Updater;

class UpdateNoticeDialog : public QObject {
    Q_OBJECT
public:
    // `parent` gives a window to open the dialog over; none: it stands alone.
    using ParentWindow = std::function<QWidget*()>;

    UpdateNoticeDialog(Updater& updater, SystemActions& system, ParentWindow parent, QObject* owner = nullptr);
    ~UpdateNoticeDialog() override;

    QMessageBox* dialog() const { return dialog_; }

private:
    void present();

    Updater& updater_;
    SystemActions& system_;
    ParentWindow parent_;
    QPointer<QMessageBox> dialog_;
};

}  // namespace tolvan::ui
