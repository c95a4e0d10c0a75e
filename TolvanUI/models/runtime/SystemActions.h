#pragma once
// What models ask of the desktop around them: the clipboard, links, a
// terminal, the file manager, notifications, a beep, file pickers and mail.
// The views implement it over Qt and D-Bus; tests record the calls.
// GUI thread only.

#include <optional>

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tolvan::ui {

// A file or folder picker's question.
struct PickRequest {
    QString title;
    QString startFolder;
    QString suggestedName;    // save pickers
    QStringList nameFilters;  // "SQLite files (*.sqlite *.db)"
    bool showHidden = false;  // ".env" files are hidden ones
    // Save pickers ask before an existing file is chosen; off where the
    // caller asks itself.
    bool confirmOverwrite = true;
    bool operator==(const PickRequest&) const = default;
};

class SystemActions {
public:
    virtual ~SystemActions() = default;

    // Only web and mail addresses open; anything else is refused here, so a
    // box cannot make this computer run a program through a link.
    static bool isOpenableUrl(const QUrl& url);
    // A mailto: address; "+" is written %2B, since mail programs read a bare
    // "+" in a query as a space.
    static QUrl mailUrl(const QString& to, const QString& subject, const QString& body);

    virtual void copyText(const QString& text) = 0;
    // Returns false (and opens nothing) for an address isOpenableUrl refuses.
    virtual bool openUrl(const QUrl& url) = 0;
    // Opens a local file in the program the desktop associates with its
    // type; false (and nothing opens) when no regular file is at `path`.
    virtual bool openFile(const QString& path) = 0;
    virtual void openTerminal(const QString& folder) = 0;
    virtual void revealInFileManager(const QString& path) = 0;
    virtual void notify(const QString& title, const QString& body) = 0;
    virtual void beep() = 0;
    // None when the user cancels.
    virtual QCoro::Task<std::optional<QString>> pickOpenFile(PickRequest request) = 0;
    virtual QCoro::Task<std::optional<QString>> pickSaveFile(PickRequest request) = 0;
    virtual QCoro::Task<std::optional<QString>> pickFolder(PickRequest request) = 0;
    // Opens the user's mail program with a new message.
    bool composeMail(const QString& to, const QString& subject, const QString& body) {
        return openUrl(mailUrl(to, subject, body));
    }
};

}  // namespace tolvan::ui
