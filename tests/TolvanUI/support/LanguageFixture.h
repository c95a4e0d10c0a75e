#pragma once
// A language support whose state the test sets through plain fields: each
// conversion to LanguageSupport (or `touch()`) pushes what changed since the
// last push into it, as the box's answers would. The actions the views take
// go to the fake box and are read back from it. LanguageFixture holds the
// language areas alone; LanguageShellFixture adds the shell areas a view of
// the window's frame takes.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "tests/TolvanUI/support/BoxHarness.h"

namespace tolvan::ui {
class FilesState;
class ProjectList;
}  // namespace tolvan::ui

namespace tolvan::ui::testing {

class LanguageAreas;

class LanguageFixture {
public:
    std::vector<FileRoot> rootList;
    std::map<std::string, SymbolStatus> statuses;
    std::vector<LanguagePackInfo> packList;
    // Packs whose install was just asked for (shown as installing).
    std::set<std::string> installingIds;
    std::map<std::string, std::string> extensionPacks;  // extension -> listed pack id

    LanguageFixture();
    virtual ~LanguageFixture();

    static FileRoot root(const std::string& id) { return FileRoot{id, id, "/home/you/" + id, false}; }
    static LanguagePackInfo pack(const std::string& id, const std::string& name, bool installed,
                                 std::int64_t size = 2'100'000, const std::string& bundle = "web");

    // Pushes the fields that changed and returns the model's language support.
    LanguageSupport& support();
    operator LanguageSupport&() { return support(); }
    void touch() { support(); }
    // The files state the support reads, as it is (nothing pushed).
    FilesState& files() { return *files_; }

    // What the views asked the box for (queued work run first).
    std::vector<std::vector<std::string>> installs();
    std::vector<std::string> removals();
    std::vector<std::string> rebuilds();
    std::size_t refreshes();
    const std::set<std::string>& declined() const;

    BoxHarness h;

protected:
    struct Unbound {};
    // For a fixture whose parts are another's: it binds them before use.
    explicit LanguageFixture(Unbound);
    void bind(ProjectList& list, FilesState& files, LanguageSupport& languages);
    // The fixture's own language areas (not for an unbound one).
    LanguageAreas& areas() { return *own_; }

private:
    std::unique_ptr<LanguageAreas> own_;
    ProjectList* list_ = nullptr;
    FilesState* files_ = nullptr;
    LanguageSupport* languages_ = nullptr;
    std::optional<std::vector<FileRoot>> pushedRoots_;
    std::optional<std::map<std::string, SymbolStatus>> pushedStatuses_;
    std::optional<std::vector<LanguagePackInfo>> pushedPacks_;
    std::optional<std::set<std::string>> pushedInstalling_;
};

}  // namespace tolvan::ui::testing
