#pragma once
// The filter box of a table card's top bar: the "where" label, the filter
// field with its completion, and while the last submit failed its error in
// red beside the field, the whole box outlined in red. 20 pixels high on the
// header fill with rounded corners. GUI thread only.

#include <optional>

#include <QWidget>

class QLabel;

namespace tolvan::ui {

class CompletingField;

class TableFilterBox : public QWidget {
    Q_OBJECT
public:
    explicit TableFilterBox(QWidget* parent = nullptr);

    CompletingField* field() const { return field_; }
    void setError(const std::optional<QString>& error);
    const std::optional<QString>& error() const { return error_; }
    QLabel* errorLabel() const { return errorLabel_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    CompletingField* field_ = nullptr;
    QLabel* where_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    std::optional<QString> error_;
};

}  // namespace tolvan::ui
