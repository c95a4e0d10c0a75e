/*
 * Serves the language views from fields that a test fills in, and keeps what they ask for in
 * separate lists by kind of action. Writing a field is silent until touch() emits the one signal
 * for all of them, so a test can change several and announce them together. Installing also marks
 * the packs as requested, which makes them count as installing; the pack list itself is left for
 * the test to update.
 */
#pragma once
// A language support over plain fields: tests set the state, call
// `changed()` through `touch()`, and read the actions the views asked for.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TolvanUI/models/languages/LanguageSupport.h"

namespace tolvan::ui::testing {

class FakeLanguageSupport : public LanguageSupport {
public:
    std::vector<FileRoot> rootList;
    std::map<std::string, SymbolStatus> statuses;
    std::vector<LanguagePackInfo> packList;
    // Packs whose install was asked for. Nothing here removes a mark, so a test that plays a
    // finished install must erase it as well as update packList.
    std::set<std::string> marks;
    std::set<std::string> installingIds;
    std::optional<InstallWatch> watch;
    std::map<std::string, std::string> extensionPacks;  // extension -> pack id
    bool detailsOpen = true;
    bool supportOpen = false;

    // One entry per request, with the ids as passed, so a bundle of two packs can be told from two
    // single installs.
    std::vector<std::vector<std::string>> installs;
    std::vector<std::string> removals;
    std::vector<std::pair<std::string, std::vector<std::string>>> declines;
    std::vector<std::string> rebuilds;
    int refreshes = 0;

    void touch() { Q_EMIT changed(); }

    // Builds a root from one word: root("shop") uses shop for the first two fields and
    // /home/you/shop for the third.
    static FileRoot root(const std::string& id) { return FileRoot{id, id, "/home/you/" + id, false}; }
    static LanguagePackInfo pack(const std::string& id, const std::string& name, bool installed,
                                 std::int64_t size = 2'100'000, const std::string& bundle = "web") {
        LanguagePackInfo p;
        p.id = id;
        p.name = name;
        p.installed = installed;
        p.size = size;
        p.bundle = bundle;
        p.version = "1.2";
        return p;
    }

    const std::vector<FileRoot>& roots() const override { return rootList; }
    const std::map<std::string, SymbolStatus>& symbolStatus() const override { return statuses; }
    const std::vector<LanguagePackInfo>& packs() const override { return packList; }
    std::set<std::string> installRequested() const override { return marks; }
    std::optional<InstallWatch> installWatch() const override { return watch; }
    bool isInstallingPack(const std::string& id) const override {
        // Either source is enough: installingIds is set by the test alone, while marks also fills
        // when a view asks for an install.
        return installingIds.count(id) > 0 || marks.count(id) > 0;
    }
    std::optional<LanguagePackInfo> languagePack(const std::string& extension) const override {
        const auto it = extensionPacks.find(extension);
        if (it == extensionPacks.end()) return std::nullopt;
        // An extension mapped to an id that packInfo() does not find still gets an answer: a pack
        // with just its id filled in. An unmapped extension gives nullopt.
        if (auto known = packInfo(it->second)) return known;
        LanguagePackInfo p;
        p.id = it->second;
        return p;
    }
    bool statusDetailsOpen() const override { return detailsOpen; }
    void setStatusDetailsOpen(bool open) override {
        detailsOpen = open;
        // Emits even when the value stays the same, so a slot that sets it again on each signal
        // would not come to rest.
        touch();
    }
    bool languageSupportOpen() const override { return supportOpen; }
    void setLanguageSupportOpen(bool open) override {
        supportOpen = open;
        touch();
    }
    void installLanguagePacks(const std::vector<std::string>& ids) override {
        installs.push_back(ids);
        // Marks go in before the signal, so a view that reads isInstallingPack() while handling it
        // already sees true. Asking twice adds a second entry to installs but no second mark.
        marks.insert(ids.begin(), ids.end());
        touch();
    }
    // Logged without a signal, and the pack stays in packList, so the view still shows it until
    // the test takes it out.
    void removeLanguagePack(const std::string& id) override { removals.push_back(id); }
    void declinePackPrompt(const FileRoot& r, const std::vector<std::string>& ids) override {
        declines.emplace_back(r.id, ids);
    }
    void rebuildIndex(const std::string& rootId) override { rebuilds.push_back(rootId); }
    void refreshPacks() override { ++refreshes; }
};

}  // namespace tolvan::ui::testing
