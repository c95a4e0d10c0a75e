/*
 * Checks how an HTML page is shown and navigated when no web engine draws it. The rig answers the
 * view's file reads from a fake client that logs them, while followed links end up either in the
 * rig's list of opened files or in the recording system actions. The first tests drive the
 * simplified view directly: what it reads, how blocks are laid out after a list, where links go.
 * The last two build a whole preview under a test override that makes it choose the simplified
 * view, then check the text and the note shown there.
 */
#include "TolvanUI/views/readers/HTMLFallbackView.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include "TolvanUI/views/readers/HTMLPreview.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::FakeClientPtr;

// docs/a.html of the root "site"; the fake serves a style sheet and a
// picture by path and logs every read.
struct FallbackRig {
    ManualClock clock;
    FakeClientPtr fake;
    testing::RecordingSystemActions system;
    std::vector<QUrl> openedFiles;

    FallbackRig() {
        // The second argument is the path inside the root, already resolved against the page's
        // folder: "img/dot.svg" named by docs/a.html arrives as "docs/img/dot.svg".
        fake->respondAlways("rawFile", [](const tolvan::testing::FakeCall& call) -> std::string {
            const std::string file = call.args[1].get<std::string>();
            if (file == "style.css") return "p { color: rgb(1, 2, 3); }";
            if (file == "docs/img/dot.svg")
                return "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' "
                       "height='4'/></svg>";
            // Other paths fail as missing files, so docs/img/gone.png takes the error path and
            // still appears in the log.
            throw APIError("not_found", "No such file.");
        });
    }
    ClientCalls calls() { return testing::TestClientExecutor::calls(fake, clock); }
    // The returned function points back to this rig, so the rig must outlive the view that holds
    // it. The tests declare the rig first, which destroys it last.
    HTMLFallbackView::OpenFile opener() {
        return [this](const QUrl& url) { openedFiles.push_back(url); };
    }
    // Keeps call order and duplicates, so a file read twice shows as an extra entry.
    std::vector<std::string> reads() const {
        std::vector<std::string> paths;
        for (const auto& call : fake->calls("rawFile")) paths.push_back(call.args[1].get<std::string>());
        return paths;
    }
};

