/*
 * Builds the health record of the running build, judges another's record against a caller's
 * levels, and gives the type its JSON form and hash.
 */
#include "TolvanCore/client/Health.h"

#include "TolvanCore/base/TolvanProtocol.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Both JSON directions walk this one list, so a key added or renamed here changes writing and
// reading together.
constexpr auto kHealthFields = [](auto& v, auto& field) {
    field("version", v.version);
    field("boxName", v.boxName);
    field("level", v.level);
    field("minimumLevel", v.minimumLevel);
};

}  // namespace

Health Health::current(std::optional<std::string> boxName) {
    return Health{TolvanProtocol::appVersion(), std::move(boxName), TolvanProtocol::level,
                  TolvanProtocol::minimumLevel};
}

std::optional<VersionMismatch> Health::mismatch(std::int64_t ownLevel, std::int64_t ownMinimum,
                                                const std::string& ownVersion) const {
    if (!version) return std::nullopt;
    const std::int64_t boxLevel = level.value_or(TolvanProtocol::assumedLevel);
    // A box that names no minimum is taken to need its own level: at box level 5 with no minimum,
    // a program at level 4 gets Side::App.
    const std::int64_t boxMinimum = minimumLevel.value_or(boxLevel);
    VersionMismatch::Side side;
    // The box's side is tested first, so it is the one reported if both tests would hold.
    if (boxLevel < ownMinimum) side = VersionMismatch::Side::Box;
    else if (ownLevel < boxMinimum) side = VersionMismatch::Side::App;
    else return std::nullopt;
    return VersionMismatch{side, *version, boxLevel, ownVersion, ownLevel};
}

void to_json(nlohmann::json& j, const Health& v) { encodeRecord(j, v, kHealthFields); }
void from_json(const nlohmann::json& j, Health& v) { decodeRecord(j, v, kHealthFields, "Health"); }

}  // namespace tolvan

std::size_t std::hash<tolvan::Health>::operator()(const tolvan::Health& v) const noexcept {
    std::size_t h = 0;
    // Each step depends on the hash so far, so equal texts swapped between version and boxName
    // generally hash differently.
    const auto mix = [&h](std::size_t x) { h ^= x + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::optional<std::string>>{}(v.version));
    mix(std::hash<std::optional<std::string>>{}(v.boxName));
    mix(std::hash<std::optional<std::int64_t>>{}(v.level));
    mix(std::hash<std::optional<std::int64_t>>{}(v.minimumLevel));
    return h;
}
