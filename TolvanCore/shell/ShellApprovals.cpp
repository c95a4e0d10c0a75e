#include "TolvanCore/shell/ShellApprovals.h"

#include <algorithm>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

constexpr auto kShellApprovalsFields = [](auto& v, auto& field) { field("keys", v.keys); };

bool holdsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

}  // namespace

std::string ShellApprovals::key(std::string_view target, std::string_view command) {
    std::string key(target);
    key += '\0';
    key += trimWhitespaceAndLineEnds(command);
    return key;
}

bool ShellApprovals::contains(std::string_view target, std::string_view command) const {
    if (holdsNul(command)) return false;
    return std::find(keys.begin(), keys.end(), key(target, command)) != keys.end();
}

void ShellApprovals::approve(std::string_view target, std::string_view command) {
    if (holdsNul(command)) return;
    std::string k = key(target, command);
    if (k.size() > kMaxKeyBytes) return;
    std::erase(keys, k);
    keys.push_back(std::move(k));
    if (keys.size() > kLimit) keys.erase(keys.begin(), keys.end() - static_cast<std::ptrdiff_t>(kLimit));
}

void ShellTrust::synced(std::string_view oldTarget, std::string_view oldCommand, std::string_view newTarget,
                        std::string_view newCommand) {
    if (oldTarget == newTarget && trimWhitespaceAndLineEnds(oldCommand) == trimWhitespaceAndLineEnds(newCommand))
        return;
    typedHere = false;
}

bool ShellTrust::needsConfirmation(std::string_view target, std::string_view command,
                                   const ShellApprovals& approvals) const {
    return !typedHere && !approvals.contains(target, command);
}

void ShellTrust::approve(std::string_view target, std::string_view command, ShellApprovals& approvals) {
    approvals.approve(target, command);
    typedHere = true;
}

void to_json(nlohmann::json& j, const ShellApprovals& v) { encodeRecord(j, v, kShellApprovalsFields); }
void from_json(const nlohmann::json& j, ShellApprovals& v) {
    decodeRecord(j, v, kShellApprovalsFields, "ShellApprovals");
}

}  // namespace tolvan
