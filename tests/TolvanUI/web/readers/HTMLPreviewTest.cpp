/*
 * Loads small pages into the HTML preview and checks what they can reach. Relative resources turn
 * into rawFile reads on a fake client, remote requests are stopped, scripts do not run, and a
 * clicked link goes to a callback or to the system while the page stays where it is. PreviewRig
 * joins the preview to recorders for each of these ways out. The engine works asynchronously, so a
 * test must wait for a load or a click to take effect before it reads the records.
 */
#include "TolvanUI/views/readers/HTMLPreview.h"

#include <memory>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::FakeClientPtr;

// A preview of docs/a.html in the root "site", whose files the fake serves
// by path; every read is logged by the fake.
struct PreviewRig {
    ManualClock clock;
    FakeClientPtr fake;
    testing::RecordingSystemActions system;
    std::vector<QUrl> openedFiles;
    // Declared last so that it is destroyed first, while the clock, the client and the recorders
    // it was given still exist.
    std::unique_ptr<HTMLPreview> preview;

    // The callback below captures this, so a rig has to stay where it was built.
    explicit PreviewRig(const QString& path = QStringLiteral("docs/a.html")) {
        // The first argument of a read is the root and the second the path inside it. Any path but
        // the two known ones fails as not found, yet the fake still logs the call.
        fake->respondAlways("rawFile", [](const tolvan::testing::FakeCall& call) -> std::string {
            const std::string file = call.args[1].get<std::string>();
            if (file == "style.css") return "body { color: rgb(1, 2, 3); }";
            // The bytes need not be an image, because the tests look at which paths were read and
            // not at what is drawn.
            if (file == "docs/img/logo.png") return "not really a png";
            throw APIError("not_found", "No such file.");
        });
        preview = std::make_unique<HTMLPreview>(
            testing::TestClientExecutor::calls(fake, clock), "site", path,
            [this](const QUrl& url) { openedFiles.push_back(url); }, system);
        // The preview needs a size and has to be shown for the link test, which clicks at a point
        // inside the page.
        preview->resize(640, 480);
        preview->show();
    }

    // Shows the page and waits up to 30 seconds for it to finish; false means that no load
    // finished. Text equal to what is already shown starts no load, so passing it here would wait
    // out the whole time and fail.
    bool load(const QString& html) {
        // The spy is in place before setText, so a signal sent early is not missed.
        QSignalSpy finished(preview.get(), &HTMLPreview::loadFinished);
        preview->setText(html);
        if (!finished.wait(30000)) return false;
        // Resource reads answer on the event loop; let them land.
        for (int i = 0; i < 20; ++i) QTest::qWait(10);
        return true;
    }

    // Paths in the order they were asked for, repeats included. It also checks that each read
    // named the root "site".
    std::vector<std::string> reads() const {
        std::vector<std::string> paths;
        for (const auto& call : fake->calls("rawFile")) {
            EXPECT_EQ(call.args[0], "site");
            paths.push_back(call.args[1].get<std::string>());
        }
        return paths;
    }
};

