/*
 * Builds a message box from an alert record, opens it without blocking and reports the answer
 * through a callback. Each button carries its id as a dynamic property, which ties the pressed
 * button back to the record and also serves the lookup by id. The answer starts as Cancel, a click
 * overwrites it, and the finished signal delivers it.
 */
#include "TolvanUI/views/git/GitAlertBox.h"

#include <memory>

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "TolvanUI/models/git/questions/GitAlert.h"
#include "TolvanUI/views/design/text/PlainMessageText.h"

namespace tolvan::ui {
namespace {

constexpr const char* kGitAlertBoxId = "gitAlertId";

// Escapes each run before adding markup; the other order would escape the line breaks too. A run
// "a<b", newline, "c" becomes "a&lt;b<br>c".
QString gitAlertBoxRich(const GitAlert& alert) {
    QString html;
    for (const GitAlert::Run& run : alert.message) {
        QString text = run.text.toHtmlEscaped();
        text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        if (run.monospace)
            html += QStringLiteral("<span style=\"font-family: monospace; white-space: pre;\">") + text +
                    QStringLiteral("</span>");
        else html += text;
    }
    return html;
}

}  // namespace

// The returned box belongs to itself and is deleted on close, so a caller that keeps the pointer
// needs a guarded one.
QMessageBox* GitAlertBox::open(QWidget* parent, const GitAlert& alert, std::function<void(const QString& id)> chosen) {
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText);
    box->setText(alert.title);
    // This is the object name Qt gives its own text label; if it is not found, only the heavier
    // title font is lost.
    if (auto* title = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        QFont font = title->font();
        font.setWeight(QFont::DemiBold);
        title->setFont(font);
    }
    // One monospace run is enough to send the whole message down the rich text path.
    bool monospace = false;
    for (const GitAlert::Run& run : alert.message) monospace = monospace || run.monospace;
    if (!monospace) {
        PlainMessageText::setInformative(*box, alert.messageText());
    } else {
        // Every piece is escaped: only the monospace spans are markup.
        box->setInformativeText(gitAlertBoxRich(alert));
        // Runs after setInformativeText, because Qt creates that label only when the text is set.
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->objectName() != QLatin1String("qt_msgbox_informativelabel")) continue;
            label->setTextFormat(Qt::RichText);
            label->setOpenExternalLinks(false);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
    }
    QPushButton* cancel = nullptr;
    for (const GitAlert::Button& spec : alert.buttons) {
        QString text = spec.text;
        // A single ampersand in button text marks a shortcut key, so "Apply & drop" has to be
        // passed as "Apply && drop" to read correctly.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Roles other than Destructive and Cancel become accept buttons.
        const QMessageBox::ButtonRole role = spec.role == GitAlert::Role::Destructive ? QMessageBox::DestructiveRole
                                             : spec.role == GitAlert::Role::Cancel    ? QMessageBox::RejectRole
                                                                                      : QMessageBox::AcceptRole;
        QPushButton* button = box->addButton(text, role);
        button->setProperty(kGitAlertBoxId, spec.id);
        if (spec.role == GitAlert::Role::Cancel) cancel = button;
    }
    if (cancel) {
        box->setEscapeButton(cancel);
        // Without cancelIsDefault no default is chosen here, which leaves the choice to Qt.
        if (alert.cancelIsDefault) box->setDefaultButton(cancel);
    }
    // Wide enough that a sentence or a config line reads on a few lines.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(380, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    // The id of the pressed button, read once the box is done: a close of
    // the window or Escape without a Cancel button counts as Cancel.
    auto pressed = std::make_shared<QString>(QString::fromLatin1(GitAlert::kCancel));
    // Qt emits buttonClicked before finished, so the id is stored by the time it is read. The
    // string is shared because both lambdas outlive this call.
    QObject::connect(box, &QMessageBox::buttonClicked, box, [pressed](QAbstractButton* button) {
        const QString id = button->property(kGitAlertBoxId).toString();
        if (!id.isEmpty()) *pressed = id;
    });
    QObject::connect(box, &QDialog::finished, box, [pressed, chosen = std::move(chosen)] {
        if (chosen) chosen(*pressed);
    });
    box->open();
    return box;
}

// Gives null for a null box or an id that no button carries.
QAbstractButton* GitAlertBox::button(QMessageBox* box, const QString& id) {
    if (!box) return nullptr;
    for (QAbstractButton* button : box->buttons())
        if (button->property(kGitAlertBoxId).toString() == id) return button;
    return nullptr;
}

}  // namespace tolvan::ui
