/*
 * Checks a note card's model: its title is derived from the text, and its text travels to and from
 * storage as a CardBody. setText() and apply() both replace the text, and both signal only when it
 * differs. body() gives the form that apply() accepts.
 */
#include "TolvanUI/models/note/NoteCardModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace tolvan::ui {
namespace {

// A line of spaces counts as non-empty, so it is the one picked; trimming then leaves nothing and
// the title falls back to "Note" without looking at later lines. A cut title has 60 characters
// plus the ellipsis.
TEST(NoteCardModel, TitleIsTheFirstNonEmptyLine) {
    struct TitleCase {
        const char* name;
        QString text;
        QString title;
    };
    const std::vector<TitleCase> cases = {
        {"empty", QString(), QStringLiteral("Note")},
        {"two empty lines, then words between spaces", QStringLiteral("\n\n  two words \nmore"),
         QStringLiteral("two words")},
        {"a long line is cut at 60, marked as cut", QString(80, u'x'), QString(60, u'x') + QStringLiteral("\u2026")},
        {"a first line of spaces stays untitled", QStringLiteral("   \nlater text"), QStringLiteral("Note")},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoteCardModel(c.text).title(), c.title);
    }
}

TEST(NoteCardModel, AnEqualTextSignalsNothing) {
    NoteCardModel note(QStringLiteral("a"));
    QSignalSpy changed(&note, &CardModel::changed);
    note.setText(QStringLiteral("a"));
    EXPECT_EQ(changed.count(), 0);
    note.setText(QStringLiteral("b"));
    EXPECT_EQ(changed.count(), 1);

    CardBody same;
    same.value = CardBody::Note{"b"};
    // True means the body was of the right kind, not that the text changed.
    EXPECT_TRUE(note.apply(same));
    EXPECT_EQ(changed.count(), 1) << "the same stored text causes no redraw";
}

TEST(NoteCardModel, AppliesOnlyNoteBodies) {
    NoteCardModel note(QStringLiteral("kept"));
    QSignalSpy changed(&note, &CardModel::changed);
    CardBody other;
    other.value = CardBody::File{"r", "a.txt", std::nullopt};
    EXPECT_FALSE(note.apply(other));
    EXPECT_EQ(note.text(), QStringLiteral("kept"));
    EXPECT_EQ(changed.count(), 0);
}

TEST(NoteCardModel, BodyKeepsTheTextExactly) {
    const QString text = QStringLiteral("first\r\nsecond\n\n  trailing  \n");
    NoteCardModel note(text);
    const CardBody body = note.body();
    const auto* stored = body.as<CardBody::Note>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text, text.toStdString());
    // This model starts without the text, so whatever it shows after apply() must have come from
    // the body.
    NoteCardModel again;
    ASSERT_TRUE(again.apply(body));
    EXPECT_EQ(again.text(), text);
    EXPECT_EQ(again.kind(), CardKind::Note);
    EXPECT_EQ(again.detail(), CardDetail{});
    EXPECT_FALSE(again.closeWarning());
}

}  // namespace
}  // namespace tolvan::ui
