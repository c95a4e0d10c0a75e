#include "TolvanUI/views/tool/ToolAlertDialog.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "TolvanUI/models/runtime/Wakeup.h"
#include "TolvanUI/views/design/text/PlainMessageText.h"

namespace tolvan::ui {

QCoro::Task<bool> ToolAlertDialog::ask(QWidget* parent, ToolAlert alert) {
    QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->setIcon(alert.warning ? QMessageBox::Warning : QMessageBox::Information);
    box->setText(QStringLiteral("Command Line Tool"));
    // The text carries paths and the output of commands.
    PlainMessageText::setInformative(*box, alert.text);
    box->setTextFormat(Qt::PlainText);
    QPushButton* chosen = nullptr;
    if (alert.button.isEmpty()) {
        box->addButton(QMessageBox::Ok);
    } else {
        QString title = alert.button;
        chosen = box->addButton(title.replace(u'&', QStringLiteral("&&")), QMessageBox::AcceptRole);
        box->addButton(QMessageBox::Cancel);
        box->setDefaultButton(chosen);
    }
    // The box deletes itself once closed, possibly before a queued resume
    // runs, so the answer is read inside `finished` while it surely lives.
    const auto answer = Wakeup<bool>::make();
    QMessageBox* raw = box.data();
    QObject::connect(raw, &QDialog::finished, raw, [answer, raw, chosen] {
        // Hidden while being destroyed, the box is no longer a message box.
        const auto* live = qobject_cast<const QMessageBox*>(static_cast<QObject*>(raw));
        answer->fire(live && chosen && live->clickedButton() == chosen);
    });
    QObject::connect(raw, &QObject::destroyed, [answer] { answer->fire(false); });
    box->open();
    co_return co_await *answer;
}

}  // namespace tolvan::ui
