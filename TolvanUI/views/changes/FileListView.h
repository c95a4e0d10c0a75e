#pragma once
// The changed-files list of a changes card: a header with Stage All, the
// filter field, the count of viewed files and the keys the card answers to,
// a hairline, then the rows. It owns the list's model, `FileList`, which
// keeps the filter and the collapsed folders for as long as the view lives;
// the card's view hands that model the card's state and installs the card's
// actions on it. GUI thread only.

#include <QWidget>

class QLabel;
class QLineEdit;

namespace tolvan::ui {

class FileList;
class FileListRows;
class IconButton;
class KeyCap;
class SystemActions;

class FileListView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 26;

    explicit FileListView(SystemActions* system, QWidget* parent = nullptr);

    FileList& list() const { return *list_; }
    FileListRows* rows() const { return rows_; }
    IconButton* stageAllButton() const { return stageAll_; }
    QLineEdit* filterField() const { return filter_; }
    QLabel* viewedLabel() const { return viewed_; }
    KeyCap* keys() const { return keys_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateHeader();
    void applyColors();

    FileList* list_ = nullptr;
    IconButton* stageAll_ = nullptr;
    IconButton* filterSymbol_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QLabel* viewed_ = nullptr;
    KeyCap* keys_ = nullptr;
    FileListRows* rows_ = nullptr;
};

}  // namespace tolvan::ui
