/*
 * Drives go to definition from the user's side: a Ctrl+click, a Ctrl hover or Ctrl+B in an editor
 * goes to a DefinitionLinker, which asks a fake client for "definitions". A single hit is opened
 * at once, while several hits or a message appear in the DefinitionPicker. LinkedEditor wires
 * these parts together and records what was opened, and tests call settle() before they look at
 * the outcome of a lookup. The last tests use the picker alone, for its clipping and for
 * screenshots.
 */
#include "TolvanUI/views/definitions/DefinitionLinker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>

#include "TolvanUI/models/definitions/DefinitionChoice.h"
#include "TolvanUI/views/definitions/DefinitionPicker.h"
#include "TolvanUI/views/definitions/DefinitionPickerPanel.h"
#include "TolvanUI/views/definitions/EditorDefinitionHost.h"
#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/shell/AppKeyFilter.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/support/BoxHarness.h"

namespace tolvan::ui::testing {
namespace {

// Makes a hit for the name "parse" in the root "web", the same root LinkedEditor gives its source.
// The container decides the rest: with "Decoder" the hit is a Method with a typed signature,
// without one it is a Function with a "def" signature.
SymbolHit definitionLinkerHit(const std::string& path, std::int64_t line, std::optional<std::string> container = {}) {
    SymbolHit hit;
    hit.root = "web";
    hit.path = path;
    hit.name = "parse";
    hit.kind = container ? SymbolKind::Method : SymbolKind::Function;
    hit.line = line;
    hit.signature = container ? "parse(text: string): Node" : "def parse(text)";
    hit.container = std::move(container);
    return hit;
}

// An editor on two fixed lines of text with a linker attached. Offsets in the tests count from the
// start of this text, so a change to it also moves kParseAt and the expected carets and ranges.
struct LinkedEditor {
    LinkedEditor() {
        view.resize(600, 300);
        view.applyText(QStringLiteral("import json\nresult = parse(json.loads(data))\n"));
        view.show();
        // Lets the shown view handle its pending events before tests ask it for cursor positions.
        QApplication::processEvents();
        linker = std::make_unique<DefinitionLinker>(std::make_unique<EditorDefinitionHost>(view));
        DefinitionSource source{harness.calls(), "web", std::string("app/main.py"), {}, {}, std::nullopt, true};
        // Opening a hit only records it here, so tests can tell what would have been opened and
        // how often.
        source.open = [this](const SymbolHit& hit) { opened.push_back(hit); };
        linker->setSource(source);
    }
    // The middle of the character at `offset`, in viewport coordinates.
    QPoint pointOf(qsizetype offset) {
        QTextCursor cursor(view.document());
        cursor.setPosition(int(offset));
        const QRect left = view.cursorRect(cursor);
        // The caret rectangle of the next offset marks the character's right edge, so both offsets
        // must lie on the same visual line for the middle to make sense.
        cursor.setPosition(int(offset + 1));
        const QRect right = view.cursorRect(cursor);
        return QPoint((left.left() + right.left()) / 2, left.center().y());
    }
    // Runs the harness's waiting work and timers, then Qt's events, so that an answer has reached
    // the linker and picker before the checks.
    void settle() {
        harness.drain();
        harness.tick();
        QApplication::processEvents();
    }

