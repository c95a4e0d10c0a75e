#pragma once
// The explain tab of a query card: the explain's error in the error box, a
// line of text while there is no plan, or the plan as a list of rows (a
// header, one row per visible node, the planning and execution times) that
// scrolls both ways. A click on a row folds or unfolds its node. The view
// keeps nothing of the card but reads it afresh through `read` on every
// refresh; its only state is the set of folded nodes, which lives as long as
// the view. The card view calls refresh() whenever the card's plan, its
// analysed flag, the explaining flag or the explain's error changes. GUI
// thread only.

#include <functional>
#include <optional>

#include <QWidget>

#include "TolvanCore/base/APIError.h"
#include "TolvanUI/models/query/ExplainTree.h"
#include "TolvanUI/models/query/ExplainTreeSource.h"

class QLabel;
class QListView;
class QStackedLayout;

namespace tolvan::ui {

class ErrorBox;
class ExplainViewDelegate;
class ExplainViewRows;

class ExplainView : public QWidget {
    Q_OBJECT
public:
    // What the card holds now; the pointers need to hold only during the call.
    using Read = std::function<ExplainTreeSource()>;

    explicit ExplainView(Read read, QWidget* parent = nullptr);
    ~ExplainView() override;

    void refresh();
    // What a click on the row at `index` does: folds or unfolds its node.
    void toggle(int index);

    ExplainTree::Content content() const { return content_; }
    const ExplainTree& tree() const { return tree_; }
    QListView* list() const { return list_; }
    ExplainViewRows& rows() const { return *rows_; }
    ExplainViewDelegate& delegate() const { return *delegate_; }
    QLabel* message() const { return message_; }
    ErrorBox* errorBox() const { return errorBox_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showError(const APIError& error);
    void applyTones();

    Read read_;
    ExplainTree tree_;
    ExplainTree::Content content_ = ExplainTree::Content::Message;
    QStackedLayout* stack_ = nullptr;
    QWidget* errorPage_ = nullptr;
    ErrorBox* errorBox_ = nullptr;
    std::optional<APIError> shownError_;
    QLabel* message_ = nullptr;
    QListView* list_ = nullptr;
    ExplainViewRows* rows_ = nullptr;
    ExplainViewDelegate* delegate_ = nullptr;
    int pressed_ = -1;
};

}  // namespace tolvan::ui
