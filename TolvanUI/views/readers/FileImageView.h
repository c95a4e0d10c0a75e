#pragma once
// A picture shown whole in the file card: fitted into the card with its
// aspect kept, never larger than its natural size, 20 points in from every
// side, centred, on a checkerboard that shows transparent pixels, with a
// 1-point divider line along its edge. No zoom, no scrolling. GUI thread only.

#include <QWidget>

#include "TolvanUI/views/readers/FileImage.h"

class QPainter;

namespace tolvan::ui {

class FileImageView : public QWidget {
    Q_OBJECT
public:
    explicit FileImageView(FileImage image, QWidget* parent = nullptr);

    const FileImage& image() const { return image_; }
    // Where the picture is drawn now, in the view's coordinates.
    QRectF pictureRect() const;

    // The checkerboard over `area`: the window background, then the
    // pattern squares in the band colour, in one fill.
    static void paintCheckerboard(QPainter& painter, const QRectF& area, bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FileImage image_;
};

}  // namespace tolvan::ui
