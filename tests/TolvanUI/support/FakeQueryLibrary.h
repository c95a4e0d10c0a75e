#pragma once
// A SQL library for the tests of a card part that reads it: the snippets the
// test sets (announced with snippetsChanged when it says so), remembered
// values kept in memory, and a count of each call; it asks no box. GUI
// thread only.

#include <map>
#include <string>
#include <vector>

#include "TolvanUI/models/scope/QueryLibrary.h"

namespace tolvan::ui::testing {

class FakeQueryLibrary final : public QueryLibrary {
public:
    void setSnippets(std::vector<Snippet> list) {
        listed = std::move(list);
        Q_EMIT snippetsChanged();
    }

    const std::vector<Snippet>& snippets() const override { return listed; }
    Values valuesFor(const std::vector<std::string>& names) const override {
        Values out;
        for (const std::string& name : names)
            if (const auto found = values.find(name); found != values.end()) out.insert(*found);
        return out;
    }
    void rememberValues(const Values& entered) override {
        for (const auto& [name, value] : entered) values[name] = value;
    }
    QCoro::Task<std::vector<HistoryEntry>> loadHistory(std::string, std::optional<std::string>) override {
        ++calls["loadHistory"];
        co_return std::vector<HistoryEntry>{};
    }
    QCoro::Task<> deleteHistoryEntry(Uuid) override {
        ++calls["deleteHistoryEntry"];
        co_return;
    }
    QCoro::Task<bool> saveSnippet(Snippet) override {
        ++calls["saveSnippet"];
        co_return true;
    }
    QCoro::Task<> deleteSnippet(std::string) override {
        ++calls["deleteSnippet"];
        co_return;
    }
    QCoro::Task<> ensureSnippets() override {
        ++calls["ensureSnippets"];
        co_return;
    }
    std::string uniqueSnippetID(std::string_view name) const override { return std::string(name); }
    void openDistinctValues(const TableCardFacts&, const std::string&, const WorkspaceCard&) override {
        ++calls["openDistinctValues"];
    }

    std::vector<Snippet> listed;
    Values values;
    std::map<std::string, int> calls;
};

}  // namespace tolvan::ui::testing
