#pragma once
// The offline rules of the HTML preview: the page's base address in the
// program's own "tvfile" scheme, which requests may load at all, which file
// of the root a resource request reads, what each navigation does, and the
// type a served file is given. Pure; any thread.

#include <optional>

#include <QString>
#include <QUrl>

namespace tolvan::ui {

class HTMLPreviewRules {
public:
    static constexpr const char* kScheme = "tvfile";
    static constexpr const char* kHost = "root";
    static constexpr const char* kFallbackType = "application/octet-stream";

    enum class Navigation {
        Allow,         // the engine goes on
        Cancel,        // nothing happens
        OpenExternal,  // handed to the system (web and mail links)
        OpenFile,      // the file of the root opens in a file card
    };
    struct Decision {
        Navigation action = Navigation::Cancel;
        QUrl url;  // OpenExternal: the link; OpenFile: the root-relative path alone
        bool operator==(const Decision&) const = default;
    };

    // tvfile://root/ followed by the file's folder and "/", so docs/a.html
    // gives tvfile://root/docs/ and a file at the top gives tvfile://root/.
    static QUrl baseUrl(const QString& path);
    // The page's own address, tvfile://root/ followed by its path: the
    // preview serves the card's text there, so relative addresses resolve
    // against the file's folder.
    static QUrl pageUrl(const QString& path);
    // Only the page's own scheme, inline data and about: pages load; every
    // other scheme (the network, local files, anything else) is blocked.
    static bool allowsRequest(const QUrl& url);
    // The root-relative file a tvfile request reads: the decoded path with
    // its leading "/" removed and its "." and ".." segments resolved. None
    // for a path that climbs above the root or holds NUL.
    static std::optional<QString> resourcePath(const QUrl& url);
    // What a navigation to `url` does. A link click leaves the page: a
    // web or mail link goes to the system, a link to another file of the
    // root opens it in a file card, a fragment of this page (at `page`)
    // scrolls, all else is ignored. Other navigations (the page's own load,
    // a reload, a form, history) stay only on tvfile, data and about.
    static Decision navigation(const QUrl& url, bool linkClick, const QUrl& page);
    // The type of a served file by its extension; kFallbackType when the
    // extension names none.
    static QString mimeType(const QString& path);
};

}  // namespace tolvan::ui
