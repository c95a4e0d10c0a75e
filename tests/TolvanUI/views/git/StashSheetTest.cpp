#include "TolvanUI/views/git/StashSheet.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "TolvanUI/views/design/buttons/PartButton.h"
#include "tests/TolvanUI/views/git/GitDialogsViewFixture.h"

namespace tolvan::ui::testing {
namespace {

// The texts a person reads on the sheet, line by line (by their middles)
// and left to right: labels, the field's text and the buttons.
std::vector<std::string> stashSheetTexts(QWidget& sheet) {
    std::vector<std::pair<QPoint, std::string>> found;
    for (QWidget* widget : sheet.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&sheet)) continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
        else if (auto* field = qobject_cast<QLineEdit*>(widget)) text = field->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
        if (!text.isEmpty()) found.push_back({widget->mapTo(&sheet, widget->rect().center()), text.toStdString()});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    std::vector<std::string> texts;
    for (auto& [at, text] : found) texts.push_back(std::move(text));
    return texts;
}

// The name field is the sheet's one row, its label hidden: it spans the
// sheet with the same room on both sides instead of standing at its narrow
// width against the row's right edge, and the keys typed go into it.
TEST(StashSheet, TheNameFieldSpansTheSheetAndTakesTheKeys) {
    GitDialogsView v;
    v.questions().setStashDraft(StashDraft{"shop", "wip on master"});
    v.settle();
    auto* sheet = qobject_cast<StashSheet*>(v.dialogs->sheets().shown(GitSheets::Sheet::Stash));
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_EQ(sheet->shownTitle(), QStringLiteral("Stash Changes in Shop"));
    std::vector<std::string> texts = stashSheetTexts(*sheet);
    std::erase(texts, "Stash Changes in Shop");  // where the sheet draws its title as a label
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "wip on master", "Everything uncommitted, untracked files too. It comes back from Stashes.",
                         "Cancel", "Stash"}));

    QLineEdit* field = sheet->nameField();
    const QRect at(field->mapTo(sheet, QPoint(0, 0)), field->size());
    EXPECT_GE(at.left(), 8);
    EXPECT_NEAR(at.left(), sheet->width() - 1 - at.right(), 2) << "the same room on both sides";
    EXPECT_GE(at.width(), sheet->width() - 2 * 40);
    EXPECT_GE(at.width(), field->fontMetrics().horizontalAdvance(field->text()) + 14);

    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral(" 2"));
    QTest::keyClick(field, Qt::Key_Return);
    v.settle();
    ASSERT_EQ(v.stashes.size(), 1u);
    EXPECT_EQ(v.stashes[0], std::make_pair(std::string("shop"), std::string("wip on master 2")));
}

}  // namespace
}  // namespace tolvan::ui::testing
