#pragma once
// The update check's decisions, apart from the fetch: reading the feed,
// comparing dotted versions and picking the release to offer. The program
// never installs code; it only points at the release's web page.
// Pure functions; any thread.
//
// The feed is JSON: {"releases": [{"version": "1.4.0", "channel": "release",
// "page": "https://..."}, ...]}. Channel "beta" is offered only to users who
// asked for beta builds; any other channel counts as a release.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace tolvan::ui {

struct UpdateRelease {
    QString version;
    QString channel;
    QUrl page;
    bool operator==(const UpdateRelease&) const = default;
};

class UpdateCheck {
public:
    // The preference that holds the feed's address; empty or absent: updates off.
    static constexpr const char* kFeedKey = "updates.feed";
    static constexpr const char* kBetaKey = "updates.beta";
    static constexpr const char* kAutomaticKey = "updates.checkAutomatically";
    static constexpr const char* kLastCheckKey = "updates.lastCheck";

    // "1.10.2" -> {1, 10, 2}; none unless one to four dot-separated decimal numbers.
    static std::optional<std::vector<int>> parseVersion(const QString& text);
    // <0, 0 or >0; missing trailing parts count as 0 ("1.2" == "1.2.0").
    // None when either is not a version.
    static std::optional<int> compareVersions(const QString& a, const QString& b);

    // The releases the feed lists; entries with a bad version, or a page
    // that is not https, are left out. None when the text is not a feed.
    static std::optional<std::vector<UpdateRelease>> parseFeed(const QByteArray& json);

    // The newest release above `current` that the user may be offered.
    static std::optional<UpdateRelease> newerRelease(const std::vector<UpdateRelease>& releases, const QString& current,
                                                     bool beta);

    // A feed is fetched over https, or over http from this computer itself.
    static bool isUsableFeed(const QUrl& feed);
    // A release page opens only as an https address.
    static bool isUsablePage(const QUrl& page);
};

}  // namespace tolvan::ui
