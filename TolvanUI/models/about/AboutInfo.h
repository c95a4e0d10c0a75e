#pragma once
// What the About window shows and what the feedback mail carries: the
// program's version and build, this computer's system and model, read
// through small parsers of the files Linux keeps them in. "?" stands for
// anything missing. Pure functions; any thread.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace tolvan::ui {

struct AboutInfo {
    static constexpr const char* kWebHost = "tolvanbox.dev";
    static constexpr const char* kFeedbackAddress = "feedback@tolvanbox.dev";

    QString version;  // empty: unknown
    QString build;
    QString copyright;  // empty: the line is left out

    // The running program's own values.
    static AboutInfo current();

    // "Version 1.2 (345)"
    QString versionText() const;
    // "Tolvanbox 1.2 (345) feedback"
    QString feedbackSubject() const;
    // Four empty lines for the message, then the facts, CRLF between lines.
    QString feedbackBody(const QString& system, const QString& model) const;
    QUrl feedbackMail(const QString& system, const QString& model) const;
    QUrl webPage() const;

    // /etc/os-release: PRETTY_NAME, else NAME and VERSION_ID, unquoted; "?" without.
    static QString systemName(const QByteArray& osRelease);
    // /sys/class/dmi/id/product_name: the text before the first NUL, without
    // its line end; "?" when the file was empty or unreadable (null).
    static QString hardwareModel(const QByteArray& productName);
    // Reads both files of this computer.
    static QString currentSystemName();
    static QString currentHardwareModel();
};

}  // namespace tolvan::ui
