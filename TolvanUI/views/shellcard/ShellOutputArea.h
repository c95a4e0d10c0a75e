#pragma once
// The shell card's lower part: the explanation while the card has no run to
// show, else the shown run's output (following the end while it runs), or,
// with the comparison switch on and a run before it, the comparison of the
// two, which the card's model computes off the GUI thread once per pair.
// GUI thread only.

#include <cstdint>

#include <QPointer>
#include <QStackedWidget>

class QLabel;

namespace tolvan::ui {

class ShellCardModel;
class ShellRuns;
class ShellLinesView;

class ShellOutputArea : public QStackedWidget {
    Q_OBJECT
public:
    ShellOutputArea(ShellCardModel& card, ShellRuns& cards, QWidget* parent = nullptr);

    // Everything again (a new run, another shown run, the switch).
    void refresh();
    // The live run gained lines or a new state.
    void refreshLive();

    enum class Page { Explanation, Output, Comparison };
    Page page() const;
    ShellLinesView& outputView() const { return *output_; }
    ShellLinesView& comparisonView() const { return *diff_; }
    QString explanationText() const;
    QString comparisonHeader() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showOutput(bool firstShow);
    void showComparison();

    QPointer<ShellCardModel> card_;
    ShellRuns& cards_;
    QLabel* explanation_;
    ShellLinesView* output_;
    QWidget* comparison_;
    QLabel* against_;
    QLabel* counts_;
    ShellLinesView* diff_;
    std::int64_t shownCount_ = -1;
    const void* shownRun_ = nullptr;
};

}  // namespace tolvan::ui
