#include "TolvanUI/views/design/text/ElidedText.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QPushButton>

namespace tolvan::ui {
namespace {

// A row of one text and a button, as a card's bars lay them out: the text
// gives up its room, the button keeps its own, and what the text shows
// follows the row's width both ways.
TEST(ElidedText, GivesUpRoomToTheButtonBesideItAndShowsItsWholeTextAgainWhenThereIsRoom) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new ElidedText(&row);
    text->setWhole(QStringLiteral("Would update 3,000,000 rows · rolled back · previewed in 12 ms"));
    auto* button = new QPushButton(QStringLiteral("Discard"), &row);
    layout->addWidget(text);
    layout->addWidget(button);
    layout->addStretch(1);
    const int buttonWidth = button->sizeHint().width();
    const struct {
        const char* name;
        int width;
        bool elided;
    } cases[] = {
        {"wide", text->sizeHint().width() + buttonWidth + 40, false},
        {"narrow", buttonWidth + 90, true},
        {"just wide enough", text->sizeHint().width() + buttonWidth + layout->spacing(), false},
        {"narrower than the button", buttonWidth / 2, true},
        {"wide again", text->sizeHint().width() + buttonWidth + 200, false},
    };
    row.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        row.resize(c.width, 30);
        layout->activate();
        EXPECT_EQ(text->elided(), c.elided) << text->text().toStdString();
        EXPECT_GE(button->width(), std::min(buttonWidth, c.width)) << "the button keeps its room";
        if (c.elided) {
            EXPECT_TRUE(text->text().endsWith(QChar(0x2026))) << text->text().toStdString();
            EXPECT_TRUE(text->whole().startsWith(text->text().chopped(1)));
            EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), text->width());
            EXPECT_EQ(text->toolTip(), text->whole());
        } else {
            EXPECT_EQ(text->text(), text->whole());
            EXPECT_EQ(text->toolTip(), QString());
        }
    }
    // A new text is cut to the room already given.
    row.resize(buttonWidth + 90, 30);
    layout->activate();
    text->setWhole(QStringLiteral("The SQL changed since the preview."));
    layout->activate();
    EXPECT_TRUE(text->elided());
    EXPECT_EQ(text->toolTip(), QStringLiteral("The SQL changed since the preview."));
    text->setWhole(QStringLiteral("Ok"));
    layout->activate();
    EXPECT_EQ(text->text(), QStringLiteral("Ok"));
    EXPECT_EQ(text->toolTip(), QString());
}

}  // namespace
}  // namespace tolvan::ui
