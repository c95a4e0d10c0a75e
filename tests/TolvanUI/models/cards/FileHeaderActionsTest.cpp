/*
 * Checks what a file card's header offers and what its buttons then do. FileHeaderPlan::of works
 * out a plan from the card's facts, whether it is dirty, whether the window may edit, and the view
 * switches. The view, discard and save actions take such a plan, so it has to be built again after
 * the preferences or the card change; an earlier one describes the earlier state. Switches live in
 * Prefs, while HeaderFileCard counts the rereads and saves that reach it.
 */
#include "TolvanUI/models/cards/FileHeaderActions.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/runtime/Prefs.h"
#include "tests/TolvanUI/support/HeaderFileCard.h"

namespace tolvan::ui::testing {
namespace {

// A file whose text is loaded; loading and saving keep their defaults. Whether an SVG can be drawn
// is a fact of its own, not derived from the path: "broken.svg" without it gets no view switch.
FileCardFacts textFile(const std::string& path, bool svg = false) {
    FileCardFacts f;
    f.rootId = "web";
    f.path = path;
    f.hasText = true;
    f.hasSvgImage = svg;
    return f;
}

// Shown while a file is rendered. The view switch's symbol stands for what a click leads to, so a
// file showing its source has the book, eye or picture symbol instead.
const QString kSource = QStringLiteral("chevron.left.forwardslash.chevron.right");

// The extension, in upper or lower case, picks the view; a picture also needs a drawable image.
// Rendering then needs the matching setting on and no unsaved text. For "page.htm" with the
// preview on but dirty, the view stays Preview, rendered is false, and the switch is disabled at
// opacity 0.45.
TEST(FileHeaderActions, TheViewSwitchFollowsTheFileAndItsSetting) {
    using V = FileHeaderPlan::View;
    const FileViewSwitches defaults;  // wraps, reader on, preview off
    // The fields are wraps, reader and htmlPreview, in that order. The reader field governs both
    // Markdown and SVG, which is why this value also serves the "svg with the reader off" case.
    const FileViewSwitches readerOff{true, false, false};
    const FileViewSwitches previewOn{true, true, true};
    const struct {
        const char* name;
        FileCardFacts file;
        bool dirty;
        FileViewSwitches switches;
        V view;
        bool rendered;
        QString symbol;
        QString help;
    } cases[] = {
        {"markdown read", textFile("README.md"), false, defaults, V::Reader, true, kSource,
         QStringLiteral("Show the source.")},
        {"markdown with unsaved text shows its source", textFile("docs/Guide.MD"), true, defaults, V::Reader, false,
         QStringLiteral("book"), QStringLiteral("Save or discard the changes to read the file.")},
        {"markdown with the reader off", textFile("a.mdx"), false, readerOff, V::Reader, false, QStringLiteral("book"),
         QStringLiteral("Read.")},
        {"html with the preview off", textFile("index.html"), false, defaults, V::Preview, false, QStringLiteral("eye"),
         QStringLiteral("Preview the page.")},
        {"html previewed", textFile("page.XHTML"), false, previewOn, V::Preview, true, kSource,
         QStringLiteral("Show the source.")},
        {"dirty html", textFile("page.htm"), true, previewOn, V::Preview, false, QStringLiteral("eye"),
         QStringLiteral("Save or discard the changes to preview the page.")},
        {"svg drawn", textFile("logo.svg", true), false, defaults, V::Picture, true, kSource,
         QStringLiteral("Show the source.")},
        {"svg with the reader off", textFile("logo.svg", true), false, readerOff, V::Picture, false,
         QStringLiteral("photo"), QStringLiteral("Show the picture.")},
        {"dirty svg", textFile("logo.svg", true), true, defaults, V::Picture, false, QStringLiteral("photo"),
         QStringLiteral("Save or discard the changes to see the picture.")},
        {"svg that does not draw has no switch", textFile("broken.svg"), false, defaults, V::None, false, {}, {}},
        {"plain code has no switch", textFile("src/app.ts"), false, defaults, V::None, false, {}, {}},
        {"a dot folder is no extension", textFile(".md/notes"), false, defaults, V::None, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileHeaderPlan plan = FileHeaderPlan::of(c.file, c.dirty, true, c.switches);
        EXPECT_EQ(plan.view, c.view);
        EXPECT_EQ(plan.rendered, c.rendered);
        EXPECT_EQ(plan.viewSwitch.shown, c.view != V::None);
        EXPECT_EQ(plan.viewSwitch.symbol, c.symbol);
        EXPECT_EQ(plan.viewSwitch.help, c.help);
        // A file without a switch has no enabled state or opacity worth comparing. For the others,
        // unsaved text both disables and dims the switch.
        if (plan.viewSwitch.shown) {
            EXPECT_EQ(plan.viewSwitch.enabled, !c.dirty);
            EXPECT_EQ(plan.viewSwitch.opacity(), c.dirty ? 0.45 : 1.0);
        }
        // The wrap switch is there exactly while the code editor shows.
        EXPECT_EQ(plan.wrap.shown, !c.rendered);
    }
}

TEST(FileHeaderActions, TheToolbarShowsWhatTheFileAndTheWindowAllow) {
    // The first five flags are input, the rest is expected. Rows that leave out the opacities
    // expect 1.0. While saving, Save is disabled yet keeps its tint and full opacity, unlike the
    // disabled Save of a clean file, which is drawn at 0.45 without a tint.
    const struct {
        const char* name;
        bool hasText, loading, saving, dirty, editable;
        bool empty, spinner, group, discardEnabled, saveEnabled, saveTinted;
        double discardOpacity = 1.0, saveOpacity = 1.0;
    } cases[] = {
        {"picture, binary or too large: nothing", false, false, false, false, true, true, false, false, false, false,
         false},
        {"a picture while it loads: the spinner only", false, true, false, false, true, false, true, false, false,
         false, false},
        {"clean text", true, false, false, false, true, false, false, true, false, false, false, 0.45, 0.45},
        {"dirty text", true, false, false, true, true, false, false, true, true, true, true},
        {"dirty while saving: no second save, drawn full", true, false, true, true, true, false, true, true, true,
         false, true, 1.0, 1.0},
        {"read-only window: no Discard, no Save", true, false, false, true, false, false, false, true, false, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileCardFacts f = textFile("src/app.ts");
        // Overrides the loaded text that textFile sets, so that rows for pictures and loading
        // files have none. The dirty state is not among the facts and goes to the plan separately.
        f.hasText = c.hasText;
        f.loading = c.loading;
        f.saving = c.saving;
        const FileHeaderPlan plan = FileHeaderPlan::of(f, c.dirty, c.editable, FileViewSwitches{});
        EXPECT_EQ(plan.empty, c.empty);
        EXPECT_EQ(plan.spinner, c.spinner);
        EXPECT_EQ(plan.wrap.shown, c.group);
        // The wrap switch needs just the text, while Discard and Save also need a window that may
        // edit. The read-only row therefore keeps the wrap switch and loses the other two.
        EXPECT_EQ(plan.discard.shown, c.group && c.editable);
        EXPECT_EQ(plan.save.shown, c.group && c.editable);
        // Enabled counts here only together with shown, so a hidden button may carry either value.
        EXPECT_EQ(plan.discard.enabled && plan.discard.shown, c.discardEnabled);
        EXPECT_EQ(plan.save.enabled && plan.save.shown, c.saveEnabled);
        // Compared for hidden buttons too: the read-only row is dirty but must have no tint.
        EXPECT_EQ(plan.save.tint.has_value(), c.saveTinted);
        if (plan.save.shown) {
            EXPECT_EQ(plan.discard.opacity(), c.discardOpacity);
            EXPECT_EQ(plan.save.opacity(), c.saveOpacity);
        }
    }
    // The remaining symbols and texts are checked once, on a dirty file in a window that may edit.
    const FileHeaderPlan plan = FileHeaderPlan::of(textFile("a.txt"), true, true, FileViewSwitches{});
    EXPECT_EQ(plan.discard.symbol, QStringLiteral("arrow.uturn.backward"));
    EXPECT_EQ(plan.discard.help, QStringLiteral("Discard Changes: Read the file again."));
    EXPECT_EQ(plan.save.symbol, QStringLiteral("square.and.arrow.down"));
    EXPECT_EQ(plan.save.help, QStringLiteral("Save (Ctrl+S)."));
}

TEST(FileHeaderActions, SwitchesArePreferencesEveryFileCardShares) {
    auto prefs = Prefs::inMemory();
    EXPECT_EQ(FileViewSwitches::read(*prefs), (FileViewSwitches{true, true, false}));
    prefs->setString(QStringLiteral("file.wraps"), QStringLiteral("yes"));  // not a Boolean: the default
    EXPECT_TRUE(FileViewSwitches::read(*prefs).wraps);

    // The stored "yes" reads as the default, true, so the first flip turns wrapping off and the
    // second turns it on again. Unlike the view switch, the wrap switch's help describes the
    // present state, not what a click would do.
    FileHeaderActions::flipWraps(*prefs);
    FileHeaderPlan plan = FileHeaderPlan::of(textFile("a.txt"), false, true, FileViewSwitches::read(*prefs));
    EXPECT_EQ(plan.wrap.symbol, QStringLiteral("arrow.left.and.right.text.vertical"));
    EXPECT_EQ(plan.wrap.help, QStringLiteral("Long lines scroll sideways."));
    FileHeaderActions::flipWraps(*prefs);
    plan = FileHeaderPlan::of(textFile("a.txt"), false, true, FileViewSwitches::read(*prefs));
    EXPECT_EQ(plan.wrap.symbol, QStringLiteral("text.alignleft"));
    EXPECT_EQ(plan.wrap.help, QStringLiteral("Long lines wrap."));

    // Showing an SVG picture turns the Markdown reader on as well: one setting.
    prefs->setBool(QStringLiteral("file.markdownReader"), false);
    FileHeaderActions::flipView(
        *prefs, FileHeaderPlan::of(textFile("logo.svg", true), false, true, FileViewSwitches::read(*prefs)));
    EXPECT_TRUE(FileHeaderPlan::of(textFile("README.md"), false, true, FileViewSwitches::read(*prefs)).rendered);

    // The HTML switch writes only its own setting.
    FileHeaderActions::flipView(
        *prefs, FileHeaderPlan::of(textFile("index.html"), false, true, FileViewSwitches::read(*prefs)));
    // Wraps is on after its two flips, the reader is on from the SVG step, and the preview has
    // just been turned on.
    EXPECT_EQ(FileViewSwitches::read(*prefs), (FileViewSwitches{true, true, true}));
    FileHeaderActions::flipView(
        *prefs, FileHeaderPlan::of(textFile("index.html"), false, true, FileViewSwitches::read(*prefs)));
    EXPECT_FALSE(FileViewSwitches::read(*prefs).htmlPreview);

    // A dirty card's switch does nothing.
    FileHeaderActions::flipView(*prefs,
                                FileHeaderPlan::of(textFile("README.md"), true, true, FileViewSwitches::read(*prefs)));
    // The reader was on before the call and must stay on, although the dirty README is showing its
    // source.
    EXPECT_TRUE(FileViewSwitches::read(*prefs).reader);
}

// The plan decides whether a call goes through, so the same card is tried with a clean, a
// read-only and an editable plan. The counters are not reset in between; each expected number
// includes the earlier steps.
TEST(FileHeaderActions, DiscardAndSaveCallTheCardOnlyWhenOffered) {
    HeaderFileCard card(CardBody{CardBody::File{"web", "a.txt"}});
    card.set(textFile("a.txt"), false);
    FileHeaderPlan clean = FileHeaderPlan::of(card.facts, card.isDirty(), true, FileViewSwitches{});
    FileHeaderActions::discard(card, clean);
    FileHeaderActions::save(card, clean);
    EXPECT_EQ(card.rereads, 0);
    EXPECT_EQ(card.saves, 0);

    card.set(textFile("a.txt"), true);
    FileHeaderActions::save(card, FileHeaderPlan::of(card.facts, card.isDirty(), false, FileViewSwitches{}));
    EXPECT_EQ(card.saves, 0);  // the window may not edit this root

    FileHeaderActions::save(card, FileHeaderPlan::of(card.facts, card.isDirty(), true, FileViewSwitches{}));
    EXPECT_EQ(card.saves, 1);
    EXPECT_FALSE(card.isDirty());

    // The save above left the card clean, and a clean card's plan offers no Discard, so the card
    // is made dirty again first.
    card.set(textFile("a.txt"), true);
    FileHeaderActions::discard(card, FileHeaderPlan::of(card.facts, card.isDirty(), true, FileViewSwitches{}));
    EXPECT_EQ(card.rereads, 1);
}

}  // namespace
}  // namespace tolvan::ui::testing
