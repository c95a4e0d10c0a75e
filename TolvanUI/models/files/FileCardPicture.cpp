/*
 * Decides from a path's extension whether it names a picture, and for an .svg file keeps the saved
 * text as UTF-8 bytes to draw.
 */
#include "TolvanUI/models/files/FileCardPicture.h"

#include "TolvanCore/files/FileExtensions.h"

namespace tolvan::ui {

QString FileCardPicture::extensionOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched in the name alone: "a.b/README" has no extension, while ".svg" has "svg".
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos) return {};
    return QString::fromStdString(name.substr(dot + 1)).toLower();
}

bool FileCardPicture::isPicturePath(const std::string& path) {
    return FileExtensions::isPicture(extensionOf(path).toStdString());
}

FileCardPicture::FileCardPicture(const std::string& path) : svg_(extensionOf(path) == QLatin1String("svg")) {}

void FileCardPicture::savedTextChanged(const std::optional<QString>& saved) {
    // Dropped first, so a saved text that is gone leaves no old drawing.
    svgBytes_.reset();
    if (saved && svg_) svgBytes_ = saved->toUtf8();
}

}  // namespace tolvan::ui
