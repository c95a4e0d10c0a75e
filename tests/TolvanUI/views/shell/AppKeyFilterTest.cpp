#include "TolvanUI/views/shell/AppKeyFilter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "TolvanUI/models/shell/AppMenus.h"

namespace tolvan::ui {
namespace {

TEST(AppKeyFilter, AppChordsActFromAnyFieldAndOtherKeysReachIt) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString command;  // empty: the field gets the key
    } cases[] = {
        {"Ctrl+Q quits", Qt::Key_Q, Qt::ControlModifier, AppMenus::kQuit},
        {"Ctrl+, opens the settings", Qt::Key_Comma, Qt::ControlModifier, AppMenus::kSettings},
        {"Ctrl+Shift+Q is another chord", Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier, {}},
        {"Alt+Q is another chord", Qt::Key_Q, Qt::AltModifier, {}},
        {"Super+Q is another chord", Qt::Key_Q, Qt::MetaModifier, {}},
        {"a plain q is typed", Qt::Key_Q, Qt::NoModifier, {}},
        {"a plain comma is typed", Qt::Key_Comma, Qt::NoModifier, {}},
    };
    QStringList dispatched;
    AppKeyFilter filter([&](const QString& id) {
        dispatched << id;
        return true;
    });
    qApp->installEventFilter(&filter);
    QLineEdit field;
    field.show();
    field.setFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dispatched.clear();
        field.clear();
        QTest::keyClick(&field, c.key, c.modifiers);
        if (c.command.isEmpty()) {
            EXPECT_TRUE(dispatched.isEmpty());
        } else {
            EXPECT_EQ(dispatched, QStringList{c.command});
            EXPECT_TRUE(field.text().isEmpty());  // the field never saw it
        }
    }
    EXPECT_EQ(field.text(), QStringLiteral(","));
    // A held key runs the command once.
    dispatched.clear();
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(&field, &repeat);
    EXPECT_TRUE(dispatched.isEmpty());
    qApp->removeEventFilter(&filter);
}

// Ctrl+K opens the palette and Ctrl+E the card switcher through the window's
// dispatch; an editor takes neither for its own line editing.
TEST(AppKeyFilter, PanelKeysReachTheWindowEvenInAnEditor) {
    QStringList dispatched;
    AppKeyFilter filter([&](const QString& id) {
        dispatched << id;
        return true;
    });
    qApp->installEventFilter(&filter);
    QPlainTextEdit editor;
    editor.setPlainText(QStringLiteral("select 1"));
    editor.show();
    editor.setFocus();
    editor.moveCursor(QTextCursor::Start);
    for (const Qt::Key key : {Qt::Key_K, Qt::Key_E}) {
        QTest::keyClick(&editor, key, Qt::ControlModifier);
        EXPECT_EQ(editor.toPlainText(), QStringLiteral("select 1"));
        EXPECT_EQ(editor.textCursor().position(), 0);
    }
    EXPECT_EQ(dispatched, (QStringList{QStringLiteral("go.search"), QStringLiteral("go.recent")}));
    qApp->removeEventFilter(&filter);
}

}  // namespace
}  // namespace tolvan::ui