    BoxHarness harness;
    EditorTextView view;
    // Declared after view, so it is destroyed first, while the view its host was built on still
    // exists.
    std::unique_ptr<DefinitionLinker> linker;
    std::vector<SymbolHit> opened;
};

// "import json" and its newline take 12 characters and "result = " takes 9, so "parse" covers
// offsets 21 to 25 and this is 23, its third letter.
constexpr qsizetype kParseAt = 12 + 9 + 2;  // inside "parse" on the second line

TEST(DefinitionLinkerTest, CtrlClickLooksUpTheNameOnlyWithCtrlAlone) {
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool looksUp;
    };
    const Case cases[] = {
        {"ctrl alone", Qt::ControlModifier, true},
        {"ctrl with the keypad flag", Qt::ControlModifier | Qt::KeypadModifier, true},
        {"ctrl and shift", Qt::ControlModifier | Qt::ShiftModifier, false},
        {"ctrl and alt", Qt::ControlModifier | Qt::AltModifier, false},
        {"no modifier", Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor and client for each case, so the call count starts from zero.
        LinkedEditor e;
        e.harness.client->answer("definitions", std::vector<SymbolHit>{definitionLinkerHit("lib/parse.py", 3)});
        QTest::mouseClick(e.view.viewport(), Qt::LeftButton, c.modifiers, e.pointOf(kParseAt));
        e.settle();
        const auto calls = e.harness.client->calls("definitions");
        ASSERT_EQ(calls.size(), c.looksUp ? 1u : 0u);
        // Without a lookup there is no recorded call, and calls.front() on an empty list would be
        // undefined.
        if (!c.looksUp) continue;
        EXPECT_EQ(calls.front().args.at(1).get<std::string>(), "parse");
        ASSERT_EQ(e.opened.size(), 1u);  // one answer opens at once, no picker
        EXPECT_EQ(e.opened.front().path, "lib/parse.py");
        EXPECT_FALSE(e.linker->picker().isShown());
        EXPECT_EQ(e.view.caretOffset(), 12 + 9);  // the caret at the name's start
    }
}

TEST(DefinitionLinkerTest, HoverWithCtrlUnderlinesTheWordAndNothingPastTheLine) {
    LinkedEditor e;
    e.linker->hover(true, e.pointOf(kParseAt));
    ASSERT_TRUE(e.linker->underlined());
    // Start 21 and length 5: the whole word is marked although the pointer is over its third
    // letter.
    EXPECT_EQ(*e.linker->underlined(), (TextRange{12 + 9, 5}));
    EXPECT_EQ(e.view.extraSelections().size(), 1);
    e.linker->hover(false, e.pointOf(kParseAt));  // Ctrl released
    EXPECT_FALSE(e.linker->underlined());
    EXPECT_TRUE(e.view.extraSelections().isEmpty());
    // Offset 5 is in "import" on the first line; 400 pixels further right there is no text, and
    // the nearest word must not be taken instead.
    e.linker->hover(true, e.pointOf(5) + QPoint(400, 0));  // past the first line's end
    EXPECT_FALSE(e.linker->underlined());
}

TEST(DefinitionLinkerTest, SeveralAnswersAreOfferedAndTheKeysChoose) {
    LinkedEditor e;
    // The order matters below: the selection starts on lib/parse.py, so one press of Down reaches
    // lib/json.py.
    e.harness.client->answer("definitions", std::vector<SymbolHit>{definitionLinkerHit("lib/parse.py", 3),
                                                                   definitionLinkerHit("lib/json.py", 10, "Decoder"),
                                                                   definitionLinkerHit("lib/xml.py", 7, "Reader")});
    e.view.setFocus();
    QTest::mouseClick(e.view.viewport(), Qt::LeftButton, Qt::ControlModifier, e.pointOf(kParseAt));
    e.settle();
    ASSERT_TRUE(e.linker->picker().isShown());
    EXPECT_EQ(e.linker->picker().choice().hits().size(), 3u);
    EXPECT_TRUE(e.opened.empty());
    // The keys go to the editor, not to the picker, which shows that the list can be steered while
    // the editor keeps the focus.
    QTest::keyClick(&e.view, Qt::Key_Down);
    QTest::keyClick(&e.view, Qt::Key_Return);
    ASSERT_EQ(e.opened.size(), 1u);
    EXPECT_EQ(e.opened.front().path, "lib/json.py");
    EXPECT_FALSE(e.linker->picker().isShown());
}

TEST(DefinitionLinkerTest, GoKeyInWhiteSpaceSaysNoSymbol) {
    LinkedEditor e;
    e.view.applyText(QStringLiteral("x = 1\n\n    \n"));
    e.view.setFocus();
    // The first line takes offsets 0 to 5 and the empty one 6, so the four spaces are 7 to 10 and
    // offset 9 has a space on both sides.
    e.view.setCaretOffset(9, false);
    QTest::keyClick(&e.view, Qt::Key_B, Qt::ControlModifier);
    e.settle();
    ASSERT_TRUE(e.linker->picker().isShown());
    EXPECT_EQ(e.linker->picker().choice().message(), QStringLiteral("No symbol at the caret."));
    // The message comes from the text alone, without asking the client.
    EXPECT_TRUE(e.harness.client->calls("definitions").empty());
}

// In the program every key passes its app-wide filter first: the go to
// definition key reaches the linker of the view with the focus, once per
// press, and does nothing at all in a field that has no linker.
TEST(DefinitionLinkerTest, TheProgramsKeyFilterHandsTheGoKeyToTheFocusedViewOnly) {
    LinkedEditor e;
    QStringList dispatched;
    AppKeyFilter filter([&](const QString& id) {
        // Collects the ids the filter hands on as commands. The list must stay empty, as the go
        // key belongs to the linker and not to this function.
        dispatched << id;
        return true;
    });
    qApp->installEventFilter(&filter);
    // A failed ASSERT returns early, so the guard takes the filter off the application on every
    // way out. Being declared after the filter, it runs while the filter still exists.
    auto removeFilter = qScopeGuard([&] { qApp->removeEventFilter(&filter); });
    e.harness.client->answer("definitions", std::vector<SymbolHit>{definitionLinkerHit("lib/parse.py", 3)});
    e.view.activateWindow();
    e.view.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e.view));
    e.view.setCaretOffset(kParseAt, false);
    QTest::keyClick(&e.view, Qt::Key_B, Qt::ControlModifier);
    // The last argument marks this press as auto-repeat, as when the key is held down; keyClick()
    // makes only fresh presses. It must not add a second lookup.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(&e.view, &repeat);
    e.settle();
    ASSERT_EQ(e.harness.client->calls("definitions").size(), 1u);
    ASSERT_EQ(e.opened.size(), 1u);
    // Unchanged text shows that neither press was also taken as typing.
    EXPECT_EQ(e.view.text(), QStringLiteral("import json\nresult = parse(json.loads(data))\n"));

