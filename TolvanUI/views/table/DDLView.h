#pragma once
// The DDL tab of a table card: the table's create-table text, built from the
// loaded record each time the table is set or given whole (the server's own
// text), in a selectable text view that
// scrolls both ways without wrapping, and a Copy button fixed in its top
// right corner that puts exactly that text on the clipboard. GUI thread only.

#include <functional>

#include <QWidget>

#include "TolvanCore/sql/SQLDialect.h"

class QPlainTextEdit;

namespace tolvan {
struct DBTable;
}

namespace tolvan::ui {

class PartButton;

class DDLView : public QWidget {
    Q_OBJECT
public:
    using CopyText = std::function<void(const QString&)>;

    static constexpr const char* kCopyTitle = "Copy";
    static constexpr const char* kCopyHelp = "Copy the CREATE TABLE text.";

    DDLView(const DBTable& table, SQLDialect dialect, CopyText copy, QWidget* parent = nullptr);
    void setTable(const DBTable& table, SQLDialect dialect);
    // A text decided elsewhere (the server's own CREATE TABLE).
    void setText(const QString& text);

    QString text() const { return text_; }
    PartButton* copyButton() const { return copy_; }
    QPlainTextEdit* textView() const { return view_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeCopy();
    void applyColors();

    QString text_;
    CopyText copyText_;
    QPlainTextEdit* view_ = nullptr;
    PartButton* copy_ = nullptr;
};

}  // namespace tolvan::ui
