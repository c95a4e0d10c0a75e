#pragma once
// A small search field of the commits tab: a leading symbol, a plain text
// field with its prompt, and a clear button while it holds text, 20 pixels
// high on the field fill with rounded corners. The text is the caller's:
// it reads `text()` on `textChanged`. Return emits `submitted`; clearing
// does not. GUI thread only.

#include <QWidget>

class QLineEdit;

namespace tolvan::ui {

class IconButton;

class CommitSearchField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 20;
    static constexpr int kPadding = 7;
    static constexpr int kSpacing = 5;
    static constexpr int kSymbolSide = 10;

    CommitSearchField(QString placeholder, QString symbol, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* field() const { return field_; }
    IconButton* clearButton() const { return clear_; }
    const QString& symbol() const { return symbol_; }

Q_SIGNALS:
    void textChanged(const QString& text);
    void submitted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QLineEdit* field_ = nullptr;
    IconButton* clear_ = nullptr;
};

}  // namespace tolvan::ui