    QLineEdit field;
    field.show();
    field.activateWindow();
    field.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    QTest::keyClick(&field, Qt::Key_B, Qt::ControlModifier);
    e.settle();
    // Still the one call from the editor: the key in the plain field neither reaches the earlier
    // linker nor starts a lookup.
    EXPECT_EQ(e.harness.client->calls("definitions").size(), 1u);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_TRUE(dispatched.isEmpty());
}

// A sheet over the window (Go to Line) that closes with no window manager to
// hand activation back leaves no window active, and the keys still come to
// the window: the go key reaches the linker of that window's focus.
TEST(DefinitionLinkerTest, TheGoKeyReachesTheFocusOfAWindowThatIsNotActive) {
    LinkedEditor e;
    AppKeyFilter filter([](const QString&) { return true; });
    qApp->installEventFilter(&filter);
    auto removeFilter = qScopeGuard([&] { qApp->removeEventFilter(&filter); });
    e.harness.client->answer("definitions", std::vector<SymbolHit>{definitionLinkerHit("lib/parse.py", 3)});
    {
        // The inner block destroys the sheet while it is the active window, which leaves the
        // application without one.
        QLineEdit sheet;
        sheet.show();
        sheet.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    }
    QApplication::processEvents();
    // In an inactive window this only sets which widget the window would give the focus to; the
    // application's focus widget stays null, as checked below.
    e.view.setFocus();
    e.view.setCaretOffset(kParseAt, false);
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    // Sent to the window and not to the view, so Qt has to find the receiving widget itself, as it
    // does for a real key.
    QTest::keyClick(e.view.windowHandle(), Qt::Key_B, Qt::ControlModifier);
    e.settle();
    EXPECT_EQ(e.harness.client->calls("definitions").size(), 1u);
    EXPECT_EQ(e.opened.size(), 1u);
    EXPECT_EQ(e.view.text(), QStringLiteral("import json\nresult = parse(json.loads(data))\n"));
}

