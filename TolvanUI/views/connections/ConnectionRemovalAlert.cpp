/*
 * Builds the alert and hands it back with its Remove button; the caller opens it and, once it has
 * finished, compares the clicked button with that pointer.
 */
#include "TolvanUI/views/connections/ConnectionRemovalAlert.h"

#include <QMessageBox>
#include <QPushButton>

#include "TolvanUI/views/design/text/PlainMessageText.h"

namespace tolvan::ui {

ConnectionRemovalAlert::Made ConnectionRemovalAlert::make(QWidget* parent, const QString& title, const QString& note) {
    auto* alert = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
    alert->setObjectName(QStringLiteral("removeConnectionAlert"));
    alert->setTextFormat(Qt::PlainText);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Connection and project names come from the box.
    if (!note.isEmpty()) PlainMessageText::setInformative(*alert, note);
    QPushButton* remove = alert->addButton(QStringLiteral("Remove"), QMessageBox::DestructiveRole);
    QPushButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Return therefore cancels, and with the escape button set below so do Escape and closing the
    // window: removing takes a deliberate choice of the other button.
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    return {alert, remove};
}

}  // namespace tolvan::ui
