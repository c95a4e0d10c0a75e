#pragma once
// A project's members as its settings pane lists them: the box's
// repositories, plain folders and connections as rows, the project's own in
// its order, the others offered to add, the "also in" notes, and the thing
// the box is asked to forget with its confirmation texts. Pure; any thread.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QString>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/ProjectSharing.h"

namespace tolvan {
struct Project;
}

namespace tolvan::ui {

struct RefTable;

struct ProjectMembers {
    using Kind = ProjectSharing::Kind;

    struct Member {
        std::string id;
        Kind kind = Kind::Repo;
        std::string name;
        std::string detail;
        // "repo:<id>", "folder:<id>", "connection:<id>".
        std::string key() const;
        bool operator==(const Member&) const = default;
    };

    // What the box would forget, with its record.
    struct BoxRemoval {
        std::variant<GitRepo, FileRoot, DBConnection> thing;
        std::string id() const;
        Kind kind() const;
        QString title() const;
        // Names the other projects that lose it too, leaving out `pane`.
        QString message(const std::vector<Project>& projects, const std::string& pane) const;
    };

    static std::string key(Kind kind, const std::string& id);
    // "<branch> · <path>", "git" while the refs are not loaded or detached.
    static Member repoMember(const GitRepo& repo, const RefTable& refs);
    // Repositories, then the file roots that are not repositories.
    static std::vector<Member> folderCandidates(const std::vector<GitRepo>& repos, const std::vector<FileRoot>& roots,
                                                const RefTable& refs);
    static std::vector<Member> connectionCandidates(const std::vector<DBConnection>& connections);
    // The project's keys of the folders section (repositories, then
    // folders) or of the connections section.
    static std::vector<std::string> projectKeys(const Project& project, bool folders);
    // A row per key that some candidate has, in the keys' order.
    static std::vector<Member> members(const std::vector<Member>& candidates, const std::vector<std::string>& keys);
    // The candidates not among the keys, in candidate order.
    static std::vector<Member> available(const std::vector<Member>& candidates, const std::vector<std::string>& keys);
    // "No folders in this project."
    static QString emptyText(const QString& title);
    // " · also in A, B", or empty when no other project holds it.
    static QString alsoIn(const Member& member, const std::vector<Project>& projects, const std::string& pane);
    // "<name> · in A, B" or "<name> · in no project".
    static QString addLabel(const Member& member, const std::vector<Project>& projects, const std::string& pane);
    // Appends the id unless the list of its kind holds it.
    static void add(const Member& member, Project& project);
    // Removes every occurrence of the id from the list of its kind.
    static void remove(const Member& member, Project& project);
    // The box's record of the member, found by exact id; none when gone.
    static std::optional<BoxRemoval> boxRemoval(const std::string& id, Kind kind, const std::vector<GitRepo>& repos,
                                                const std::vector<FileRoot>& roots,
                                                const std::vector<DBConnection>& connections);
    // Repositories and folders are forgotten only from the own box.
    static bool offersBoxRemoval(Kind kind, bool ownBox) { return kind == Kind::Connection || ownBox; }
};

}  // namespace tolvan::ui