TEST(DefinitionLinkerTest, DetachWhileALookupWaitsShowsNothingLater) {
    LinkedEditor e;
    // Holds back the answer to the next lookup until releaseAll(), which leaves a gap in which to
    // detach.
    e.harness.client->deferNext("definitions");
    QTest::mouseClick(e.view.viewport(), Qt::LeftButton, Qt::ControlModifier, e.pointOf(kParseAt));
    // Only drain() here and not settle(): the request has to be out, with its answer still held,
    // when detach() comes.
    e.harness.drain();
    e.linker->detach();
    e.harness.client->releaseAll();
    e.settle();
    EXPECT_TRUE(e.opened.empty());
    EXPECT_FALSE(e.linker->picker().isShown());
    QTest::mouseClick(e.view.viewport(), Qt::LeftButton, Qt::ControlModifier, e.pointOf(kParseAt));
    e.settle();
    // The one call is the lookup from before detach(); the second click added none.
    EXPECT_EQ(e.harness.client->calls("definitions").size(), 1u);  // nothing listens any more
}

TEST(DefinitionPickerTest, WithoutBlendingThePanelIsClippedToItsSlab) {
    DefinitionPicker picker;
    picker.say(QStringLiteral("No symbol at the caret."), QRect(300, 300, 40, 16));
    QApplication::processEvents();
    auto* panel = qobject_cast<DefinitionPickerPanel*>(picker.panel());
    ASSERT_NE(panel, nullptr);
    panel->setBackdropBlends(true);
    // An empty mask means that the widget is not clipped at all.
    EXPECT_TRUE(panel->mask().isEmpty());
    panel->setBackdropBlends(false);
    EXPECT_EQ(panel->mask(), QRegion(panel->contentRect()));
    // A panel that grows keeps its clip on the new slab.
    picker.show(
        QStringLiteral("parse"), {definitionLinkerHit("lib/json.py", 10, "Decoder")}, [](const SymbolHit&) {},
        QRect(300, 300, 40, 16));
    QApplication::processEvents();
    // Showing new content must not reset the setting, and the mask has to follow the new content
    // rectangle, not the one from the message.
    EXPECT_FALSE(panel->backdropBlends());
    EXPECT_EQ(panel->mask(), QRegion(panel->contentRect()));
    panel->setBackdropBlends(true);
    EXPECT_TRUE(panel->mask().isEmpty());
    picker.close();
}

TEST(DefinitionPickerScreenshots, ListAndMessage) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        // The palette belongs to the whole application, so it is set before the picker is built
        // and put back to light after the loop for later tests.
        QApplication::setPalette(ThemeController::palette(look));
        DefinitionPicker picker;
        std::vector<SymbolHit> hits = {definitionLinkerHit("src/parser/Parser.ts", 42, "Parser"),
                                       definitionLinkerHit("src/legacy/very/deep/folder/of/old/code/parse.py", 7),
                                       definitionLinkerHit("lib/json.py", 10, "Decoder")};
        hits[1].kind = SymbolKind::Function;
        // Replaces the Method kind that the container gave this hit, so the picture shows three
        // different kinds.
        hits[2].kind = SymbolKind::Constant;
        picker.show(
            QStringLiteral("parse"), hits, [](const SymbolHit&) {}, QRect(300, 300, 40, 16));
        picker.choice().moveSelection(1);
        QApplication::processEvents();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        // save() returns false when the file cannot be written, so a folder that could not be
        // created shows up here.
        EXPECT_TRUE(picker.panel()->grab().save(QStringLiteral("%1/definition-picker-%2.png").arg(folder, theme)));
        // The same picker goes from list to message, so the second picture also covers a panel
        // that changes its content while open.
        picker.say(QStringLiteral("No definition found for parse."), QRect(300, 300, 40, 16));
        QApplication::processEvents();
        EXPECT_TRUE(picker.panel()->grab().save(QStringLiteral("%1/definition-message-%2.png").arg(folder, theme)));
        picker.close();
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui::testing
