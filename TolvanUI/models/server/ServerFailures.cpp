/*
 * Turns the way a run ended into the sentence for the user and tells which errno values matter to
 * the caller. A failure holds the sentence first and a hint after it, which is empty except when
 * the program holding the port is known.
 */
#include "TolvanUI/models/server/ServerFailures.h"

#include <cerrno>
#include <system_error>

namespace tolvan::ui {
namespace {

QString withoutFinalStop(const std::string& text) {
    QString out = QString::fromStdString(text);
    // The sentences add their own full stop, so one is taken off here: "no key." would otherwise
    // end with two.
    if (out.endsWith(u'.')) out.chop(1);
    return out;
}

}  // namespace

ServerFailure ServerFailures::of(const ServerRunEnd& end, int port, const std::optional<ServerPortHolder>& holder) {
    if (!end.posixError)
        return {QStringLiteral("Couldn't start the server: %1.").arg(withoutFinalStop(end.description)), {}};
    const int code = *end.posixError;
    if (code == EADDRINUSE && holder) {
        // One multi-argument arg(), so a "%2" in a program's name stays text.
        return {QStringLiteral("Port %1 is in use by %2 (pid %3).")
                    .arg(QString::number(port), QString::fromStdString(holder->name), QString::number(holder->pid)),
                QStringLiteral("Quit it, then turn the server on.")};
    }
    if (code == EADDRINUSE) return {QStringLiteral("Port %1 is in use by another app.").arg(port), {}};
    return {QStringLiteral("Couldn't start the server: %1 (%2).")
                .arg(QString::fromStdString(std::generic_category().message(code)), QString::number(code)),
            {}};
}

ServerFailure ServerFailures::noCertificate(const std::string& description) {
    return {QStringLiteral("No HTTPS certificate for remote access: %1.").arg(withoutFinalStop(description)), {}};
}

// An empty posixError compares unequal to a number, so an end without a code gives false here and
// in meansNoIPv6().
bool ServerFailures::isAddressInUse(const ServerRunEnd& end) { return end.posixError == EADDRINUSE; }

bool ServerFailures::meansNoIPv6(const ServerRunEnd& end) {
    return end.posixError == EAFNOSUPPORT || end.posixError == EADDRNOTAVAIL || end.posixError == EINVAL;
}

}  // namespace tolvan::ui
