/*
 * Answers a fake client's workspace and project calls from in-memory containers. install()
 * registers one standing answer per call name, and each answer holds its own shared_ptr to the
 * box, so all of them see the same data as the test. Created and saved workspaces both go through
 * put(), the one place here that advances revisions and the clock.
 */
#include "tests/TolvanUI/support/StoredBox.h"

#include <algorithm>

namespace tolvan::ui::testing {

// Ignores the revision passed in and counts on from the stored one: a new id gets 1, a stored
// revision 4 becomes 5. The clock moves one millisecond per call, so later puts have later update
// times. The reference stays valid until that workspace is erased, as map nodes do not move.
Investigation& StoredBox::put(Investigation workspace) {
    const auto old = workspaces.find(workspace.id);
    workspace.revision = (old == workspaces.end() ? 0 : old->second.revision.value_or(0)) + 1;
    workspace.updatedAt = Timestamp::fromMillis(++clockMillis);
    return workspaces[workspace.id] = std::move(workspace);
}

void StoredBox::install(const std::shared_ptr<StoredBox>& box, tolvan::testing::FakeScript& client) {
    using tolvan::testing::FakeCall;
    // The return type is spelled out so that callers get the stored workspace itself and not a
    // copy.
    const auto find = [box](const nlohmann::json& id) -> Investigation& {
        const auto it = box->workspaces.find(id.get<Uuid>());
        if (it == box->workspaces.end()) throw APIError("not_found", "No such workspace.");
        return it->second;
    };
    client.respondAlways("investigations", [box](const FakeCall& call) {
        const std::string project = call.args.at(0).get<std::string>();
        std::vector<InvestigationSummary> list;
        for (const auto& [id, w] : box->workspaces)
            if (w.project == project) list.push_back(InvestigationSummary::of(w));
        // Newest first; equal times keep the map's id order.
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a.updatedAt > b.updatedAt; });
        return list;
    });
    client.respondAlways("investigation", [find](const FakeCall& call) { return find(call.args.at(0)); });
    client.respondAlways("investigationRevision", [find](const FakeCall& call) {
        const Investigation& stored = find(call.args.at(0));
        // A null revision counts as 0. With revision 3 stored, asking with 3 answers empty, while
        // 2 or null answers the whole workspace.
        const std::int64_t known = call.args.at(1).is_null() ? 0 : call.args.at(1).get<std::int64_t>();
        return stored.revision.value_or(0) == known ? std::optional<Investigation>() : std::optional(stored);
    });
    client.respondAlways("createInvestigation", [box](const FakeCall& call) {
        const NewInvestigation request = call.args.at(0).get<NewInvestigation>();
        Investigation made = Investigation::make(Uuid::random(), request.title, {});
        made.project = request.project;
        return box->put(std::move(made));
    });
    client.respondAlways("saveInvestigation", [box, find](const FakeCall& call) {
        Investigation sent = call.args.at(0).get<Investigation>();
        const Investigation& stored = find(call.args.at(0).at("id"));
        // A save that carries no revision skips this check and overwrites what is stored.
        if (sent.revision && sent.revision != stored.revision)
            throw APIError("conflict", "The workspace changed on another device.");
        // The creation time is the box's to keep, whatever the client sent.
        sent.createdAt = stored.createdAt;
        return box->put(std::move(sent));
    });
    client.respondAlways("deleteInvestigation", [box, find](const FakeCall& call) {
        box->workspaces.erase(find(call.args.at(0)).id);
        return 0;
    });
    client.respondAlways("projects", [box](const FakeCall&) { return box->projects; });
    client.respondAlways("saveProject", [box](const FakeCall& call) {
        const Project project = call.args.at(0).get<Project>();
        const auto it = std::find_if(box->projects.begin(), box->projects.end(),
                                     [&](const Project& p) { return p.id == project.id; });
        // A known project is replaced in place, so the list order holds.
        if (it == box->projects.end()) box->projects.push_back(project);
        else *it = project;
        return project;
    });
    client.respondAlways("deleteProject", [box](const FakeCall& call) {
        const std::string id = call.args.at(0).get<std::string>();
        // Checked before the id is looked at, so even an unknown id is refused when one project is
        // left. Otherwise an unknown id removes nothing and still succeeds.
        if (box->projects.size() == 1) throw APIError("invalid", "The last project cannot be deleted.");
        std::erase_if(box->projects, [&](const Project& p) { return p.id == id; });
        return 0;
    });
}

}  // namespace tolvan::ui::testing
