#pragma once
// The find panel's result list: a header per file and a row per matching
// line, with the matches coloured. Rows are painted, not made as widgets,
// so thousands of lines cost only what is on screen. A click on a line row
// selects and opens it; its context menu offers Open, Open in Split and
// Copy Path. File rows take no clicks; a file whose lines were cut ends in
// a More row that opens the file to find the rest. GUI thread only.

#include <functional>
#include <vector>

#include <QListView>

#include "TolvanUI/models/find/FindPanelRows.h"

namespace tolvan::ui {

class FindResultRows;

class FindResultList : public QListView {
    Q_OBJECT
public:
    static constexpr int kFileRowHeight = 30;
    static constexpr int kLineRowHeight = 22;

    explicit FindResultList(QWidget* parent = nullptr);

    void setResults(std::vector<TextFileHits> files, FindPanelRows::Lists lists, FindPanelRows::RootName rootName);
    void setSelectedHit(std::int64_t hit);
    const FindPanelRows::Lists& lists() const;
    // The row of hit `hit`, for scrolling and for tests.
    QModelIndex indexOfHit(std::int64_t hit) const;

Q_SIGNALS:
    void hitClicked(std::int64_t hit);
    // The More row of a file whose lines were cut: open it to find the rest.
    void moreClicked(std::size_t file);
    void openRequested(std::int64_t hit, bool split);
    void copyPathRequested(std::int64_t hit);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void revealSelected();
    FindResultRows* rows_ = nullptr;
};

}  // namespace tolvan::ui
