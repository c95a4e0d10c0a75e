// The desktop's folder picker over the real file dialog: the choice comes
// back although the dialog deletes itself as it closes, and a dialog closed
// any other way (Escape, its window gone) is a cancel.

#include "TolvanUI/views/desktop/DesktopSystemActions.h"

#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QPointer>
#include <QTest>
#include <QWidget>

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

}  // namespace
}  // namespace tolvan::ui
