#pragma once
// The thin stacked bar under the box's footprint: one rounded segment per
// memory part, as wide as its share of the total (see StorageTexts), on a
// faint track; what reaches past the end is clipped. GUI thread only.

#include <cstdint>
#include <vector>

#include <QColor>
#include <QWidget>

namespace tolvan::ui {

class MemoryBar : public QWidget {
    Q_OBJECT
public:
    struct Part {
        std::int64_t bytes = 0;
        QColor color;
    };
    static constexpr int kHeight = 4;

    MemoryBar(std::vector<Part> parts, std::int64_t total, QWidget* parent = nullptr);
    void setParts(std::vector<Part> parts, std::int64_t total);
    QSize sizeHint() const override { return {200, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Part> parts_;
    std::int64_t total_ = 0;
};

}  // namespace tolvan::ui
