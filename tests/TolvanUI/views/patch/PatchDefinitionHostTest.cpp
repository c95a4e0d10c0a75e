// The definition link in a patch pane: with Ctrl held over a name on a line
// of file text, the pointer is a pointing hand and stays one after the text
// view has handled the move (which sets its own cursor); off the name, or
// without Ctrl, it is the I-beam again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/patch/PatchSource.h"
#include "TolvanUI/models/patch/PatchState.h"
#include "TolvanUI/views/definitions/DefinitionLinker.h"
#include "TolvanUI/views/patch/PatchScrollView.h"
#include "TolvanUI/views/patch/PatchTextView.h"
#include "tests/TolvanUI/models/patch/PatchFixture.h"
#include "tests/TolvanUI/support/BoxHarness.h"

namespace tolvan::ui::testing {
namespace {

// Shows a one-hunk patch in a real pane whose linker has a definition source, so hover can be
// driven with synthetic mouse moves. The pane is shown and events are processed before the source
// is set, so `at` reads positions from a view that has been laid out.
struct PatchLinkRig {
    PatchLinkRig() {
        GitFileDiff file{"app/main.py"};
        // `old_sum`, `new_sum` and `print` each stand on one line only, the removed, the added and
        // the context line. `at` takes the first row holding the text, so a word such as `total`,
        // found on all three, would not tell the cases apart.
        file.hunks = {patchtest::hunk(1, 2, 1, 2, "-total = old_sum(xs)\n+total = new_sum(xs)\n print(total)\n")};
        file.newLines = 3;
        const auto docs = PatchDocument::build(PatchSource{file, GitFileChange::Status::Modified}, PatchState{},
                                               nullptr, PatchLayout::Unified, {});
        pane.resize(700, 300);
        pane.show(docs[0]);
        pane.show();
        QApplication::processEvents();
        DefinitionSource source{harness.calls(), "repo", std::string("app/main.py"), {}, {}, std::nullopt, true};
        source.open = [](const SymbolHit&) {};
        pane.linker()->setSource(source);
    }
    QPoint at(const QString& what) const {
        const PatchDocument& doc = *view.document();
        for (int row = 0; row < int(doc.starts().size()); ++row) {
            const auto column = doc.rowText(row).toString().indexOf(what);
            if (column < 0) continue;
            // One character past the start aims inside the name instead of at its edge: for
            // `new_sum` the point is the middle of the "e".
            return view.characterRect(doc.starts()[std::size_t(row)] + column + 1).center().toPoint();
        }
        // A null point means that no row holds the text; the test asserts against it before moving
        // the pointer.
        return {};
    }
    void move(const QPoint& point, Qt::KeyboardModifiers modifiers) {
        // No button is down, so this is a hover and not a drag, and the modifiers travel in the
        // event itself. It goes straight to the text view, then pending events run, so a cursor
        // change made after the view's own handling is in place when the test reads it.
        QMouseEvent event(QEvent::MouseMove, QPointF(point), QPointF(view.mapToGlobal(point)), Qt::NoButton,
                          Qt::NoButton, modifiers);
        QApplication::sendEvent(&view, &event);
        QApplication::processEvents();
    }

    BoxHarness harness;
    PatchScrollView pane;
    // Bound from `pane`, so it has to be declared after it.
    PatchTextView& view = *pane.textView();
};

TEST(PatchDefinitionLink, ThePointingHandStaysOverALinkAfterTheViewHasSetItsCursor) {
    PatchLinkRig rig;
    const struct {
        const char* name;
        const char* over;
        Qt::KeyboardModifiers modifiers;
        bool linked;
    } cases[] = {
        {"ctrl over an added line's call", "new_sum", Qt::ControlModifier, true},
        {"ctrl over a context line's call", "print", Qt::ControlModifier, true},
        {"no modifier over the call", "new_sum", Qt::NoModifier, false},
        {"ctrl over a removed line's call", "old_sum", Qt::ControlModifier, true},
        {"ctrl and shift over the call", "new_sum", Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    // All cases share one rig, so each case without a link follows one that made a link: the
    // underline and the hand must also go away again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint point = rig.at(QString::fromLatin1(c.over));
        ASSERT_FALSE(point.isNull());
        rig.move(point, c.modifiers);
        EXPECT_EQ(rig.pane.linker()->underlined().has_value(), c.linked);
        EXPECT_EQ(rig.view.cursor().shape(), c.linked ? Qt::PointingHandCursor : Qt::IBeamCursor);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
