#include "TolvanUI/views/tool/ToolAlertDialog.h"

#include <QCoroSignal>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace tolvan::ui {

QCoro::Task<bool> ToolAlertDialog::ask(QWidget* parent, ToolAlert alert) {
    QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->setIcon(alert.warning ? QMessageBox::Warning : QMessageBox::Information);
    box->setText(QStringLiteral("Command Line Tool"));
    box->setInformativeText(alert.text);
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
    QPointer<QPushButton> accept(chosen);
    QMessageBox* raw = box.data();
    box->open();
    co_await qCoro(raw, &QDialog::finished);
    co_return accept && box && box->clickedButton() == accept.data();
}

}  // namespace tolvan::ui
