// Draws the program's icon for the desktop's icon theme with the code that
// draws the mark in the windows: the dark tile with the mark on it, once as
// an SVG and once as a PNG for each size, every size drawn at that size.
// Usage: AppIcon <theme folder> <icon name> <size>...
// writes <theme folder>/scalable/apps/<name>.svg and
// <theme folder>/<size>x<size>/apps/<name>.png; fails, naming the file, when
// one cannot be written.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QString>
#include <QSvgGenerator>

#include "TolvanUI/views/design/marks/BrandMark.h"

namespace {

namespace fs = std::filesystem;

bool makeFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) std::fprintf(stderr, "AppIcon: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
    return !error;
}

bool writeSvg(const fs::path& file, int side) {
    if (!makeFolder(file.parent_path())) return false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(side, side));
        svg.setViewBox(QRect(0, 0, side, side));
        svg.setTitle(QStringLiteral("Tolvanbox"));
        svg.setDescription(QStringLiteral("The Tolvanbox mark on its tile"));
        QPainter painter(&svg);
        tolvan::ui::BrandMark::paintTile(painter, QPointF(0, 0), side);
    }
    // The generator gives the size in millimetres and puts its painter's
    // font on every group, with a size of -1, which no SVG reader takes; the
    // icon draws no text, and its size is its grid in pixels.
    QString text = QString::fromUtf8(buffer.data());
    text.replace(QRegularExpression(QStringLiteral("\\s*font-family=\"[^\"]*\" font-size=\"[^\"]*\" "
                                                   "font-weight=\"[^\"]*\" font-style=\"[^\"]*\"\\s*")),
                 QStringLiteral(" "));
    text.replace(QRegularExpression(QStringLiteral("<svg width=\"[^\"]*\" height=\"[^\"]*\"")),
                 QStringLiteral("<svg width=\"%1\" height=\"%1\"").arg(side));
    const QByteArray bytes = text.toUtf8();
    QFile out(QString::fromStdString(file.string()));
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size() && out.flush())
        return true;
    std::fprintf(stderr, "AppIcon: cannot write %s\n", file.c_str());
    return false;
}

bool writePng(const fs::path& file, int side) {
    if (!makeFolder(file.parent_path())) return false;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        tolvan::ui::BrandMark::paintTile(painter, QPointF(0, 0), side);
    }
    if (image.save(QString::fromStdString(file.string()), "PNG")) return true;
    std::fprintf(stderr, "AppIcon: cannot write %s\n", file.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: AppIcon <theme folder> <icon name> <size>...\n", stderr);
        return 2;
    }
    const fs::path theme = argv[1];
    const std::string name = argv[2];
    // The scalable icon's own grid: the size its strokes were drawn for.
    if (!writeSvg(theme / "scalable" / "apps" / (name + ".svg"), 128)) return 1;
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long side = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || side < 8 || side > 1024) {
            std::fprintf(stderr, "AppIcon: %s is not an icon size\n", argv[i]);
            return 2;
        }
        const std::string folder = std::to_string(side) + "x" + std::to_string(side);
        if (!writePng(theme / folder / "apps" / (name + ".png"), static_cast<int>(side))) return 1;
    }
    return 0;
}
