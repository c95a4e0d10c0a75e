/*
 * Turns the feed's JSON into releases and picks the one to offer, with no state kept between
 * calls. parseFeed drops entries that fail parseVersion or isUsablePage, so a list it returns
 * holds only versions that compareVersions can rank. newerRelease walks such a list once and keeps
 * the highest version that the user's channel allows.
 */
#include "TolvanUI/models/settings/UpdateCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tolvan::ui {

std::optional<std::vector<int>> UpdateCheck::parseVersion(const QString& text) {
    const QStringList parts = text.split(u'.');
    if (parts.size() > 4) return std::nullopt;
    std::vector<int> numbers;
    for (const QString& part : parts) {
        // split keeps empty parts, so "" and "1..2" are refused here. Nine digits at most, up to
        // 999999999, keep toInt within an int.
        if (part.isEmpty() || part.size() > 9) return std::nullopt;
        // Digits are tested one by one because toInt would also take a sign, as in "+1".
        for (const QChar c : part)
            if (c < u'0' || c > u'9') return std::nullopt;
        numbers.push_back(part.toInt());
    }
    return numbers;
}

std::optional<int> UpdateCheck::compareVersions(const QString& a, const QString& b) {
    const auto left = parseVersion(a);
    const auto right = parseVersion(b);
    if (!left || !right) return std::nullopt;
    const std::size_t n = std::max(left->size(), right->size());
    for (std::size_t i = 0; i < n; ++i) {
        // "1.2" against "1.2.1" compares 0 with 1 in the third place and gives -1.
        const int l = i < left->size() ? (*left)[i] : 0;
        const int r = i < right->size() ? (*right)[i] : 0;
        if (l != r) return l < r ? -1 : 1;
    }
    return 0;
}

bool UpdateCheck::isUsableFeed(const QUrl& feed) {
    if (!feed.isValid() || feed.host().isEmpty()) return false;
    if (feed.scheme() == u"https") return true;
    // Plain HTTP only where nobody can sit in between.
    const QString host = feed.host();
    return feed.scheme() == u"http" && (host == u"127.0.0.1" || host == u"::1" || host == u"localhost");
}

bool UpdateCheck::isUsablePage(const QUrl& page) {
    return page.isValid() && page.scheme() == u"https" && !page.host().isEmpty();
}

std::optional<std::vector<UpdateRelease>> UpdateCheck::parseFeed(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonValue list = document.object().value(u"releases");
    // An empty array is still a feed and gives an empty list; a missing or different value is not.
    if (!list.isArray()) return std::nullopt;
    std::vector<UpdateRelease> releases;
    for (const QJsonValue& item : list.toArray()) {
        // An item that is not an object becomes an empty one, whose version "" is then refused.
        const QJsonObject entry = item.toObject();
        const QString version = entry.value(u"version").toString();
        const QUrl page(entry.value(u"page").toString(), QUrl::StrictMode);
        // A page elsewhere than on the web could make this computer run something.
        if (!parseVersion(version) || !isUsablePage(page)) continue;
        releases.push_back({version, entry.value(u"channel").toString(), page});
    }
    return releases;
}

std::optional<UpdateRelease> UpdateCheck::newerRelease(const std::vector<UpdateRelease>& releases,
                                                       const QString& current, bool beta) {
    std::optional<UpdateRelease> best;
    for (const UpdateRelease& release : releases) {
        if (release.channel == u"beta" && !beta) continue;
        // When `current` is not a version the comparison counts as 0, so nothing is offered.
        if (compareVersions(release.version, current).value_or(0) <= 0) continue;
        // Only a strictly higher version replaces the best, so of "1.2" and "1.2.0" the first
        // listed stays.
        if (!best || compareVersions(release.version, best->version).value_or(0) > 0) best = release;
    }
    return best;
}

}  // namespace tolvan::ui
