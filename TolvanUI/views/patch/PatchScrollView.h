#pragma once
// One pane of the patch view: a scroll area over a PatchTextView sized to
// its whole document (lines never wrap; long ones scroll sideways), with a
// PatchGutter in its left margin that follows every scroll. Puts one
// PatchDocument on screen and offers the small scroll steps the patch view's
// reading place and keys need. Which document it shows and what clicks and
// keys do, the patch view decides. GUI thread only.

#include <memory>
#include <optional>

#include <QScrollArea>

namespace tolvan::ui {

class DefinitionLinker;
class PatchDocument;
class PatchFindBar;
class PatchGutter;
class PatchTextView;

class PatchScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit PatchScrollView(QWidget* parent = nullptr);
    ~PatchScrollView() override;

    PatchTextView* textView() const { return textView_; }
    PatchGutter* gutter() const { return gutter_; }
    PatchFindBar* findBar() const { return findBar_; }
    // Go to definition on the text; detached by the patch view before it
    // drops the pane.
    DefinitionLinker* linker() const { return linker_; }

    // The document's text with the caret at its start; the gutter sized for
    // its numbers; the text view as wide as its longest line and at least as
    // tall as the visible area.
    void show(std::shared_ptr<const PatchDocument> document);
    using QScrollArea::show;
    void fitWidth();
    // Scrolls to `y` (clamped), keeping the horizontal position or going back
    // to the left edge.
    void scrollToY(double y, bool resetX);
    double visibleTop() const;
    // The caret's row while it is on screen.
    std::optional<int> visibleCaretRow() const;
    // The next (+1) or previous (-1) hunk header: to 2 px below the top, with
    // the caret at its start.
    void jumpHunk(int step);
    // Scrolls so the row holding `offset` is on screen, and its character.
    void reveal(qsizetype offset);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeGutter();
    void fitHeight();

    PatchTextView* textView_;
    PatchGutter* gutter_;
    PatchFindBar* findBar_;
    DefinitionLinker* linker_;
};

}  // namespace tolvan::ui
