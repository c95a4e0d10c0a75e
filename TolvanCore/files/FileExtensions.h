#pragma once
// The kinds of file told apart by their extension alone, one list each,
// which every part that sorts files by kind reads (the file card, the card
// symbols, go to definition, the language packs' suggestions), so a picture
// is a picture everywhere. Extensions are lower case, without the dot. Pure;
// any thread.

#include <array>
#include <string_view>

namespace tolvan {

struct FileExtensions {
    // The pictures the file card shows from their bytes. SVG is not one of
    // them: it is text, which the file card draws from its saved text.
    static constexpr std::array<std::string_view, 12> kPictures = {"png",  "jpg",  "jpeg", "gif", "webp", "heic",
                                                                   "heif", "tiff", "tif",  "bmp", "ico",  "icns"};
    // Text that no language pack reads: prose, data, configuration, logs and
    // SVG. Go to definition offers nothing in them and the packs' prompts
    // never suggest a pack for them.
    static constexpr std::array<std::string_view, 22> kPlainText = {
        "md",  "markdown", "mdx",  "txt", "text", "rst", "json", "jsonc", "yaml", "yml",     "toml",
        "csv", "tsv",      "lock", "env", "ini",  "log", "svg",  "xml",   "dist", "example", "sample"};

    static bool isPicture(std::string_view extension);
    static bool isPlainText(std::string_view extension);
};

}  // namespace tolvan
