#include "TolvanCore/json/DecodeError.h"

namespace tolvan {
namespace {

std::string describe(const std::string& reason, const std::string& path) {
    return path.empty() ? reason : path + ": " + reason;
}

}  // namespace

DecodeError::DecodeError(std::string reason, std::string path)
    : std::runtime_error(describe(reason, path)), reason_(std::move(reason)), path_(std::move(path)) {}

DecodeError DecodeError::under(const std::string& segment) const {
    if (path_.empty()) return DecodeError(reason_, segment);
    const bool index = path_.front() == '[';
    return DecodeError(reason_, segment + (index ? "" : ".") + path_);
}

}  // namespace tolvan
