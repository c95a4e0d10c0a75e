#pragma once
// A scrolling list of output lines that paints only the rows in view: the
// shown run's output (head, cut note, tail) or the rows of a comparison.
// Lines wrap at the view's width (the font is fixed-pitch, so a line's row
// count follows from its length) and are never cut off; the notes among them
// are sentences and break between words. The row layout is
// rebuilt from the lines' lengths when lines change or the width does, one
// pass with no text shaping, so a run printing fast keeps the window's
// frames short. GUI thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QFont>

namespace tolvan::ui {

class ShellLinesView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Kind { Out, Err, Note, Context, Added, Removed, Fold, Empty };
    struct Row {
        const std::string* text = nullptr;  // lines are read where they live
        QString note;                       // Note, Fold and Empty rows
        Kind kind = Kind::Out;
    };
    // Answers the row at a position, which stays valid until the next change.
    using Rows = std::function<Row(std::int64_t index)>;

    explicit ShellLinesView(QWidget* parent = nullptr);

    // Lines changed: `count` rows from now on; `toEnd` scrolls to the last.
    void setRows(std::int64_t count, Rows rows, bool toEnd);
    void setLineFont(const QFont& font);
    const QFont& lineFont() const { return font_; }
    std::int64_t rowCount() const { return count_; }
    // The row shown at a position, as painted.
    Row row(std::int64_t index) const { return rows_ && index >= 0 && index < count_ ? rows_(index) : Row{}; }
    // How many screen lines the rows take at the current width.
    std::int64_t screenLines() const { return starts_.empty() ? 0 : starts_.back(); }
    bool atEnd() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // Home and End, with or without Ctrl, go to the first and the last line.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void relayout();
    int columns() const;
    // Notes, folds and the empty text are sentences: they break between
    // words, measured in the line font.
    static int sentenceLeft(Kind kind);
    int sentenceWidth(Kind kind) const;
    std::int64_t sentenceLines(const QString& text, Kind kind) const;
    std::int64_t rowAt(int y) const;
    static std::int64_t codePoints(const std::string& text);

    Rows rows_;
    std::int64_t count_ = 0;
    std::vector<std::int64_t> starts_;  // first screen line of each row, then the total
    QFont font_;
    int lineHeight_ = 16;
    int charWidth_ = 8;
};

}  // namespace tolvan::ui
