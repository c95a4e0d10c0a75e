#pragma once
// One branch, remote-tracking branch or tag with the commit it points at and,
// for a branch, how far it stands from its upstream. Plain value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct GitRef {
    enum class Kind { Branch, Remote, Tag };

    std::string name;  // short name, without "refs/heads/" and the like
    Kind kind = Kind::Branch;
    std::string hash;
    std::string subject;
    std::string date;  // committer date in git's strict ISO 8601 form
    bool isHead = false;
    std::optional<std::int64_t> ahead;
    std::optional<std::int64_t> behind;
    std::optional<bool> upstreamGone;          // true or none, never false
    std::optional<std::string> otherUpstream;  // set only when the upstream has another name

    // The kind's wire text, ":" and the name ("remote:origin/main").
    std::string id() const;
    // `date` as a moment; none when git's text does not parse. Derived on each
    // call, so it can never fall out of step with `date`.
    std::optional<Timestamp> time() const;

    // The counts against the upstream, shown only for an upstream of the same
    // name: none while `otherUpstream` is set.
    std::optional<std::int64_t> trackedAhead() const;
    std::optional<std::int64_t> trackedBehind() const;
    bool hasTracking() const;

    // Sets `ahead`, `behind` and `upstreamGone` from git's tracking text
    // without brackets ("ahead 3, behind 2", "gone", ""). Unknown pieces are
    // passed over; never fails.
    void applyTrack(std::string_view track);

    bool operator==(const GitRef&) const = default;
};

void to_json(nlohmann::json& j, const GitRef::Kind& v);
void from_json(const nlohmann::json& j, GitRef::Kind& v);
void to_json(nlohmann::json& j, const GitRef& v);
void from_json(const nlohmann::json& j, GitRef& v);

}  // namespace tolvan
