/*
 * Pins the address rules of the HTML preview: a file path becomes a tvfile URL, a requested URL
 * becomes a path inside the root or nothing, and a navigation becomes a decision. The three meet
 * in the tvfile scheme with the host root, so a change to how URLs are built must be matched in
 * how they are read back. The larger checks are tables run under a scoped trace that names the
 * failing row.
 */
#include "TolvanUI/models/readers/HTMLPreviewRules.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

using Nav = HTMLPreviewRules::Navigation;

// The base ends in a slash because relative links resolve against it: style.css beside
// docs/guide/index.html becomes docs/guide/style.css. A file at the top gives the bare root.
TEST(HTMLPreviewRules, BaseIsTheFilesFolder) {
    EXPECT_EQ(HTMLPreviewRules::baseUrl(QStringLiteral("docs/guide/index.html")).toString(),
              QStringLiteral("tvfile://root/docs/guide/"));
    EXPECT_EQ(HTMLPreviewRules::baseUrl(QStringLiteral("index.html")).toString(), QStringLiteral("tvfile://root/"));
}

TEST(HTMLPreviewRules, ResourcesReadOnlyFilesInsideTheRoot) {
    struct PathCase {
        const char* url;
        std::optional<QString> path;
    };
    // An empty optional means refused. Dot segments that stay inside collapse, so
    // docs/../style.css becomes style.css. Percent-encoded ones count too: ..%2F..%2Fetc/passwd
    // would climb above the root and yields nothing. An encoded NUL and a foreign scheme are
    // refused as well.
    const std::vector<PathCase> cases = {
        {"tvfile://root/img/logo.png", QStringLiteral("img/logo.png")},
        {"tvfile://root/docs/../style.css", QStringLiteral("style.css")},
        {"tvfile://root/a%20b/c.png", QStringLiteral("a b/c.png")},
        {"tvfile://root/docs/./x.css", QStringLiteral("docs/x.css")},
        {"tvfile://root/%2e%2e/secret", std::nullopt},
        {"tvfile://root/..%2F..%2Fetc/passwd", std::nullopt},
        {"tvfile://root/a/%2e%2e%2f%2e%2e%2fb", std::nullopt},
        {"tvfile://root/a%00.png", std::nullopt},
        {"https://example.com/a.png", std::nullopt},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.url);
        // Parsed the way the engine hands requests over: encoded, unresolved.
        const QUrl url(QString::fromUtf8(c.url), QUrl::StrictMode);
        EXPECT_EQ(HTMLPreviewRules::resourcePath(url), c.path);
    }
}

TEST(HTMLPreviewRules, OnlyOwnDataAndAboutRequestsLoad) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"tvfile://root/a.png", true},       {"data:image/png;base64,AA==", true}, {"about:blank", true},
        {"https://example.com/x.js", false}, {"http://127.0.0.1/", false},         {"wss://example.com/", false},
        {"ftp://example.com/", false},       {"file:///etc/passwd", false},        {"blob:tvfile://root/1", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& [url, allowed] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(HTMLPreviewRules::allowsRequest(QUrl(QString::fromUtf8(url))), allowed);
    }
}

TEST(HTMLPreviewRules, Navigations) {
    // The open page decides the fragment cases: docs/a.html#part matches it and scrolls, while
    // docs/#part has another path and opens as a file.
    const QUrl page = HTMLPreviewRules::pageUrl(QStringLiteral("docs/a.html"));
    EXPECT_EQ(page.toString(), QStringLiteral("tvfile://root/docs/a.html"));
    struct NavCase {
        const char* name;
        const char* url;
        // True for a followed link, false for loads, redirects and forms. The same web host is
        // cancelled without a link and opened externally with one.
        bool link;
        HTMLPreviewRules::Decision decision;
    };
    const std::vector<NavCase> cases = {
        {"the page's own load", "tvfile://root/docs/", false, {Nav::Allow, {}}},
        {"a data page", "data:text/html,hi", false, {Nav::Allow, {}}},
        {"a redirect or form to the web is refused", "https://example.com/", false, {Nav::Cancel, {}}},
        {"a local file is refused", "file:///etc/passwd", false, {Nav::Cancel, {}}},
        {"a file beside the page opens in a card",
         "tvfile://root/docs/b.html",
         true,
         {Nav::OpenFile, QUrl(QStringLiteral("/docs/b.html"))}},
        {"a file with a fragment opens without it",
         "tvfile://root/docs/b.html#part",
         true,
         {Nav::OpenFile, QUrl(QStringLiteral("/docs/b.html"))}},
        {"a fragment of this page scrolls", "tvfile://root/docs/a.html#part", true, {Nav::Allow, {}}},
        {"the folder with a fragment is another file",
         "tvfile://root/docs/#part",
         true,
         {Nav::OpenFile, QUrl(QStringLiteral("/docs/"))}},
        {"a web link goes to the system",
         "https://example.com/x",
         true,
         {Nav::OpenExternal, QUrl(QStringLiteral("https://example.com/x"))}},
        {"a mail link goes to the system",
         "mailto:me@example.com",
         true,
         {Nav::OpenExternal, QUrl(QStringLiteral("mailto:me@example.com"))}},
        {"an ftp link does nothing", "ftp://example.com/", true, {Nav::Cancel, {}}},
        {"a javascript link does nothing", "javascript:alert(1)", true, {Nav::Cancel, {}}},
    };
    for (const NavCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HTMLPreviewRules::navigation(QUrl(QString::fromUtf8(c.url)), c.link, page), c.decision);
    }
}

TEST(HTMLPreviewRules, TypesByExtension) {
    EXPECT_EQ(HTMLPreviewRules::mimeType(QStringLiteral("style.css")), QStringLiteral("text/css"));
    EXPECT_EQ(HTMLPreviewRules::mimeType(QStringLiteral("img/logo.png")), QStringLiteral("image/png"));
    // An unknown extension falls back to the generic binary type instead of an empty string.
    EXPECT_EQ(HTMLPreviewRules::mimeType(QStringLiteral("data.nosuchext")), QStringLiteral("application/octet-stream"));
}

}  // namespace
}  // namespace tolvan::ui
