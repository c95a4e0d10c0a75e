/*
 * Turns one box's approvals into JSON bytes and back, under a single preferences entry. Loading
 * and saving both begin with key(), and an empty key ends either at once, before prefs_ is
 * touched.
 */
#include "TolvanUI/models/shellcard/ShellApprovalStore.h"

#include <nlohmann/json.hpp>

#include "TolvanUI/models/runtime/Prefs.h"

namespace tolvan::ui {

QString ShellApprovalStore::key() const {
    if (!prefs_ || identity_.isEmpty()) return {};
    return QString::fromLatin1(kKeyPrefix) + Prefs::keyPart(identity_);
}

ShellApprovals ShellApprovalStore::load() const {
    const QString at = key();
    if (at.isEmpty()) return {};
    const auto bytes = prefs_->bytesValue(at);
    if (!bytes) return {};
    try {
        // The conversion sits in the same try as the parse, so JSON of an unexpected shape is
        // handled like malformed JSON.
        return nlohmann::json::parse(bytes->constData(), bytes->constData() + bytes->size()).get<ShellApprovals>();
    } catch (...) {
        return {};
    }
}

void ShellApprovalStore::save(const ShellApprovals& approvals) const {
    const QString at = key();
    if (at.isEmpty()) return;
    std::string text;
    try {
        text = nlohmann::json(approvals).dump();
    } catch (...) {
        return;  // what cannot be encoded is not stored; the old entry stays
    }
    prefs_->setBytes(at, QByteArray::fromStdString(text));
}

}  // namespace tolvan::ui
