#pragma once
// What a file card draws as a picture: the bytes of a picture file as read
// raw, or the saved text of an SVG file, which draws as its picture; edits
// do not change it until they are saved. Part of the card's FileCardModel
// and reached through its picture(). GUI thread only.

#include <optional>
#include <string>
#include <utility>

#include <QByteArray>
#include <QString>

namespace tolvan::ui {

class FileCardPicture {
public:
    // Whether a path names a picture, by its extension in any case.
    static bool isPicturePath(const std::string& path);
    // The path's extension after its last "." in lower case; empty without one.
    static QString extensionOf(const std::string& path);

    explicit FileCardPicture(const std::string& path);
    FileCardPicture(const FileCardPicture&) = delete;
    FileCardPicture& operator=(const FileCardPicture&) = delete;

    // The picture's bytes as read raw; none before, or when the read failed.
    const std::optional<QByteArray>& imageBytes() const { return imageBytes_; }
    const std::optional<QByteArray>& svgBytes() const { return svgBytes_; }
    void setImageBytes(std::optional<QByteArray> bytes) { imageBytes_ = std::move(bytes); }
    // The card's saved text changed; an SVG file draws it.
    void savedTextChanged(const std::optional<QString>& saved);

private:
    const bool svg_;
    std::optional<QByteArray> imageBytes_;
    std::optional<QByteArray> svgBytes_;
};

}  // namespace tolvan::ui
