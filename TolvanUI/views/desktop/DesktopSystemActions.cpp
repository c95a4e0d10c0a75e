#include "TolvanUI/views/desktop/DesktopSystemActions.h"

#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>

#include "TolvanUI/models/runtime/Wakeup.h"

namespace tolvan::ui {

void DesktopSystemActions::copyText(const QString& text) {
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

bool DesktopSystemActions::openUrl(const QUrl& url) {
    if (!isOpenableUrl(url)) return false;
    return QDesktopServices::openUrl(url);
}

bool DesktopSystemActions::openFile(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString DesktopSystemActions::terminalProgram() {
    const QString chosen = qEnvironmentVariable("TERMINAL").trimmed();
    return chosen.isEmpty() ? QStringLiteral("x-terminal-emulator") : chosen;
}

void DesktopSystemActions::openTerminal(const QString& folder) {
    QProcess::startDetached(terminalProgram(), {}, folder);
}

void DesktopSystemActions::revealInFileManager(const QString& path) {
    const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{uri} << QString();
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    if (answer.type() == QDBusMessage::ReplyMessage) return;
    // No file manager service: open the folder that holds the path.
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void DesktopSystemActions::notify(const QString& title, const QString& body) { notifications_.notify(title, body); }

void DesktopSystemActions::beep() { QApplication::beep(); }

QCoro::Task<std::optional<QString>> DesktopSystemActions::pickOpenFile(PickRequest request) {
    return pick(std::move(request), PickKind::Open);
}
QCoro::Task<std::optional<QString>> DesktopSystemActions::pickSaveFile(PickRequest request) {
    return pick(std::move(request), PickKind::Save);
}
QCoro::Task<std::optional<QString>> DesktopSystemActions::pickFolder(PickRequest request) {
    return pick(std::move(request), PickKind::Folder);
}

QCoro::Task<std::optional<QString>> DesktopSystemActions::pick(PickRequest request, PickKind kind) {
    // Without a folder of its own a chooser opens in the home folder, never
    // in the folder the program happened to be started from.
    auto* dialog =
        new QFileDialog(window_, request.title, request.startFolder.isEmpty() ? QDir::homePath() : request.startFolder);
    // The dialog deletes itself once closed, which may happen before a queued
    // resume runs (and drops any call queued to the dialog). So the choice is
    // read inside `finished`, while the dialog surely lives, and the wait is
    // on a wakeup that outlives it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog, not the desktop's stock chooser (GTK's through the
    // platform theme), which draws in the desktop's colours: this one takes
    // the program's palette and follows a change of look while it is open.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowModality(window_ ? Qt::WindowModal : Qt::ApplicationModal);
    if (!request.nameFilters.isEmpty()) dialog->setNameFilters(request.nameFilters);
    if (request.showHidden) dialog->setFilter(dialog->filter() | QDir::Hidden);
    switch (kind) {
        case PickKind::Open:
            dialog->setFileMode(QFileDialog::ExistingFile);
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            break;
        case PickKind::Save:
            dialog->setFileMode(QFileDialog::AnyFile);
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            if (!request.suggestedName.isEmpty()) dialog->selectFile(request.suggestedName);
            if (!request.confirmOverwrite) dialog->setOption(QFileDialog::DontConfirmOverwrite);
            break;
        case PickKind::Folder:
            dialog->setFileMode(QFileDialog::Directory);
            dialog->setOption(QFileDialog::ShowDirsOnly);
            break;
    }
    const auto chosen = Wakeup<std::optional<QString>>::make();
    QObject::connect(dialog, &QDialog::finished, dialog, [chosen, dialog](int result) {
        // A dialog being destroyed hides itself from the QDialog part, when
        // it is no longer a file dialog: nothing was chosen then.
        const auto* live = qobject_cast<const QFileDialog*>(static_cast<QObject*>(dialog));
        const QStringList files = live ? live->selectedFiles() : QStringList();
        if (result == QDialog::Accepted && !files.isEmpty()) chosen->fire(files.front());
        else chosen->fire(std::nullopt);
    });
    // Closed with its window, the dialog never finishes: that is a cancel.
    QObject::connect(dialog, &QObject::destroyed, [chosen] { chosen->fire(std::nullopt); });
    dialog->open();
    co_return co_await *chosen;
}

}  // namespace tolvan::ui