TEST(HTMLFallbackView, ReadsTheRootsFilesOnceAndNothingOutsideIt) {
    FallbackRig rig;
    HTMLFallbackView view(rig.calls(), "site", QStringLiteral("docs/a.html"), rig.opener(), rig.system);
    view.resize(480, 320);
    view.show();
    // The spy is connected before setText, so a signal raised during that call is counted too.
    QSignalSpy redrawn(&view, &HTMLFallbackView::resourcesChanged);
    // dot.svg is named twice to show that two uses share one read. The last three pictures must
    // not reach the client: another host, a file: address, and a path whose encoded slashes climb
    // out of the root.
    view.setText(QStringLiteral(
        "<html><head><title>Plain</title><link rel=stylesheet type=\"text/css\" href=\"../style.css\"></head><body>"
        "<p>text</p><img src=\"img/dot.svg\"><img src=\"img/dot.svg\"><img src=\"img/gone.png\">"
        "<img src=\"http://127.0.0.1:9/remote.png\"><img src=\"file:///etc/hostname\">"
        "<img src=\"..%2F..%2Fetc%2Fpasswd\"></body></html>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return redrawn.count() > 0; }, 3000));
    // A few more turns of the event loop give a read started by the redraw time to reach the log
    // before it is compared.
    for (int i = 0; i < 5; ++i) QTest::qWait(5);

    std::vector<std::string> reads = rig.reads();
    // The reads may come in a different order than the page names them, so both lists are compared
    // sorted.
    std::sort(reads.begin(), reads.end());
    EXPECT_EQ(reads, (std::vector<std::string>{"docs/img/dot.svg", "docs/img/gone.png", "style.css"}))
        << "one read per file, the missing one not asked again after the redraw";
    // Only the schemes are compared, which leaves the order and the exact form of the blocked
    // addresses open. The encoded path is covered by the exact list of reads above.
    std::vector<QString> blocked;
    for (const QUrl& url : view.blocked()) blocked.push_back(url.scheme());
    EXPECT_NE(std::find(blocked.begin(), blocked.end(), QStringLiteral("http")), blocked.end());
    EXPECT_NE(std::find(blocked.begin(), blocked.end(), QStringLiteral("file")), blocked.end());
    EXPECT_EQ(view.browser()->documentTitle(), QStringLiteral("Plain"));
    // The sheet's rgb(1, 2, 3) is written as #010203 in the document's HTML. The page itself holds
    // no such colour, so finding it proves that the sheet was applied.
    EXPECT_TRUE(view.browser()->document()->toHtml().contains(QStringLiteral("#010203")))
        << "the style sheet read from the root applies";
    EXPECT_EQ(view.note()->text(), QString::fromUtf8(HTMLFallbackView::kNoteText));
}

// What a reader sees of a page, one line per block: a list item as its
// depth in "  " and its list's number (so items of one list share it), a
// picture as "[img]".
std::vector<std::string> fallbackPageLines(const QTextDocument& document) {
    std::vector<const QTextList*> lists;
    std::vector<std::string> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        // Qt keeps an embedded object in a block's text as one placeholder character, which would
        // be unreadable in a failed comparison.
        text.replace(QChar::ObjectReplacementCharacter, QStringLiteral("[img]"));
        std::string line;
        if (const QTextList* list = block.textList()) {
            // A list is numbered when it is first met, by its place in the vector plus one. insert
            // returns an iterator to the new element, so known stays usable after the vector has
            // grown.
            auto known = std::find(lists.begin(), lists.end(), list);
            if (known == lists.end()) known = lists.insert(lists.end(), list);
            // A top-level list has indent 1 and gets two spaces; a list nested in it has indent 2
            // and gets four.
            line = std::string(2 * static_cast<std::size_t>(list->format().indent()), ' ') + "list" +
                   std::to_string(known - lists.begin() + 1) + ": ";
        }
        lines.push_back(line + text.toStdString());
    }
    return lines;
}

// A picture that follows a closed list must start a block outside that list. In the first case
// "two" remains an item, "[img] after" is a plain line, and the later list is a new one, numbered
// 2.
TEST(HTMLFallbackView, APictureAfterAListStaysOutOfItsLastItem) {
    FallbackRig rig;
    HTMLFallbackView view(rig.calls(), "site", QStringLiteral("docs/a.html"), rig.opener(), rig.system);
    const struct Case {
        const char* name;
        const char* html;
        std::vector<std::string> lines;
    } cases[] = {
        {"an unordered list, then a paragraph after it",
         "<ul><li>one</li><li>two</li></ul><img src=\"img/dot.svg\"> after<ul><li>three</li></ul><p>end</p>",
         {"  list1: one", "  list1: two", "[img] after", "  list2: three", "end"}},
        {"an ordered list, upper case and a line break",
         "<p>top</p><OL><li>one</ol >\n  <IMG src=\"img/dot.svg\"><p>end</p>",
         {"top", "  list1: one", "[img]", "end"}},
        {"a nested list",
         "<ul><li>one<ul><li>two</li></ul><img src=\"img/dot.svg\"></li></ul><p>end</p>",
         {"  list1: one", "    list2: two", "[img]", "end"}},
        {"a list followed by a paragraph gains no block", "<ul><li>one</li></ul><p>next</p>", {"  list1: one", "next"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One view takes the cases in turn, so nothing of the previous page may remain. The blocks
        // are compared without waiting, so they must be in place before a picture's bytes arrive.
        view.setText(QString::fromUtf8(c.html));
        EXPECT_EQ(fallbackPageLines(*view.browser()->document()), c.lines);
        // None of the pages contains a backslash, so one in the text could only have been put
        // there on the way.
        EXPECT_FALSE(view.browser()->toPlainText().contains(QLatin1Char('\\'))) << "no stray text of the rewrite";
    }
}

TEST(HTMLFallbackView, LinksOpenACardOrGoToTheSystem) {
    // A case with neither file nor external set expects the click to do nothing.
    struct LinkCase {
        const char* name;
        const char* href;
        std::optional<QUrl> file;
        std::optional<QUrl> external;
    };
    const std::vector<LinkCase> cases = {
        {"a file beside the page", "b.html", QUrl(QStringLiteral("/docs/b.html")), std::nullopt},
        {"a web link", "https://example.com/x", std::nullopt, QUrl(QStringLiteral("https://example.com/x"))},
        {"a fragment of the page", "#part", std::nullopt, std::nullopt},
        {"an ftp link", "ftp://example.com/x", std::nullopt, std::nullopt},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps the record of opened links to this one click.
        FallbackRig rig;
        HTMLFallbackView view(rig.calls(), "site", QStringLiteral("docs/a.html"), rig.opener(), rig.system);
        view.setText(QStringLiteral("<a href=\"%1\">go</a>").arg(QString::fromUtf8(c.href)));
        // The signal carries the address as the page wrote it, so the view has to resolve b.html
        // against docs/a.html itself, giving /docs/b.html.
        Q_EMIT view.browser()->anchorClicked(QUrl(QString::fromUtf8(c.href)));
        // An empty record becomes nullopt, so one comparison covers both "opened this" and "opened
        // nothing".
        EXPECT_EQ(rig.openedFiles.empty() ? std::nullopt : std::optional(rig.openedFiles.front()), c.file);
        EXPECT_EQ(rig.system.opened.empty() ? std::nullopt : std::optional(rig.system.opened.front()), c.external);
    }
}

TEST(HTMLFallbackView, APreviewWithoutItsEngineShowsTheSimplifiedView) {
    FallbackRig rig;
    // The override is needed only while the preview is constructed, since that is where the view
    // is chosen. Lifting it right after, ahead of the checks, keeps a failed ASSERT, which returns
    // from the test, from leaving it set for later tests.
    HTMLPreview::setEngineCanStartForTests(false);
    HTMLPreview preview(rig.calls(), "site", QStringLiteral("docs/a.html"), {}, rig.system);
    HTMLPreview::setEngineCanStartForTests(std::nullopt);
    preview.setText(QStringLiteral("<html><head><title>Shown</title></head><body>x</body></html>"));
    ASSERT_NE(preview.fallback(), nullptr);
    EXPECT_EQ(preview.webView(), nullptr);
    EXPECT_EQ(preview.pageTitle(), QStringLiteral("Shown"));
    EXPECT_EQ(preview.loads(), 1);
}

// The engine ends the whole program when its sandbox cannot start, so a
// computer where it could not is never handed a page: the card says why.
TEST(HTMLFallbackView, APreviewWhoseSandboxCannotStartSaysWhyInTheCard) {
    const struct Case {
        const char* name;
        HTMLEngineHost host;
        const char* says;  // in the note; none: the engine runs
    } cases[] = {
        {"running as root", {true, true, false, true}, "runs as root"},
        {"no user namespaces", {true, false, false, false}, "user namespaces are off"},
        {"no helper program", {false, false, false, true}, "could not start on this computer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FallbackRig rig;
        HTMLPreview::setEngineHostForTests(c.host);
        HTMLPreview preview(rig.calls(), "site", QStringLiteral("docs/a.html"), {}, rig.system);
        HTMLPreview::setEngineHostForTests(std::nullopt);
        ASSERT_NE(preview.fallback(), nullptr);
        EXPECT_EQ(preview.webView(), nullptr);
        // The reason is in the note before a page has been set. A page set afterwards is still
        // shown as simplified text.
        EXPECT_TRUE(preview.fallback()->note()->text().contains(QString::fromUtf8(c.says)))
            << preview.fallback()->note()->text().toStdString();
        preview.setText(QStringLiteral("<p>kept</p>"));
        EXPECT_TRUE(preview.fallback()->browser()->toPlainText().contains(QStringLiteral("kept")));
    }
}

}  // namespace
}  // namespace tolvan::ui
