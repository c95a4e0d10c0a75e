/*
 * Looks an extension up by exact comparison in short constant lists, so "png" is a picture while
 * "PNG" and ".png" are not.
 */
#include "TolvanCore/files/FileExtensions.h"

#include <algorithm>

namespace tolvan {

bool FileExtensions::isPicture(std::string_view extension) {
    return std::find(kPictures.begin(), kPictures.end(), extension) != kPictures.end();
}

bool FileExtensions::isPlainText(std::string_view extension) {
    return std::find(kPlainText.begin(), kPlainText.end(), extension) != kPlainText.end();
}

}  // namespace tolvan
