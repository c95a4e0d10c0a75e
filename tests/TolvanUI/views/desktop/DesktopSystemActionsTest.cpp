// The desktop's folder picker over the real file dialog: the choice comes
// back although the dialog deletes itself as it closes, and a dialog closed
// any other way (Escape, its window gone) is a cancel.

#include "TolvanUI/views/desktop/DesktopSystemActions.h"

#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>

#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/support/FileDialogAnswer.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

// The picked answer, once the pick has ended.
QCoro::Task<> pickFolderInto(SystemActions& actions, std::optional<std::optional<QString>>& answer) {
    PickRequest request;
    request.title = QStringLiteral("Add a Repo or a Folder");
    QCoro::Task<std::optional<QString>> picking = actions.pickFolder(std::move(request));
    answer = co_await std::move(picking);
}

TEST(DesktopSystemActionsPick, AFolderChosenInTheDialogComesBackAndAnyOtherCloseIsACancel) {
    tolvan::testing::TempDir dir;
    const auto folder = dir.path() / "shop";
    std::filesystem::create_directories(folder);
    const QString folderPath = QString::fromStdString(folder.string());
    const struct Case {
        const char* name;
        std::function<void(QPointer<QWidget>&)> answer;
        std::optional<QString> picked;
    } cases[] = {
        {"chosen", [&](QPointer<QWidget>&) { EXPECT_TRUE(tolvan::testing::chooseInFileDialog(folderPath)); },
         folderPath},
        {"escape", [](QPointer<QWidget>&) { EXPECT_TRUE(tolvan::testing::cancelFileDialog()); }, std::nullopt},
        {"window closed", [](QPointer<QWidget>& window) { delete window.data(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> window = new QWidget;
        window->show();
        DesktopSystemActions actions(window);
        std::optional<std::optional<QString>> answer;
        auto picking = pickFolderInto(actions, answer);
        ASSERT_NE(tolvan::testing::openFileDialog(), nullptr);
        c.answer(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10'000));
        ASSERT_EQ(answer->has_value(), c.picked.has_value());
        if (c.picked) {
            EXPECT_EQ(QDir::cleanPath(**answer), QDir::cleanPath(*c.picked));
        }
        // The dialog is gone once the answer is in.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(tolvan::testing::openFileDialog(), nullptr);
        delete window.data();
    }
}

// A chooser opens in the folder asked for, and without one at home: never
// in the folder the program happened to be started from.
TEST(DesktopSystemActionsPick, AChooserOpensInItsFolderElseAtHome) {
    tolvan::testing::TempDir dir;
    std::filesystem::create_directories(dir.path() / "asked");
    std::filesystem::create_directories(dir.path() / "started");
    const QString asked = QString::fromStdString(std::filesystem::canonical(dir.path() / "asked").string());
    // The program started elsewhere than at home.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString((dir.path() / "started").string())));
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    for (const QString& start : {asked, QString()}) {
        SCOPED_TRACE(start.toStdString());
        QWidget window;
        window.show();
        DesktopSystemActions actions(&window);
        std::optional<std::optional<QString>> answer;
        PickRequest request;
        request.startFolder = start;
        // The coroutine reads its captures after it first waits: the lambda
        // must outlive it, not end with the statement that starts it.
        const auto pick = [&]() -> QCoro::Task<> { answer = co_await actions.pickOpenFile(request); };
        auto picking = pick();
        QFileDialog* dialog = tolvan::testing::openFileDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(QDir::cleanPath(dialog->directory().absolutePath()),
                  QDir::cleanPath(start.isEmpty() ? QDir::homePath() : start));
        EXPECT_TRUE(tolvan::testing::cancelFileDialog());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10'000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Every picker is the program's own dialog, never the desktop's stock
// chooser, so it is drawn with the program's palette: dark in the dark look,
// and following a change of look made while it is open.
TEST(DesktopSystemActionsPick, EveryPickerFollowsTheLookEvenWhileOpen) {
    const struct Case {
        const char* name;
        QCoro::Task<std::optional<QString>> (SystemActions::*pick)(PickRequest);
    } cases[] = {
        {"open", &SystemActions::pickOpenFile},
        {"save", &SystemActions::pickSaveFile},
        {"folder", &SystemActions::pickFolder},
    };
    const QColor dark = ThemeController::palette(Appearance::Dark).color(QPalette::Window);
    const QColor light = ThemeController::palette(Appearance::Light).color(QPalette::Window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setPalette(ThemeController::palette(Appearance::Dark));
        QWidget window;
        window.show();
        DesktopSystemActions actions(&window);
        std::optional<std::optional<QString>> answer;
        const auto pick = [&]() -> QCoro::Task<> { answer = co_await (actions.*c.pick)(PickRequest{}); };
        auto picking = pick();
        QFileDialog* dialog = tolvan::testing::openFileDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->palette().color(QPalette::Window), dark);
        QApplication::setPalette(ThemeController::palette(Appearance::Light));
        QCoreApplication::processEvents();  // the palette reaches the widgets by posted events
        EXPECT_EQ(dialog->palette().color(QPalette::Window), light);
        EXPECT_TRUE(tolvan::testing::cancelFileDialog());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10'000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui
