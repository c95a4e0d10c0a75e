/*
 * Checks the title and message of the question asked before cards with work that would be lost are
 * closed. The number of cards being closed picks the form, and the list of lost work supplies the
 * lines. A closing sentence tells how to get the cards back, using the key text passed in by the
 * caller.
 */
#include "TolvanUI/models/scope/workspace/WorkspaceQuestions.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(WorkspaceQuestions, CloseQuestionTitleAndMessage) {
    const LostWork unsaved{QStringLiteral("notes.txt"), QStringLiteral("unsaved changes"), false};
    // The last member marks work that cannot be brought back by reopening. When it is set for all
    // the listed work, the message has no sentence about Reopen Closed Card.
    const LostWork tooBig{QStringLiteral("dump.sql"), QStringLiteral("unsaved changes, too big to reopen"), true};
    const LostWork running{QStringLiteral("build"), QStringLiteral("a running command"), false};
    const QString kept = QStringLiteral(
        ", it is kept until the window closes. Reopen Closed Card (Ctrl+Shift+T) "
        "brings it back.");
    const struct Case {
        const char* name;
        // Counts the cards being closed, not those that warn. With two cards and one warning the
        // title still says 2 cards and the warning keeps its name in front; only a single card
        // puts the name in the title and starts its line with a capital.
        std::size_t ids;
        std::vector<LostWork> lost;
        // Chooses between "Closed without saving" and plain "Closed" in the last sentence.
        bool savable;
        QString title;
        QString message;
    } cases[] = {
        {"one card with unsaved changes",
         1,
         {unsaved},
         true,
         QStringLiteral("Close notes.txt?"),
         QStringLiteral("Unsaved changes.\nClosed without saving") + kept},
        {"one card too big to keep",
         1,
         {tooBig},
         true,
         QStringLiteral("Close dump.sql?"),
         QStringLiteral("Unsaved changes, too big to reopen.")},
        {"three cards, two warn",
         3,
         {unsaved, running},
         false,
         QStringLiteral("Close 3 cards?"),
         QStringLiteral("notes.txt: unsaved changes\nbuild: a running command\nClosed") + kept},
        {"every warning too big",
         2,
         {tooBig, tooBig},
         true,
         QStringLiteral("Close 2 cards?"),
         QStringLiteral("dump.sql: unsaved changes, too big to reopen\ndump.sql: unsaved changes, too big to reopen")},
        {"one of two cards warns",
         2,
         {unsaved},
         true,
         QStringLiteral("Close 2 cards?"),
         QStringLiteral("notes.txt: unsaved changes\nClosed without saving") + kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseQuestion q;
        // Only the number of ids matters to the texts, so default ids will do.
        q.ids.resize(c.ids);
        q.lost = c.lost;
        q.savable = c.savable;
        EXPECT_EQ(q.title(), c.title);
        EXPECT_EQ(q.message(QStringLiteral("Ctrl+Shift+T")), c.message);
    }
}

TEST(WorkspaceQuestions, AMissingReopenKeyLeavesNoEmptyParentheses) {
    CloseQuestion q;
    q.ids.resize(1);
    q.lost = {LostWork{QStringLiteral("a"), QStringLiteral("unsaved changes"), false}};
    // An empty key text stands for an unbound command; the brackets and the space before them must
    // go along with it.
    EXPECT_TRUE(q.message(QString()).endsWith(QStringLiteral("Reopen Closed Card brings it back.")));
}

}  // namespace
}  // namespace tolvan::ui
