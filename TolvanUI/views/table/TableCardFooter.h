#pragma once
// The footer of a table card: the model's footer text (or its copy note),
// then First and Last joined in one group and Copy as TSV. 26 pixels high.
// The buttons call back; the footer decides nothing. GUI thread only.

#include <functional>

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace tolvan::ui {

class ButtonGroup;
class PartButton;

class TableCardFooter : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> first;
        std::function<void()> last;
        std::function<void()> copy;
    };

    TableCardFooter(Actions actions, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    void setLastEnabled(bool enabled);
    bool lastEnabled() const { return lastEnabled_; }
    ButtonGroup* pages() const { return pages_; }
    PartButton* copyButton() const { return copy_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildPages();

    Actions actions_;
    QHBoxLayout* layout_ = nullptr;
    QLabel* text_ = nullptr;
    ButtonGroup* pages_ = nullptr;
    PartButton* copy_ = nullptr;
    bool lastEnabled_ = true;
};

}  // namespace tolvan::ui
