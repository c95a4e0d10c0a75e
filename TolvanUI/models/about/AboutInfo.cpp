/*
 * Builds the About window's texts and the feedback mail from build-time values and a few small
 * system files. The functions that read files only fetch bytes and hand them to systemName or
 * hardwareModel, so the parsing works on whatever bytes it is given. Unknown values stay empty in
 * the struct and turn into "?" only when a text is formatted.
 */
#include "TolvanUI/models/about/AboutInfo.h"

#include <QFile>
#include <QList>
#include <QStringList>

#include "TolvanBuildNumber.h"
#include "TolvanCore/base/TolvanProtocol.h"
#include "TolvanUI/models/runtime/SystemActions.h"

namespace tolvan::ui {
namespace {

QString orUnknown(const QString& text) { return text.isEmpty() ? QStringLiteral("?") : text; }

// One os-release value: shell-style, optionally in double or single quotes;
// inside double quotes a backslash escapes the next character.
QString unquoteValue(QByteArrayView raw) {
    const QString text = QString::fromUtf8(raw).trimmed();
    // The size check keeps a lone quote character from counting as both the opening and the
    // closing one; such a value comes back as it stands.
    if (text.size() >= 2 && text.front() == u'\'' && text.back() == u'\'') return text.mid(1, text.size() - 2);
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"') {
        QString out;
        const QString inner = text.mid(1, text.size() - 2);
        for (qsizetype i = 0; i < inner.size(); ++i) {
            // Steps onto the escaped character so that it alone is kept: a\"b becomes a"b. A
            // backslash at the very end has nothing to escape and stays.
            if (inner[i] == u'\\' && i + 1 < inner.size()) ++i;
            out += inner[i];
        }
        return out;
    }
    return text;
}

// Empty stands for both an empty file and one that can't be opened; anything past 64 KiB is cut
// off.
QByteArray readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(64 * 1024);
}

}  // namespace

AboutInfo AboutInfo::current() {
    AboutInfo info;
    const std::string& version = TolvanProtocol::appVersion();
    // A "dev" version leaves the field empty, so versionText starts with "Version ?".
    if (version != "dev") info.version = QString::fromStdString(version);
    info.build = QStringLiteral(TOLVAN_BUILD_NUMBER);
    info.copyright = QStringLiteral("Copyright © Tolvanbox contributors");
    return info;
}

QString AboutInfo::versionText() const {
    // Both values go into one arg call, so a "%2" inside the version would not be taken for a
    // placeholder.
    return QStringLiteral("Version %1 (%2)").arg(orUnknown(version), orUnknown(build));
}

QString AboutInfo::feedbackSubject() const {
    return QStringLiteral("Tolvanbox %1 (%2) feedback").arg(orUnknown(version), orUnknown(build));
}

QString AboutInfo::feedbackBody(const QString& system, const QString& model) const {
    const QStringList lines{
        QString(),
        QString(),
        QString(),
        QString(),
        QStringLiteral("----"),
        QStringLiteral("Tolvanbox %1 (%2)").arg(orUnknown(version), orUnknown(build)),
        QStringLiteral("System %1").arg(system),
        QStringLiteral("Model %1").arg(model),
        QStringLiteral("After a crash, the most useful thing to attach is its report: coredumpctl info Tolvanbox"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

QUrl AboutInfo::feedbackMail(const QString& system, const QString& model) const {
    return SystemActions::mailUrl(QString::fromLatin1(kFeedbackAddress), feedbackSubject(),
                                  feedbackBody(system, model));
}

QUrl AboutInfo::webPage() const { return QUrl(QStringLiteral("https://%1").arg(QLatin1String(kWebHost))); }

QString AboutInfo::systemName(const QByteArray& osRelease) {
    QString pretty, name, versionId;
    for (const QByteArray& line : osRelease.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#')) continue;
        const qsizetype eq = trimmed.indexOf('=');
        // Skips lines without "=" or with nothing before it. Only the first "=" splits, so a value
        // may contain more of them.
        if (eq <= 0) continue;
        const QByteArrayView key = QByteArrayView(trimmed).first(eq);
        const QString value = unquoteValue(QByteArrayView(trimmed).sliced(eq + 1));
        if (key == "PRETTY_NAME") pretty = value;
        else if (key == "NAME") name = value;
        else if (key == "VERSION_ID") versionId = value;
    }
    if (!pretty.isEmpty()) return pretty;
    // Trimming drops the blank the join leaves when one part is missing; with both missing nothing
    // remains and the result is "?".
    const QString joined = QStringList{name, versionId}.join(u' ').trimmed();
    return orUnknown(joined);
}

QString AboutInfo::hardwareModel(const QByteArray& productName) {
    if (productName.isEmpty()) return QStringLiteral("?");
    const qsizetype nul = productName.indexOf('\0');
    QByteArray text = nul >= 0 ? productName.left(nul) : productName;
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    return QString::fromUtf8(text);
}

QString AboutInfo::currentSystemName() {
    QByteArray text = readSmallFile(QStringLiteral("/etc/os-release"));
    // An empty first file falls through to the second one too, just like an unreadable one.
    if (text.isEmpty()) text = readSmallFile(QStringLiteral("/usr/lib/os-release"));
    return systemName(text);
}

QString AboutInfo::currentHardwareModel() {
    return hardwareModel(readSmallFile(QStringLiteral("/sys/class/dmi/id/product_name")));
}

}  // namespace tolvan::ui
