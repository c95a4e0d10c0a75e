/*
 * Decides from addresses and names alone what the preview may load and where a navigation leads.
 * baseUrl() and pageUrl() build addresses in the program's own scheme, and resourcePath() turns
 * such an address back into a path below the root. Requests and navigations without a click share
 * one scheme test, so both keep to the same set.
 */
#include "TolvanUI/models/readers/HTMLPreviewRules.h"

#include <QMimeDatabase>
#include <QStringList>

namespace tolvan::ui {
namespace {

bool previewIsOwnScheme(const QUrl& url) {
    return url.scheme().compare(QLatin1String(HTMLPreviewRules::kScheme), Qt::CaseInsensitive) == 0;
}

bool previewStaysInside(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String(HTMLPreviewRules::kScheme) || scheme == QLatin1String("data") ||
           scheme == QLatin1String("about");
}

}  // namespace

QUrl HTMLPreviewRules::baseUrl(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : path.left(slash);
    QUrl url;
    url.setScheme(QLatin1String(kScheme));
    url.setHost(QLatin1String(kHost));
    // Without the closing slash, "b.css" named by docs/a.html would resolve against the root
    // instead of docs.
    url.setPath(folder.isEmpty() ? QStringLiteral("/") : u'/' + folder + u'/');
    return url;
}

QUrl HTMLPreviewRules::pageUrl(const QString& path) {
    QUrl url = baseUrl(path);
    url.setPath(u'/' + path);
    return url;
}

bool HTMLPreviewRules::allowsRequest(const QUrl& url) { return previewStaysInside(url); }

std::optional<QString> HTMLPreviewRules::resourcePath(const QUrl& url) {
    if (!previewIsOwnScheme(url)) return std::nullopt;
    // Decoded before the split, so "%2e%2e" is resolved like "..".
    const QString decoded = url.path(QUrl::FullyDecoded);
    if (decoded.contains(QChar(u'\0'))) return std::nullopt;
    QStringList kept;
    for (const QString& segment : decoded.split(u'/')) {
        if (segment.isEmpty() || segment == QLatin1String(".")) continue;
        if (segment == QLatin1String("..")) {
            // "docs/../a.css" gives "a.css"; "docs/../../a.css" has nothing left to remove and
            // gives none.
            if (kept.isEmpty()) return std::nullopt;
            kept.removeLast();
            continue;
        }
        kept.append(segment);
    }
    return kept.join(u'/');
}

HTMLPreviewRules::Decision HTMLPreviewRules::navigation(const QUrl& url, bool linkClick, const QUrl& page) {
    if (!linkClick) return {previewStaysInside(url) ? Navigation::Allow : Navigation::Cancel, {}};
    if (!previewIsOwnScheme(url)) {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
            return {Navigation::OpenExternal, url};
        return {Navigation::Cancel, {}};
    }
    // A fragment of another file falls through to OpenFile, which carries only the path, without
    // query or fragment.
    if (url.hasFragment() && url.path() == page.path()) return {Navigation::Allow, {}};
    QUrl file;
    file.setPath(url.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    if (!file.isValid() || file.isEmpty()) return {Navigation::Cancel, {}};
    return {Navigation::OpenFile, file};
}

QString HTMLPreviewRules::mimeType(const QString& path) {
    static const QMimeDatabase database;
    // MatchExtension judges by the name alone and does not open the file.
    const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) return QString::fromLatin1(kFallbackType);
    return type.name();
}

}  // namespace tolvan::ui
