/*
 * Checks that picture bytes are decoded or refused by their content, and that the view scales a
 * picture down to fit but not up. The samples are encoded in memory, the icon being put together
 * by hand from two PNG frames.
 */
#include "TolvanUI/views/readers/FileImage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>

#include "TolvanUI/views/readers/FileImageView.h"

namespace tolvan::ui {
namespace {

QByteArray fileImageBytes(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage fileImageFilled(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

// An .ico with a 16- and a 48-pixel frame, written frame by frame.
QByteArray fileImageIcon() {
    // The frames differ in shape as well as size, so the reported size shows which one was taken.
    const QByteArray small = fileImageBytes(fileImageFilled(16, 16), "png");
    const QByteArray large = fileImageBytes(fileImageFilled(48, 32), "png");
    QByteArray ico;
    // Numbers go low byte first, as the icon format wants: 48 becomes the bytes 48 and 0.
    const auto u16 = [&ico](int v) { ico.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    const auto u32 = [&ico, &u16](int v) {
        u16(v & 0xFFFF);
        u16((v >> 16) & 0xFFFF);
    };
    u16(0);
    u16(1);
    u16(2);
    // The pictures start after the 6-byte header and two 16-byte entries, at 38. The second begins
    // at 38 plus the size of the first, so they must be appended in the order of their entries.
    int offset = 6 + 2 * 16;
    for (const auto& [w, h, data] : {std::tuple{16, 16, small}, std::tuple{48, 32, large}}) {
        ico.append(char(w)).append(char(h)).append(char(0)).append(char(0));
        u16(1);
        u16(32);
        u32(static_cast<int>(data.size()));
        u32(offset);
        offset += static_cast<int>(data.size());
    }
    ico.append(small).append(large);
    return ico;
}

TEST(FileImage, DecodesPicturesAndRefusesTheRest) {
    struct ImageCase {
        const char* name;
        QByteArray bytes;
        std::optional<QSize> pixels;
    };
    const std::vector<ImageCase> cases = {
        {"a png", fileImageBytes(fileImageFilled(640, 480), "png"), QSize(640, 480)},
        {"a 1-by-1 bmp", fileImageBytes(fileImageFilled(1, 1), "bmp"), QSize(1, 1)},
        {"an icon reports its widest frame", fileImageIcon(), QSize(48, 32)},
        {"an svg drawing reports its point size",
         QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='20'/>"), QSize(10, 20)},
        {"text named like a picture", QByteArrayLiteral("just some notes\n"), std::nullopt},
        {"nothing", QByteArray(), std::nullopt},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = FileImage::fromData(c.bytes);
        // Fatal, because c.pixels is read below whenever there is an image.
        ASSERT_EQ(image.has_value(), c.pixels.has_value());
        if (image) {
            EXPECT_EQ(image->pixels, *c.pixels);
        }
    }
    EXPECT_EQ(FileImage::fromData(fileImageBytes(fileImageFilled(640, 480), "png"))->pixelText(),
              QStringLiteral("640 \u00D7 480"));
}

TEST(FileImage, ViewFitsThePictureAndNeverEnlargesIt) {
    FileImageView tiny(*FileImage::fromData(fileImageBytes(fileImageFilled(1, 1), "png")));
    tiny.resize(800, 600);
    EXPECT_EQ(tiny.pictureRect().size(), QSizeF(1, 1));
    FileImageView wide(*FileImage::fromData(fileImageBytes(fileImageFilled(2000, 1000), "png")));
    wide.resize(440, 600);
    // A margin of 20 on each side leaves 400 of the 440 across. The picture shrinks to a fifth,
    // 400 by 200, and is centred in the height: (600 - 200) / 2 = 200.
    EXPECT_EQ(wide.pictureRect(), QRectF(20, 200, 400, 200));
    wide.show();
    wide.grab();  // paints without a fault
}

}  // namespace
}  // namespace tolvan::ui
