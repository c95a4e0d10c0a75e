#pragma once
// The one look of every form: titled sections of label/value rows. In a
// window each section's rows sit in a rounded box on a tinted page; inside a
// part sheet they stand flush and unboxed, and the content gets a 12-pixel
// bottom margin only while it is taller than the sheet. GUI thread only.

#include <vector>

#include <QScrollArea>

class QVBoxLayout;

namespace tolvan::ui {

class PartForm : public QScrollArea {
    Q_OBJECT
public:
    explicit PartForm(QWidget* parent = nullptr);

    // Empty header or footer texts and an empty row list are left out.
    void addSection(const QString& header, const std::vector<QWidget*>& rows, const QString& footer = {});
    // A row: the label at least 96 wide, never shortened; the content takes
    // the rest, aligned to the trailing edge.
    static QWidget* row(const QString& label, QWidget* content);

    void setInSheet(bool inSheet);
    bool inSheet() const { return inSheet_; }
    bool scrolls() const { return scrolls_; }
    int bottomMargin() const;
    QWidget* page() const { return page_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Section {
        QWidget* header = nullptr;
        QWidget* box = nullptr;
        QWidget* footer = nullptr;
        QVBoxLayout* layout = nullptr;
        QVBoxLayout* rowsLayout = nullptr;
        std::vector<QWidget*> rows;
    };
    void applyMetrics();
    void trackScrolling();

    QWidget* page_ = nullptr;
    QVBoxLayout* pageLayout_ = nullptr;
    std::vector<Section> sections_;
    bool inSheet_ = false;
    bool scrolls_ = false;
};

}  // namespace tolvan::ui
