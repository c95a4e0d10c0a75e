#pragma once
// Where shell commands run, for the tests of a part that asks: the places
// and their names the test sets (a place's label and path are its id
// unless set), commands allowed everywhere but where the test turns them
// off, the scripts a folder answers, and each file script run recorded
// (none opens a card). Knows no shell card's runs. GUI thread only.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TolvanUI/models/scope/ShellRuns.h"

namespace tolvan::ui::testing {

class FakeShellRuns final : public ShellRuns {
public:
    bool shellAllowed(const std::string& id) const override { return !off.contains(id); }
    std::vector<ShellTarget> shellTargets() const override { return targets; }
    QString shellTargetLabel(const std::string& id, const std::optional<std::string>& dir) const override {
        return shellRootLabel(id) + (dir ? QStringLiteral(" / ") + QString::fromStdString(*dir) : QString());
    }
    QString shellTargetPath(const std::string& id, const std::optional<std::string>& dir) const override {
        const auto found = paths.find(id);
        const QString path = found == paths.end() ? QString::fromStdString(id) : found->second;
        return path + (dir ? QStringLiteral("/") + QString::fromStdString(*dir) : QString());
    }
    QString shellRootLabel(const std::string& id) const override {
        for (const ShellTarget& target : targets)
            if (target.id == id) return target.label;
        return QString::fromStdString(id);
    }
    std::optional<QString> whatRuns(const ShellCardModel&) const override { return std::nullopt; }
    QStringList explanation(const ShellCardModel&) const override { return {}; }
    QString serviceLabel(const ShellCardModel&) const override { return {}; }
    std::shared_ptr<WorkspaceCard> runFileScript(const FileCardModel&, const std::string& command) override {
        ran.push_back(command);
        return nullptr;
    }
    std::optional<GutterRuns> gutterRuns(const std::string&, const std::string&, const QString&) const override {
        return std::nullopt;
    }
    QCoro::Task<ShellScripts> readProjectScripts(std::string rootId, std::optional<std::string>) override {
        const auto found = scripts.find(rootId);
        co_return found == scripts.end() ? ShellScripts{} : found->second;
    }

    std::vector<ShellTarget> targets;
    std::map<std::string, QString> paths;
    std::set<std::string> off;
    std::map<std::string, ShellScripts> scripts;  // by root
    std::vector<std::string> ran;                 // file scripts' commands
};

}  // namespace tolvan::ui::testing
