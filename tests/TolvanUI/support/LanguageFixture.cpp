/*
 * Remembers each field as last pushed and has support() compare it with the test's current value,
 * so that only differences reach the project list and the files state. bind() must set the three
 * pointers before that: the default constructor binds areas of its own, while an unbound fixture
 * leaves it to the derived class. What the views asked for comes back from the calls the fake
 * client recorded.
 */
#include "tests/TolvanUI/support/LanguageFixture.h"

#include <nlohmann/json.hpp>

#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanUI/models/languages/FilesState.h"
#include "TolvanUI/models/languages/LanguageStatusLoop.h"
#include "TolvanUI/models/languages/SymbolStatusPoll.h"
#include "tests/TolvanUI/support/LanguageAreas.h"

namespace tolvan::ui::testing {

LanguageFixture::LanguageFixture() : own_(std::make_unique<LanguageAreas>(h)) {
    bind(own_->projects.projectList(), own_->files, own_->languages);
}

LanguageFixture::LanguageFixture(Unbound) {}

// Defined here because deleting own_ needs LanguageAreas as a complete type.
LanguageFixture::~LanguageFixture() = default;

void LanguageFixture::bind(ProjectList& list, FilesState& files, LanguageSupport& languages) {
    list_ = &list;
    files_ = &files;
    languages_ = &languages;
    // A fresh read gives the list the test holds.
    h.client->respondAlways("languagePacks", [this](const tolvan::testing::FakeCall&) { return packList; });
}

LanguagePackInfo LanguageFixture::pack(const std::string& id, const std::string& name, bool installed,
                                       std::int64_t size, const std::string& bundle) {
    LanguagePackInfo p;
    p.id = id;
    p.name = name;
    p.installed = installed;
    p.size = size;
    p.bundle = bundle;
    p.version = "1.2";
    return p;
}

LanguageSupport& LanguageFixture::support() {
    FilesState& files = *files_;
    // The pushed copies start as nullopt, which differs even from an empty list, so the first call
    // pushes every field.
    if (pushedRoots_ != rootList) {
        list_->setAllRoots(rootList);
        pushedRoots_ = rootList;
    }
    // Extensions go into a copy, so packList does not gain them again on each call. With "ts"
    // mapped to "web-pack", the pack of that id gets "ts"; an id that is not listed adds nothing.
    std::vector<LanguagePackInfo> packs = packList;
    for (const auto& [extension, id] : extensionPacks)
        for (LanguagePackInfo& p : packs)
            if (p.id == id) p.extensions.push_back(extension);
    if (pushedPacks_ != packs) {
        files.setPacks(packs);
        pushedPacks_ = packs;
    }
    if (pushedStatuses_ != statuses) {
        for (const auto& [id, status] : statuses) files.setSymbolStatus(id, status);
        pushedStatuses_ = statuses;
    }
    // The ids are compared, not the marks, so repeated calls with the same set keep the instants
    // first given.
    if (pushedInstalling_ != installingIds) {
        std::map<std::string, FilesState::Instant> marks;
        for (const std::string& id : installingIds) marks[id] = h.clock.continuousNow();
        files.setInstallRequested(std::move(marks));
        pushedInstalling_ = installingIds;
    }
    return *languages_;
}

std::vector<std::vector<std::string>> LanguageFixture::installs() {
    // Queued work has to run first, or a request just made would not be recorded yet. Each call
    // gives one inner list, so two packs asked for together stay together.
    h.drain();
    std::vector<std::vector<std::string>> out;
    for (const auto& call : h.client->calls("installPack"))
        out.push_back(call.args.at(0).get<InstallPacksRequest>().ids);
    return out;
}

std::vector<std::string> LanguageFixture::removals() {
    h.drain();
    std::vector<std::string> out;
    for (const auto& call : h.client->calls("removePack")) out.push_back(call.args.at(0).get<std::string>());
    return out;
}

std::vector<std::string> LanguageFixture::rebuilds() {
    h.drain();
    std::vector<std::string> out;
    for (const auto& call : h.client->calls("rebuildIndex")) out.push_back(call.args.at(0).get<std::string>());
    return out;
}

std::size_t LanguageFixture::refreshes() {
    h.drain();
    return h.client->callCount("languagePacks");
}

const std::set<std::string>& LanguageFixture::declined() const { return files_->packsDeclined(); }

}  // namespace tolvan::ui::testing
