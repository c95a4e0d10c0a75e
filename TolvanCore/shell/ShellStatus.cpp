#include "TolvanCore/shell/ShellStatus.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<ShellState> kStateNames[] = {
    {ShellState::Running, "running"},   {ShellState::Exited, "exited"}, {ShellState::Cancelled, "cancelled"},
    {ShellState::TimedOut, "timedOut"}, {ShellState::Failed, "failed"}, {ShellState::Lost, "lost"},
};

constexpr auto kShellStatusFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("root", v.root);
    field("dir", v.dir);
    field("command", v.command);
    field("startedAt", v.startedAt);
    field("state", v.state);
    field("exitCode", v.exitCode);
    field("signal", v.signal);
    field("durationMs", v.durationMs);
    field("message", v.message);
    field("timeout", v.timeout);
    field("service", v.service);
    field("exec", v.exec);
};

}  // namespace

std::string ShellStatus::summary() const {
    switch (state) {
        case ShellState::Running: return "running";
        case ShellState::Exited:
            if (exitCode) return "exit " + std::to_string(*exitCode);
            if (signal) return "killed (signal " + std::to_string(*signal) + ")";
            return "ended";
        case ShellState::Cancelled: return "cancelled";
        case ShellState::TimedOut: return "timed out after " + std::to_string(timeout) + " s";
        case ShellState::Failed: return message.value_or("did not start");
        case ShellState::Lost: break;
    }
    return "lost: the box restarted or the run was dropped";
}

void to_json(nlohmann::json& j, ShellState v) { encodeEnum(j, v, kStateNames); }
void from_json(const nlohmann::json& j, ShellState& v) { decodeTolerantEnum(j, v, kStateNames, ShellState::Lost); }
void to_json(nlohmann::json& j, const ShellStatus& v) { encodeRecord(j, v, kShellStatusFields); }
void from_json(const nlohmann::json& j, ShellStatus& v) { decodeRecord(j, v, kShellStatusFields, "ShellStatus"); }

}  // namespace tolvan
