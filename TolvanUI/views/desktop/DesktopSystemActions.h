#pragma once
// SystemActions on the Linux desktop: links and mail through the desktop's
// handlers (web and mail addresses only), the clipboard, a terminal
// ($TERMINAL, else x-terminal-emulator), the file manager over its D-Bus
// interface (else the folder opens), notifications over the freedesktop
// service once it has answered that it takes them, and file pickers. GUI
// thread only.

#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/views/desktop/DesktopNotifications.h"

class QWidget;

namespace tolvan::ui {

class DesktopSystemActions final : public SystemActions {
public:
    // Pickers open as sheets of `window` when given.
    explicit DesktopSystemActions(QWidget* window = nullptr,
                                  DesktopNotifications notifications = DesktopNotifications())
        : window_(window), notifications_(std::move(notifications)) {}

    void copyText(const QString& text) override;
    bool openUrl(const QUrl& url) override;
    bool openFile(const QString& path) override;
    void openTerminal(const QString& folder) override;
    void revealInFileManager(const QString& path) override;
    void notify(const QString& title, const QString& body) override;
    void beep() override;
    QCoro::Task<std::optional<QString>> pickOpenFile(PickRequest request) override;
    QCoro::Task<std::optional<QString>> pickSaveFile(PickRequest request) override;
    QCoro::Task<std::optional<QString>> pickFolder(PickRequest request) override;

    // The terminal program: $TERMINAL when set, else x-terminal-emulator.
    static QString terminalProgram();

private:
    enum class PickKind { Open, Save, Folder };
    QCoro::Task<std::optional<QString>> pick(PickRequest request, PickKind kind);

    QWidget* window_;
    DesktopNotifications notifications_;
};

}  // namespace tolvan::ui
