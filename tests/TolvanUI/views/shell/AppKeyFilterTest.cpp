#include "TolvanUI/views/shell/AppKeyFilter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "TolvanCore/workspace/Keymap.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"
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

// A chord the keymap gives both to an editor command and to a command of
// the window is the editor's while a text field or editor has the focus,
// and the window's anywhere else.
TEST(AppKeyFilter, AnEditorsOwnChordStaysWithTheTextWidgetWhereTheWindowHasItToo) {
    auto prefs = Prefs::inMemory();
    KeymapStore store(prefs.get());
    // Find in Files on Ctrl+F, the editor's Find key.
    store.save(Keymap{KeymapPreset::Tolvanbox, {{"go.findInFiles", {KeyChord("f", {KeyModifier::Command})}}}});
    KeymapStore::setShared(&store);
    QStringList dispatched;
    AppKeyFilter filter([&](const QString& id) {
        dispatched << id;
        return true;
    });
    qApp->installEventFilter(&filter);
    QPlainTextEdit editor;
    QLineEdit field;
    QListWidget list;
    const struct {
        const char* name;
        QWidget* widget;
        Qt::Key key;
        QStringList expected;
    } cases[] = {
        {"Ctrl+F in an editor finds in it", &editor, Qt::Key_F, {}},
        {"Ctrl+F in a field", &field, Qt::Key_F, {}},
        {"Ctrl+F in a list finds in files", &list, Qt::Key_F, {QStringLiteral("go.findInFiles")}},
        // A chord no editor command holds is the window's everywhere.
        {"Ctrl+K in an editor", &editor, Qt::Key_K, {QStringLiteral("go.search")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dispatched.clear();
        c.widget->show();
        c.widget->setFocus();
        QTest::keyClick(c.widget, c.key, Qt::ControlModifier);
        EXPECT_EQ(dispatched, c.expected);
        c.widget->hide();
    }
    qApp->removeEventFilter(&filter);
    KeymapStore::setShared(nullptr);
}

}  // namespace
}  // namespace tolvan::ui
