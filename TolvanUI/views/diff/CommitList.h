#pragma once
// The commits tab of a changes card: a filter row (a subject-or-hash
// search, an author filter and, while they narrow the list, the count of
// what passes), a hairline, then the first that applies of: the error of a
// failed load with Retry, the rows of the passing commits, the note of a
// range without commits, or a progress bar while the commits load. The two
// filter texts live as long as the view; the commits are the card model's.
// GUI thread only.

#include <vector>

#include <QWidget>

#include "TolvanUI/models/diff/CommitFilter.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"

class QLabel;
class QStackedWidget;

namespace tolvan::ui {

class CommitRows;
class CommitSearchField;
class DiffCardModel;
class PartButton;
class SystemActions;

class CommitList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFilterHeight = 32;
    static constexpr int kAuthorWidth = 180;
    static constexpr int kErrorWidth = 440;

    struct Services {
        SystemActions& system;
        Clock& clock;
    };

    CommitList(DiffCardModel& diff, Services services, QWidget* parent = nullptr);

    // The indexes of the summary's commits that pass both filters now.
    std::vector<std::size_t> filteredCommits() const;
    // Clears the shown error and loads the commits again.
    void retryCommits();

    CommitFilter::Area area() const { return area_; }
    CommitSearchField* queryField() const { return query_; }
    CommitSearchField* authorField() const { return author_; }
    QLabel* countLabel() const { return count_; }
    QLabel* errorLabel() const { return error_; }
    QLabel* emptyLabel() const { return empty_; }
    PartButton* retryButton() const { return retry_; }
    CommitRows* rows() const { return rows_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildFilterRow();
    void buildBody();
    void refresh();
    void scheduleRefresh();
    void applyColors();
    void fitError();

    DiffCardModel& diff_;
    Services services_;
    CommitSearchField* query_ = nullptr;
    CommitSearchField* author_ = nullptr;
    QLabel* count_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* errorIcon_ = nullptr;
    QLabel* error_ = nullptr;
    PartButton* retry_ = nullptr;
    CommitRows* rows_ = nullptr;
    QLabel* empty_ = nullptr;
    CommitFilter::Area area_ = CommitFilter::Area::Loading;
    CoalescedCall refreshOnce_{this, [this] { refresh(); }};
};

}  // namespace tolvan::ui