bool previewHas(const std::vector<std::string>& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

TEST(HTMLPreview, ReadsRelativeResourcesFromTheRootAndNothingElse) {
    tolvan::testing::LoopbackHttpServer remote({});
    const QString port = QString::number(remote.port());
    PreviewRig rig;
    // Addresses resolve against docs/a.html, so img/logo.png becomes docs/img/logo.png. The
    // escapes such as %2e look like place markers to QString::arg, but one call replaces just the
    // lowest number. Every %1 becomes the port and the escapes reach the page unchanged; a second
    // arg() call would break them.
    ASSERT_TRUE(rig.load(QStringLiteral("<html><head><title>Static</title><link rel=stylesheet href=\"../style.css\">"
                                        "<link rel=stylesheet href=\"http://127.0.0.1:%1/remote.css\"></head><body>"
                                        "<img src=\"img/logo.png\"><img src=\"http://127.0.0.1:%1/remote.png\">"
                                        "<img src=\"/%2e%2e%2fescape.png\"><img src=\"..%2F..%2Fetc%2Fpasswd\">"
                                        "<img src=\"file:///etc/hostname\"></body></html>")
                             .arg(port)));
    const auto reads = rig.reads();
    EXPECT_TRUE(previewHas(reads, "style.css")) << "../style.css from docs/ is the root's style.css";
    EXPECT_TRUE(previewHas(reads, "docs/img/logo.png"));
    for (const std::string& path : reads) {
        SCOPED_TRACE(path);
        EXPECT_EQ(path.find(".."), std::string::npos) << "no read climbs above the root";
        EXPECT_EQ(path.find("passwd"), std::string::npos);
        EXPECT_EQ(path.find("escape"), std::string::npos);
    }
    EXPECT_TRUE(remote.finish().empty()) << "the remote server was never asked";
    // The engine refuses file: addresses from this page before any filter;
    // the remote ones reach the filter and stop there.
    bool blockedRemote = false;
    for (const QUrl& url : rig.preview->blocked())
        blockedRemote = blockedRemote || url.host() == QLatin1String("127.0.0.1");
    EXPECT_TRUE(blockedRemote);
}

TEST(HTMLPreview, ScriptsDoNotRunAndTheSameTextDoesNotReload) {
    PreviewRig rig;
    ASSERT_TRUE(
        rig.load(QStringLiteral("<html><head><title>Static</title><script>document.title = 'ran';</script></head>"
                                "<body onload=\"document.title = 'ran too'\">text</body></html>")));
    // The title is the probe: the script would have made it "ran" and the onload handler "ran
    // too".
    EXPECT_EQ(rig.preview->pageTitle(), QStringLiteral("Static"));
    EXPECT_EQ(rig.preview->loads(), 1);
    // Calls setText directly, because load() would wait for a finish signal that never comes. The
    // count staying at 1 shows that equal text is ignored.
    rig.preview->setText(*rig.preview->shown());
    EXPECT_EQ(rig.preview->loads(), 1);
    ASSERT_TRUE(rig.load(QStringLiteral("<html><head><title>Changed</title></head></html>")));
    EXPECT_EQ(rig.preview->loads(), 2);
    EXPECT_EQ(rig.preview->pageTitle(), QStringLiteral("Changed"));
}

TEST(HTMLPreview, LinksLeaveThePreviewForACardOrTheSystem) {
    struct LinkCase {
        const char* name;
        const char* href;
        std::optional<QUrl> file;      // opened in a file card
        std::optional<QUrl> external;  // handed to the system
    };
    // A file link resolves against the page's folder, with the root as "/", so b.html becomes
    // /docs/b.html. A fragment is dropped, and the ftp link goes to neither place.
    const std::vector<LinkCase> cases = {
        {"a file beside the page", "b.html", QUrl(QStringLiteral("/docs/b.html")), std::nullopt},
        {"a file with a fragment", "b.html#part", QUrl(QStringLiteral("/docs/b.html")), std::nullopt},
        {"a mail link", "mailto:me@example.com", std::nullopt, QUrl(QStringLiteral("mailto:me@example.com"))},
        {"an ftp link", "ftp://example.com/x", std::nullopt, std::nullopt},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so that the records start empty and the first entry belongs to
        // this click.
        PreviewRig rig;
        // One link over the whole page, so a click anywhere follows it.
        ASSERT_TRUE(rig.load(QStringLiteral("<html><head><title>Links</title></head><body style=\"margin:0\">"
                                            "<a href=\"%1\" style=\"display:block;width:100vw;height:100vh\">go</a>"
                                            "</body></html>")
                                 .arg(QString::fromUtf8(c.href))));
        // The web view passes input on to an inner widget, its focus proxy, so the click has to be
        // sent there.
        QWidget* target = rig.preview->webView()->focusProxy();
        ASSERT_TRUE(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(100, 100));
        // The decision is acted on one turn after the engine asks.
        (void)QTest::qWaitFor([&] { return !rig.openedFiles.empty() || !rig.system.opened.empty(); }, 3000);
        // The ftp case fills neither record and uses up the full three seconds above, which is why
        // that result is ignored. This further 100 ms gives a page that did navigate time to
        // change the title.
        for (int i = 0; i < 10; ++i) QTest::qWait(10);
        // An empty record becomes nullopt, so one comparison covers both "opened this" and "opened
        // nothing".
        EXPECT_EQ(rig.openedFiles.empty() ? std::nullopt : std::optional(rig.openedFiles.front()), c.file);
        EXPECT_EQ(rig.system.opened.empty() ? std::nullopt : std::optional(rig.system.opened.front()), c.external);
        EXPECT_EQ(rig.preview->pageTitle(), QStringLiteral("Links")) << "the preview stays on its page";
    }
}

}  // namespace
}  // namespace tolvan::ui
