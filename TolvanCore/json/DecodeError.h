#pragma once
// The one failure of reading JSON into a record: names the key path that
// failed ("cards[2].body.sql.text") and why. Thrown by the coding helpers.
// Its message reaches clients, so any outside text it repeats (a key, a
// value) is cut short: a request cannot make the box echo it back whole.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvan {

class DecodeError : public std::runtime_error {
public:
    explicit DecodeError(std::string reason, std::string path = {});

    const std::string& reason() const { return reason_; }
    const std::string& path() const { return path_; }  // empty at the document's top

    // The same error one level further out: "key" + "." + path, or "[i]" + path.
    // A key longer than kQuoteBytes is cut short.
    DecodeError under(const std::string& segment) const;

    // The most bytes of an outside text that a message repeats.
    static constexpr std::size_t kQuoteBytes = 48;
    // The text itself when it fits kQuoteBytes; else its longest prefix of
    // whole characters within them, followed by "…".
    static std::string clipped(std::string_view text);

private:
    std::string reason_;
    std::string path_;
};

}  // namespace tolvan
