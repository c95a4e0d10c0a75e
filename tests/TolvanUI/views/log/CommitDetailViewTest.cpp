/*
 * Checks how the commit detail fits a narrow pane, with file paths that are too long for it and
 * paths that are not. DetailPane sets up a client that answers with one commit and the given
 * paths, loads the log and lays out the view, so that each test can measure real widget positions
 * at once. The client's answers must be in place before the load, and the layout must be finished
 * before anything is measured.
 */
#include "TolvanUI/views/log/CommitDetailView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/log/LogSelection.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "tests/TolvanUI/models/log/LogCardFixture.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {
namespace {

// The view is built on the card's model and on system, so it is declared last and destroyed before
// both.
struct DetailPane {
    LogCard card;
    RecordingSystemActions system;
    std::unique_ptr<CommitDetailView> view;

    explicit DetailPane(const std::vector<std::string>& paths) {
        card.client->answerAlways("log", logPage({logCommit("aaaaaaaaaa", std::vector<std::string>{}, "First")}));
        card.client->respondAlways("commitDetail", [paths](const tolvan::testing::FakeCall&) {
            GitCommitDetail detail = logDetail(logCommit("aaaaaaaaaa", std::nullopt, "A subject"));
            for (const std::string& path : paths) {
                GitFileChange file;
                file.path = path;
                detail.files.push_back(file);
            }
            return detail;
        });
        LogCardWindow window;
        window.mayWriteGit = [] { return false; };
        view = std::make_unique<CommitDetailView>(
            *card.model, std::move(window), system, [](const std::string&, const std::optional<std::string>&) {},
            [] { return Clock::WallTime{}; });
        // The width of 320 is what makes the long path overflow. The later steps depend on their
        // order: load the commit, rebuild the texts from it, then let Qt process the layout.
        view->resize(320, 400);
        view->show();
        card.load();
        view->rebuild();
        QApplication::processEvents();
    }
    template <class T>
    T* child(const QString& text) const {
        // Gives null when no widget has exactly this text, so callers assert on the result before
        // they use it.
        for (T* widget : view->findChildren<T*>())
            if (widget->text() == text) return widget;
        return nullptr;
    }
    QPushButton* fileButton() const {
        const auto buttons = view->findChildren<QPushButton*>();
        return buttons.isEmpty() ? nullptr : buttons.front();
    }
};

TEST(CommitDetailView, ALongPathKeepsTheSubjectAndOpenDiffOnThePane) {
    const std::string path =
        "packages/server/src/handlers/authentication/providers/"
        "federated/saml/assertion-consumer-service-handler.test.ts";
    DetailPane p({path});
    ASSERT_EQ(p.view->shows(), CommitDetailView::Shows::Detail);
    auto* scroll = p.view->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The content is no wider than the pane shows it.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());

    BarButton* openDiff = p.child<BarButton>(QStringLiteral("Open Diff"));
    ASSERT_NE(openDiff, nullptr);
    // The button's right edge is mapped into the viewport's coordinates, because its own x counts
    // from its parent and would say nothing about being cut off.
    const QPoint right = openDiff->mapTo(scroll->viewport(), QPoint(openDiff->width(), 0));
    EXPECT_LE(right.x(), scroll->viewport()->width());

    QPushButton* file = p.fileButton();
    ASSERT_NE(file, nullptr);
    EXPECT_LE(file->mapTo(scroll->viewport(), QPoint(file->width(), 0)).x(), scroll->viewport()->width());
    // Cut in its middle: the file's name still shows, the whole path is in
    // the tool tip.
    EXPECT_TRUE(file->text().endsWith(QStringLiteral("handler.test.ts"))) << file->text().toStdString();
    EXPECT_TRUE(file->text().contains(QChar(0x2026)));
    EXPECT_EQ(file->toolTip(), QString::fromStdString(path));
}

TEST(CommitDetailView, AShortPathShowsWhole) {
    DetailPane p({"src/a.c"});
    QPushButton* file = p.fileButton();
    ASSERT_NE(file, nullptr);
    // The fixture sets only the path, so the letter M comes from the file change's default state.
    // A path that fits has no ellipsis.
    EXPECT_EQ(file->text(), QStringLiteral("M  src/a.c"));
}

}  // namespace
}  // namespace tolvan::ui::testing
