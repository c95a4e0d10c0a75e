/*
 * Sorts a link by its scheme and turns a path into one relative to the root, by text alone without
 * a look at the disk.
 */
#include "TolvanUI/models/files/FileCardLink.h"

#include <vector>

#include <QStringList>
#include <QUrl>

namespace tolvan::ui {

FileCardLink FileCardLink::resolve(const QUrl& url, const std::string& cardPath) {
    if (!url.scheme().isEmpty()) {
        const QString scheme = url.scheme().toLower();
        const bool outside =
            scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
        return {outside ? Kind::System : Kind::Discarded, {}};
    }
    // Decoded before the split, so "%2e%2e" climbs just as ".." does.
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty()) return {Kind::Handled, {}};
    QString joined = path;
    if (!path.startsWith(QLatin1Char('/'))) {
        const QString card = QString::fromStdString(cardPath);
        const qsizetype slash = card.lastIndexOf(QLatin1Char('/'));
        // For the card docs/a/b.md, "../c.md" joins to "docs/a/../c.md" and ends as "docs/c.md".
        joined = (slash < 0 ? QString() : card.left(slash)) + QLatin1Char('/') + path;
    }
    QStringList kept;
    for (const QString& part : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            // Checked at each step, so a path that leaves the root and comes back is refused too.
            if (kept.isEmpty()) return {Kind::Discarded, {}};
            kept.removeLast();
            continue;
        }
        kept << part;
    }
    // Nothing left means the link names the root itself, which is no file.
    if (kept.isEmpty()) return {Kind::Discarded, {}};
    return {Kind::OpenFile, kept.join(QLatin1Char('/')).toStdString()};
}

}  // namespace tolvan::ui
