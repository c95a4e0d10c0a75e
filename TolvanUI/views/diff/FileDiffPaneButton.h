#pragma once
// A plain button of the file pane's header whose whole rectangle clicks: a
// leading symbol, a text and optionally a small trailing symbol, 4 px apart,
// each in its own palette colour, optionally on a rounded chip. The blame
// chip and the viewed toggle are such buttons. GUI thread only.

#include <optional>

#include <QAbstractButton>

#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan::ui {

class FileDiffPaneButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QString symbol;
        PaletteRole symbolRole = PaletteRole::Secondary;
        PaletteRole textRole = PaletteRole::Secondary;
        std::optional<QString> trailing;  // drawn small and bold-weighted
        bool chip = false;                // rounded fill, 18 px high, 5 px padding
        bool operator==(const Look&) const = default;
    };

    FileDiffPaneButton(const QString& text, Look look, const QString& help, QWidget* parent = nullptr);
    void setLook(Look look);
    const Look& look() const { return look_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

}  // namespace tolvan::ui
