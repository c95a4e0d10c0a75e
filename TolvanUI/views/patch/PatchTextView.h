#pragma once
// The text of one patch pane: paints a PatchDocument's rows (backgrounds by
// row kind, the text in its colour runs, word marks, the no-newline mark),
// turns clicks on live labels into PatchActions, offers the hunk commands in
// its context menu, and passes single keys up. Sized to the whole document
// inside its PatchScrollView and painted only where exposed; each row's text
// layout is made once and kept while the document and the look stay the
// same. It never edits the text and decides nothing: the pane does. GUI
// thread only.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QCache>
#include <QFont>
#include <QWidget>

#include "TolvanUI/models/patch/PatchAction.h"

class QMenu;
class QTextLayout;

namespace tolvan::ui {

class PatchDocument;
class PatchTextViewRow;

class PatchTextView : public QWidget {
    Q_OBJECT
public:
    // The action, its row, and whether Alt was held (all hunks).
    using ActionHandler = std::function<void(const PatchAction& action, int row, bool alt)>;
    // A one-character key typed without Ctrl, Alt or Super; true when used.
    using KeyHandler = std::function<bool(const QString& key)>;
    // A find key of the editor keymap: open the find bar (with the
    // selection as its text when it can be one), or the next or previous
    // match.
    enum class Find { Open, Next, Previous };
    using FindHandler = std::function<void(Find find, const std::optional<QString>& seed)>;

    static constexpr int kInsetY = 4;   // above the first row and below the last
    static constexpr int kPadding = 8;  // left of every row's text

    explicit PatchTextView(QWidget* parent = nullptr);
    ~PatchTextView() override;

    void setDocument(std::shared_ptr<const PatchDocument> document);
    const std::shared_ptr<const PatchDocument>& document() const { return document_; }
    void setOnAction(ActionHandler handler) { onAction_ = std::move(handler); }
    void setOnKey(KeyHandler handler) { onKey_ = std::move(handler); }
    void setOnFind(FindHandler handler) { onFind_ = std::move(handler); }

    // Metrics of the document's font (the editor font without a document).
    double lineHeight() const { return lineHeight_; }
    double advance() const { return advance_; }
    double ascent() const { return ascent_; }
    const QFont& textFont() const { return font_; }

    // Geometry in this widget's coordinates (the whole document).
    std::optional<int> row(double y) const;
    QRectF rect(int row) const;
    std::optional<std::pair<int, int>> rows(const QRectF& area) const;
    // The box of the character at `offset` (zero width at a row's end).
    QRectF characterRect(qsizetype offset) const;
    // Where a row's text baseline lies below its top.
    double baseline() const;
    // The offset of the character whose box holds `point`; none past a
    // row's text or on an empty row.
    std::optional<qsizetype> characterAt(const QPointF& point) const;
    // The range (offset, length) drawn as a definition link, or none.
    void setLink(std::optional<std::pair<qsizetype, qsizetype>> link);
    const std::optional<std::pair<qsizetype, qsizetype>>& link() const { return link_; }

    // The action of the label under `point` on `row`: the nearest character,
    // its box grown by 2 px, must hold the point.
    std::optional<PatchAction> action(int row, const QPointF& point) const;
    // A single click at `point`: runs an expander or header label, toggles a
    // hunk on the rest of a header. True when used; `menuAt` is where a hunk
    // menu opens (none, as from the gutter: no menu).
    bool handleClick(bool alt, std::optional<QPoint> menuAt, const QPointF& point);
    // The hunk commands of `hunk` as menu actions (all, or only the rollback).
    void addHunkMenuItems(QMenu& menu, int hunk, int row, bool all);

    // The caret and the selection, as offsets into the document's text.
    qsizetype caret() const { return caret_; }
    qsizetype anchor() const { return anchor_; }
    void setCaret(qsizetype offset);
    void setSelection(qsizetype anchor, qsizetype caret) { select(anchor, caret); }
    QString selectedText() const;
    // The menu the context-menu event shows at `row` (for tests and the event).
    std::unique_ptr<QMenu> contextMenu(std::optional<int> row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const PatchTextViewRow* laidRow(int row) const;
    const QTextLayout* layout(int row) const;
    qsizetype offsetAt(const QPointF& point) const;
    void measure();
    void copySelection() const;
    void select(qsizetype anchor, qsizetype caret);

    std::shared_ptr<const PatchDocument> document_;
    ActionHandler onAction_;
    KeyHandler onKey_;
    FindHandler onFind_;
    QFont font_;
    QFont noteFont_;
    double lineHeight_ = 20;
    double advance_ = 8;
    double ascent_ = 12;
    double descent_ = 4;
    qsizetype caret_ = 0;
    qsizetype anchor_ = 0;
    std::optional<std::pair<qsizetype, qsizetype>> link_;
    bool selecting_ = false;
    mutable QCache<int, PatchTextViewRow> layouts_;
    mutable bool layoutsDark_ = false;
};

}  // namespace tolvan::ui
