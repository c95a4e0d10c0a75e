#include "TolvanCore/workspace/KeyCommands.h"

namespace tolvan {

const std::vector<KeyCommand>& KeyCommands::all() {
    static const std::vector<KeyCommand> commands = [] {
        constexpr KeyScope app = KeyScope::App, editor = KeyScope::Editor, card = KeyScope::Card;
        return std::vector<KeyCommand>{
// The commands that add a kind's card, from their rows.
#define TOLVAN_CARD_COMMAND(id, title, key) {id, title, "Cards", app},
#include "TolvanCore/workspace/CardCommandRows.inc"
#undef TOLVAN_CARD_COMMAND
            {"card.reopen", "Reopen the Last Closed Card", "Cards", app},
            {"card.flag", "Flag the Card", "Cards", app},
            {"card.copyPath", "Copy the Card's Path", "Cards", app},
            {"card.focusStack", "Focus One Card / Stack Them All", "Cards", app},
            {"card.split", "Open in Split / Back to the Left Column", "Cards", app},
            {"view.rail", "Show / Hide the Cards List on the Right", "Cards", app},
            {"card.next", "Next Card", "Cards", app},
            {"card.previous", "Previous Card", "Cards", app},
            {"workspace.new", "New Workspace", "Cards", app},
            {"go.search", "Search Everything (the Palette)", "Go", app},
            {"go.actions", "The Palette's Actions (>)", "Go", app},
            {"go.file", "Open a File (/ in the Palette)", "Go", app},
            {"go.symbol", "Go to a Symbol (* in the Palette)", "Go", app},
            {"go.table", "Open a Table (@ in the Palette)", "Go", app},
            {"go.branch", "Switch a Branch (: in the Palette)", "Go", app},
            {"go.findInFiles", "Find in Files", "Go", app},
            {"go.recent", "Recent Cards", "Go", app},
            {"go.recentBack", "Recent Cards, Backwards", "Go", app},
            {"go.back", "Back", "Go", app},
            {"go.forward", "Forward", "Go", app},
            {"go.definition", "Go to Definition", "Go", app},
            {"sidebar.repos", "The Sidebar's Git Tab", "Go", app},
            {"sidebar.files", "The Sidebar's Files Tab", "Go", app},
            {"sidebar.connections", "The Sidebar's Tables Tab", "Go", app},
            {"sidebar.stack", "The Sidebar's Stack Tab (Compose)", "Go", app},
            {"git.changes", "Changes: Stage and Commit", "Git", app},
            {"git.pull", "Pull", "Git", app},
            {"git.push", "Push", "Git", app},
            {"git.fetch", "Fetch", "Git", app},
            {"editor.find", "Find", "Editors", editor},
            {"editor.replace", "Find and Replace", "Editors", editor},
            {"editor.findNext", "Next Match", "Editors", editor},
            {"editor.findPrevious", "Previous Match", "Editors", editor},
            {"editor.goToLine", "Go to Line", "Editors", editor},
            {"editor.comment", "Comment / Uncomment the Lines", "Editors", editor},
            {"sql.run", "Run the SQL", "SQL and Changes", card},
            {"sql.cancel", "Cancel the Run", "SQL and Changes", card},
            {"sql.history", "SQL History", "SQL and Changes", card},
            {"changes.commit", "Commit, in the Changes Card", "SQL and Changes", card},
            {"changes.rollback", "Rollback the Selected File, in the Changes Card", "SQL and Changes", card},
            {"shell.run", "Run the Command (Again)", "Shell", card},
            {"shell.cancel", "Stop the Command", "Shell", card},
            {"app.shortcuts", "Keyboard Shortcuts", "App", app},
        };
    }();
    return commands;
}

const std::map<std::string, KeyCommand, std::less<>>& KeyCommands::byID() {
    static const std::map<std::string, KeyCommand, std::less<>> map = [] {
        std::map<std::string, KeyCommand, std::less<>> out;
        for (const KeyCommand& c : all()) out.emplace(c.id, c);
        return out;
    }();
    return map;
}

}  // namespace tolvan
