/*
 * Sorts errno values and entry names into the wording a client sees. A listing gets plain text for
 * its mark, while a failed open becomes a DaemonError whose kind depends on the error.
 */
#include "TolvanDaemon/files/ServableNames.h"

#include <cerrno>
#include <cstring>

#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"

namespace tolvan {

std::optional<std::string> unservableName(std::string_view name) {
    // A line feed is valid UTF-8, so the next test would let it through.
    if (name.find('\n') != std::string_view::npos) return "a line feed in its name";
    if (!isValidUtf8(name)) return "its name is not UTF-8";
    return std::nullopt;
}

std::string fileSystemReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM: return "permission denied";
        case ELOOP: return "a loop of links";
        case ENXIO:
        case ENODEV:
        case EOPNOTSUPP: return "not a regular file";
        case ENOENT: return "a link to nothing";
        // Lowers the first letter so that the system's text reads like the fixed phrases above.
        default: {
            std::string text = std::strerror(error);
            if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
            return text;
        }
    }
}

void throwIfRefused(int error, std::string_view named) {
    if (error == EACCES || error == EPERM)
        throw DaemonError::forbidden("permission denied: " + echoed(std::string(named)));
    if (error == ELOOP) throw DaemonError::invalid(echoed(std::string(named)) + " is a loop of links");
}

void throwOpenError(int error, std::string_view path) {
    // Must come first: the default case below would otherwise report a refused or looping path as
    // a missing file.
    throwIfRefused(error, path);
    const std::string named(path);
    switch (error) {
        // What open answers for a socket: it is no file to read.
        case ENXIO:
        case ENODEV:
        case EOPNOTSUPP: throw DaemonError::invalid(echoed(named) + " is not a regular file");
        default: throw DaemonError::notFound("no file " + echoed(named));
    }
}

}  // namespace tolvan
