#pragma once
// The small bars around a query card's grid: the write preview bar (the
// would-be change, Discard and Apply) above it, the released notice (Run
// Again) or the result footer (the last rows, a bigger cap, back to the
// first rows) below it. Each bar is a row of its own made here and placed by
// the card view; refresh() reads the card's model and shows, hides and words
// them. They hold no state; each button starts one task that awaits one
// model operation. GUI thread only.

#include <QObject>
#include <QPointer>

class QLabel;
class QProgressBar;
class QWidget;

namespace tolvan::ui {

class BarButton;
class ElidedText;
class PartButton;
class QueryCardModel;

class QueryCardBars : public QObject {
    Q_OBJECT
public:
    QueryCardBars(QueryCardModel& model, QWidget* parent);

    // The rows with their hairlines, for the view's layout.
    QWidget* previewRow() const { return previewRow_; }
    QWidget* releasedRow() const { return releasedRow_; }
    QWidget* footerRow() const { return footerRow_; }

    void refresh();

    // Parts, for tests.
    QLabel* previewSentence() const { return previewSentence_; }
    ElidedText* previewTime() const { return previewTime_; }
    ElidedText* previewStatus() const { return previewStatus_; }
    PartButton* discardButton() const { return discard_; }
    BarButton* applyButton() const { return apply_; }
    ElidedText* releasedText() const { return releasedText_; }
    PartButton* runAgainButton() const { return runAgain_; }
    ElidedText* footerText() const { return footerText_; }
    PartButton* lastRowsButton() const { return lastRows_; }
    PartButton* loadUpToButton() const { return loadUpTo_; }
    PartButton* firstRowsButton() const { return firstRows_; }
    QProgressBar* tailProgress() const { return tailProgress_; }

private:
    void buildPreview(QWidget* parent);
    void buildReleased(QWidget* parent);
    void buildFooter(QWidget* parent);

    QPointer<QueryCardModel> model_;
    QWidget* previewRow_ = nullptr;
    QLabel* previewTitle_ = nullptr;
    QLabel* previewSentence_ = nullptr;
    ElidedText* previewTime_ = nullptr;
    ElidedText* previewStatus_ = nullptr;
    PartButton* discard_ = nullptr;
    BarButton* apply_ = nullptr;
    QWidget* releasedRow_ = nullptr;
    ElidedText* releasedText_ = nullptr;
    PartButton* runAgain_ = nullptr;
    QWidget* footerRow_ = nullptr;
    QLabel* footerIcon_ = nullptr;
    ElidedText* footerText_ = nullptr;
    QProgressBar* tailProgress_ = nullptr;
    PartButton* lastRows_ = nullptr;
    PartButton* loadUpTo_ = nullptr;
    PartButton* firstRows_ = nullptr;
};

}  // namespace tolvan::ui
