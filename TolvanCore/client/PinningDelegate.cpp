#include "TolvanCore/client/PinningDelegate.h"

#include <utility>

#include "TolvanCore/devices/ServerPin.h"

namespace tolvan {

PinningDelegate::PinningDelegate(std::optional<std::string> expected) : expected_(std::move(expected)) {}

bool PinningDelegate::acceptServerCertificate(const x509_st* leaf) { return acceptServerPin(ServerPin::pin(leaf)); }

bool PinningDelegate::acceptServerPin(std::optional<std::string> pin) {
    // The box's certificate is self-signed: the pin is the whole trust
    // decision, no certificate-authority check takes part.
    const bool accept = pin.has_value() && (!expected_ || *pin == *expected_);
    std::scoped_lock lock(mutex_);
    seenPin_ = std::move(pin);
    if (!accept) refused_ = true;
    return accept;
}

std::optional<std::string> PinningDelegate::seenPin() const {
    std::scoped_lock lock(mutex_);
    return seenPin_;
}

bool PinningDelegate::refused() const {
    std::scoped_lock lock(mutex_);
    return refused_;
}

}  // namespace tolvan
