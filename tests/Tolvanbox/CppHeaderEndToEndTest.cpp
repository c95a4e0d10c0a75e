// A `.h` header of a C++ library in a real window over the program's
// in-process box, its packs installed from the program's own pack folder in
// every order: the file card's footer names it C++, and where C++ is missing
// the go to definition key's banner offers C++, never C.

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextCursor>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/banners/BannerButton.h"
#include "TolvanUI/views/banners/BannerColumn.h"
#include "TolvanUI/views/deck/CodeEditor.h"
#include "TolvanUI/views/definitions/DefinitionLinker.h"
#include "TolvanUI/views/files/FileCardView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

constexpr const char* kCppHeaderText =
    "struct shape {\n    int w;\n    int h;\n};\nint shape_area(const struct shape* s);\n";

void cppHeaderWrite(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The box's store registers installed grammars with the process's grammar
// cache: they are taken out again so that no other test sees them.
struct CppHeaderGrammars {
    CppHeaderGrammars() { forget(); }
    ~CppHeaderGrammars() { forget(); }
    static void forget() {
        for (const char* id : {"c", "cpp"}) GrammarCache::shared().remove(id);
    }
};

bool cppHeaderInstalled(TolvanClient& client, const std::string& id) {
    for (const LanguagePackInfo& pack : client.languagePacks())
        if (pack.id == id) return pack.installed;
    return false;
}

// The library as CMake projects lay it out: a plain header that C could
// read as well, and the C++ source that includes it.
struct CppHeaderLibrary {
    explicit CppHeaderLibrary(const std::filesystem::path& at) : folder(at) {
        cppHeaderWrite(folder / "CMakeLists.txt", "project(shapes CXX)\nadd_library(shapes src/shape.cpp)\n");
        cppHeaderWrite(folder / "include/shapes/shape.h", kCppHeaderText);
        cppHeaderWrite(folder / "src/shape.cpp",
                       "#include \"shapes/shape.h\"\n\nint shape_area(const shape* s) { return s->w * s->h; }\n");
    }
    std::filesystem::path folder;
};

// The header's card, shown in the window once its text is in the editor.
FileCardView* cppHeaderOpen(ShellWindow& run, ProjectWindow& window, const std::string& root, FileCardModel*& model) {
    const auto card = run.model().openers().openFile(root, "include/shapes/shape.h", std::nullopt);
    model = card ? qobject_cast<FileCardModel*>(&card->model()) : nullptr;
    if (!model) return nullptr;
    run.model().workspace().setActiveId(card->id());
    FileCardView* shown = nullptr;
    const bool ready = eventually([&] {
        for (FileCardView* view : window.findChildren<FileCardView*>())
            if (view->isVisible() && model->content() && view->editor()->text() == model->text() && view->linker() &&
                view->linker()->source() && view->linker()->source()->path == model->path())
                shown = view;
        return shown != nullptr;
    });
    return ready ? shown : nullptr;
}

TEST(CppHeaderEndToEnd, AHeaderOfACppLibraryIsCppInEveryInstallOrder) {
    const struct {
        const char* name;
        std::vector<std::string> installs;  // one after the other
        bool cppThere;
    } cases[] = {
        {"no pack", {}, false},
        {"C alone", {"c"}, false},
        {"C++ alone", {"cpp"}, true},
        {"C, then C++", {"c", "cpp"}, true},
        {"C++, then C", {"cpp", "c"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CppHeaderGrammars grammars;
        tolvan::testing::TempDir dir;
        const CppHeaderLibrary library(dir.path() / "shapes");
        ShellWindow run(dir.path() / "data", ShellWindow::Open::Later);
        const std::shared_ptr<TolvanClient> client = run.box.newClient();
        for (const std::string& id : c.installs) {
            client->installPack(InstallPacksRequest{{id}});
            ASSERT_TRUE(eventually([&] { return cppHeaderInstalled(*client, id); }));
        }
        run.open();
        ProjectWindow* window = run.window;
        ASSERT_NE(run.session, nullptr);
        ASSERT_TRUE(run.loaded());
        window->resize(1100, 700);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The library joins the project as the welcome's button adds it.
        ASSERT_TRUE(run.addFolder(library.folder));
        const std::string root = run.model().projectList().roots().front().id;
        ASSERT_TRUE(eventually([&] {
            const SymbolStatus status = client->symbolStatus(root);
            return status.ready && (!c.cppThere || status.indexed >= 2);
        }));
        const SymbolStatus status = client->symbolStatus(root);
        EXPECT_TRUE(status.cppHeaders);
        EXPECT_EQ(status.missing.contains("h"), !c.cppThere);
        // The window reads the root's status before it names the header.
        ASSERT_TRUE(eventually([&] {
            const auto& statuses = run.model().files().symbolStatus();
            const auto it = statuses.find(root);
            return it != statuses.end() && it->second.ready;
        }));

        FileCardModel* model = nullptr;
        FileCardView* view = cppHeaderOpen(run, *window, root, model);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(eventually([&] { return view->statusText()->text().endsWith(QStringLiteral(" \u00B7 C++")); }))
            << view->statusText()->text().toStdString();
        EXPECT_EQ(model->language(), SyntaxLanguage::Cpp);

        // What a person reads at the card's foot and in its editor, in both looks.
        const auto settle = [] {
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
        };
        const QString shotName = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'));
        for (const auto& shot : ui::testing::shootBothLooks(*view, QStringLiteral("cpp-header"), shotName, settle)) {
            const QStringList footer = shot.lines(view->statusText(), view);
            ASSERT_EQ(footer.size(), 1) << footer.join(u'|').toStdString();
            const QStringList parts = footer[0].split(QStringLiteral(" \u00B7 "));
            EXPECT_EQ(parts.front(), QStringLiteral("%1 bytes").arg(std::strlen(kCppHeaderText)));
            EXPECT_EQ(parts.back(), QStringLiteral("C++")) << footer[0].toStdString();
            EXPECT_FALSE(parts.contains(QStringLiteral("C")));
            EXPECT_TRUE(shot.cutTexts().isEmpty()) << shot.cutTexts().join(u'|').toStdString();
            const QStringList text = shot.lines(view->editor()->viewport(), view);
            ASSERT_FALSE(text.isEmpty());
            EXPECT_TRUE(text.join(u'\n').contains(QStringLiteral("struct shape {"))) << text.join(u'|').toStdString();
        }

        // Without C++, the go to definition key on the header's own `shape`
        // says why nothing answers, and its banner offers C++.
        if (!c.cppThere) {
            view->editor()->setFocus();
            QTextCursor caret(view->editor()->document());
            caret.setPosition(9);  // inside "shape" of its first line
            view->editor()->setTextCursor(caret);
            QTest::keyClick(window->windowHandle(), Qt::Key_B, Qt::ControlModifier);
            ASSERT_TRUE(eventually([&] { return run.model().banners().bannerAction().has_value(); }));
            EXPECT_EQ(run.model().banners().bannerAction()->title, "Install C++");
            EXPECT_EQ(run.model().banners().banner(), QStringLiteral("No Go to Definition for .h files yet."));
        }
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// C++ installed from the banner of the go to definition key: from the moment
// the box has it, the key never offers it again, and it soon answers.
TEST(CppHeaderEndToEnd, AfterCppIsInstalledFromTheBannerTheKeyAnswersAndNeverOffersItAgain) {
    CppHeaderGrammars grammars;
    tolvan::testing::TempDir dir;
    const CppHeaderLibrary library(dir.path() / "shapes");
    ShellWindow run(dir.path() / "data");
    const std::shared_ptr<TolvanClient> client = run.box.newClient();
    ProjectWindow* window = run.window;
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    window->resize(1100, 700);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(run.addFolder(library.folder));
    const std::string root = run.model().projectList().roots().front().id;
    ASSERT_TRUE(eventually([&] {
        const auto& statuses = run.model().files().symbolStatus();
        const auto it = statuses.find(root);
        return it != statuses.end() && it->second.ready && it->second.missing.contains("h");
    }));
    FileCardModel* model = nullptr;
    FileCardView* view = cppHeaderOpen(run, *window, root, model);
    ASSERT_NE(view, nullptr);
    auto* banners = window->findChild<BannerColumn*>();
    ASSERT_NE(banners, nullptr);
    const auto pressKey = [&] {
        view->editor()->setFocus();
        QTextCursor caret(view->editor()->document());
        caret.setPosition(9);  // inside "shape" of its first line
        view->editor()->setTextCursor(caret);
        QTest::keyClick(window->windowHandle(), Qt::Key_B, Qt::ControlModifier);
    };
    const auto offered = [&] { return banners->infoAction() && banners->infoAction()->isVisible(); };

    pressKey();
    ASSERT_TRUE(eventually(offered));
    EXPECT_EQ(banners->infoAction()->text(), QStringLiteral("Install C++"));
    QTest::mouseClick(banners->infoAction(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return cppHeaderInstalled(*client, "cpp"); }));

    // Each press from now on: never the offer; the name is soon selected
    // where it is defined, this header's first line. Until the window has
    // read the root with C++ the notice may still be said, without the offer.
    const auto answered = [&] { return view->editor()->textCursor().selectedText() == QStringLiteral("shape"); };
    const auto windowLacksHeaders = [&] {
        const auto& statuses = run.model().files().symbolStatus();
        const auto it = statuses.find(root);
        return it == statuses.end() || it->second.missing.contains("h");
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool sawAnswer = false;
    int presses = 0;
    while (!sawAnswer && std::chrono::steady_clock::now() < deadline) {
        SCOPED_TRACE(++presses);
        pressKey();
        // The press is done once it answered or said something.
        const bool said = eventually([&] { return answered() || run.model().banners().banner().has_value(); }, 2000);
        QApplication::processEvents();
        EXPECT_FALSE(offered()) << banners->infoAction()->text().toStdString();
        sawAnswer = answered();
        if (!said || sawAnswer) continue;
        EXPECT_EQ(run.model().banners().banner(), QStringLiteral("No Go to Definition for .h files yet."));
        run.model().reporter().setBanner(std::nullopt);
        // The next press once the window has read the root again.
        eventually([&] { return !windowLacksHeaders(); }, 2000);
    }
    EXPECT_TRUE(sawAnswer);
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tolvan::ui
