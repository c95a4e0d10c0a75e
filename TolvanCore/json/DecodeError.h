#pragma once
// The one failure of reading JSON into a record: names the key path that
// failed ("cards[2].body.sql.text") and why. Thrown by the coding helpers.

#include <stdexcept>
#include <string>

namespace tolvan {

class DecodeError : public std::runtime_error {
public:
    explicit DecodeError(std::string reason, std::string path = {});

    const std::string& reason() const { return reason_; }
    const std::string& path() const { return path_; }  // empty at the document's top

    // The same error one level further out: "key" + "." + path, or "[i]" + path.
    DecodeError under(const std::string& segment) const;

private:
    std::string reason_;
    std::string path_;
};

}  // namespace tolvan
