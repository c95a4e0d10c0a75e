#pragma once
// A text as a QR code: the project's own QR matrix, dark modules filled as
// one path snapped to device pixels, on a white rounded card with 16 px of
// padding. A text that no QR code holds shows "No Code" instead.

#include <optional>

#include <QString>
#include <QWidget>

#include "TolvanCore/text/QRMatrix.h"

namespace tolvan::ui {

class QRCodeView : public QWidget {
    Q_OBJECT
public:
    explicit QRCodeView(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    bool hasCode() const { return matrix_.has_value(); }

    static constexpr int kPadding = 16;
    static constexpr int kCornerRadius = 9;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    std::optional<QRMatrix> matrix_;
};

}  // namespace tolvan::ui
