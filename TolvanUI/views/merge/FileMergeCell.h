#pragma once
// A plain area of the merge window filled with one palette colour (at an
// opacity), resolved at paint time so it follows the light or dark look:
// column backgrounds, conflict bars with their leading strip, dividers.
// GUI thread only.

#include <optional>

#include <QWidget>

#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan::ui {

class FileMergeCell : public QWidget {
    Q_OBJECT
public:
    struct Fill {
        PaletteRole role = PaletteRole::Surface;
        double opacity = 1.0;
        bool operator==(const Fill&) const = default;
    };

    explicit FileMergeCell(QWidget* parent = nullptr);
    // A divider line of one pixel, across or along.
    static FileMergeCell* divider(PaletteRole role, Qt::Orientation along, QWidget* parent = nullptr);

    const std::optional<Fill>& fill() const { return fill_; }
    void setFill(std::optional<Fill> fill);
    // A strip of `width` pixels along the leading edge; 0 draws none.
    void setStrip(std::optional<Fill> fill, int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Fill> fill_;
    std::optional<Fill> strip_;
    int stripWidth_ = 0;
};

}  // namespace tolvan::ui
