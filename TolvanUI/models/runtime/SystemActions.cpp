/*
 * Judges by scheme which links may open, and builds mailto links out of plain text.
 */
#include "TolvanUI/models/runtime/SystemActions.h"

#include <QUrlQuery>

namespace tolvan::ui {

bool SystemActions::isOpenableUrl(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    // A web address also needs a host, so "https:page" is refused.
    if (scheme == u"http" || scheme == u"https") return !url.host().isEmpty();
    return scheme == u"mailto";
}

QUrl SystemActions::mailUrl(const QString& to, const QString& subject, const QString& body) {
    const auto encode = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    // Encoding turns "@" into %40, which is put back here; in subject and body, "&" stays %26 and
    // cannot start another field.
    QString text = QStringLiteral("mailto:") + encode(to).replace(QStringLiteral("%40"), QStringLiteral("@"));
    QStringList query;
    if (!subject.isEmpty()) query << QStringLiteral("subject=") + encode(subject);
    if (!body.isEmpty()) query << QStringLiteral("body=") + encode(body);
    if (!query.isEmpty()) text += u'?' + query.join(u'&');
    return QUrl(text, QUrl::StrictMode);
}

}  // namespace tolvan::ui
