#pragma once
// What a project window restores from this computer's preferences when its
// project is set (at the first loads and on every switch): the pinned
// files and the file tree's open folders. The models that own these hook in here; the defaults restore
// nothing. GUI thread only.

#include <map>
#include <optional>
#include <string>

#include <QString>

namespace tolvan::ui {

class WindowRestore {
public:
    virtual ~WindowRestore() = default;

    virtual void loadPinnedFiles(const QString& /*box*/, const std::optional<std::string>& /*project*/) {}
    // Keeps the previous project's open folders and opens the new one's;
    // `previous` is none at the first loads.
    virtual void restoreFileTree(const std::optional<std::string>& /*previous*/,
                                 const std::optional<std::string>& /*project*/) {}
};

}  // namespace tolvan::ui
