#pragma once
// Asks the window's add-folder question when it belongs to this alert's
// origin: add the whole enclosing repository, only the picked folder, or
// nothing. The dialog is window-modal and opened without a nested loop; a
// newer question closes it without acting. GUI thread only.

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include "TolvanUI/models/scope/FolderAdds.h"

class QWidget;

namespace tolvan::ui {

class AddFolderQuestionAlert : public QObject {
public:
    AddFolderQuestionAlert(FolderAdds& adding, AddOrigin origin, QWidget* window);

    QMessageBox* dialog() const { return dialog_; }

private:
    void present();

    FolderAdds& adding_;
    AddOrigin origin_;
    QPointer<QWidget> window_;
    QPointer<QMessageBox> dialog_;
};

}  // namespace tolvan::ui
