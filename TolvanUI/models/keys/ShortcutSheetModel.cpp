/*
 * Filters the shortcut lists for display and turns caught chords into keymap edits. A recording
 * opens with a command id and an optional key index; take() then cancels it, refuses the chord
 * with a note and keeps listening, or saves and stops. Edits change a copy of the store's keymap
 * and hand back a whole one through save(). The store also carries a recording flag, so while the
 * model lives its recording changes only through setRecording(), which keeps the two in step.
 */
#include "TolvanUI/models/keys/ShortcutSheetModel.h"

#include <algorithm>

#include "TolvanCore/workspace/KeyCommands.h"
#include "TolvanCore/workspace/KeyReserved.h"
#include "TolvanCore/workspace/Keymap.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"

namespace tolvan::ui {
namespace {

// A search of blanks only becomes an empty needle, which the filters treat as no filter at all.
QString shortcutSheetNeedle(const QString& search) { return search.trimmed().toLower(); }

QString shortcutSheetLabels(const std::vector<KeyChord>& chords) {
    QStringList labels;
    for (const KeyChord& chord : chords) labels.push_back(KeyText::chord(chord));
    // Joined by single spaces, so a search can also match across two neighbouring keys of one
    // command.
    return labels.join(u' ');
}

bool shortcutSheetHas(const std::vector<KeyChord>& keys, const KeyChord& chord) {
    return std::find(keys.begin(), keys.end(), chord) != keys.end();
}

// The palette's group is titled by its key, which the keymap decides.
QString shortcutSheetSearchTitle() {
    // Read at each call, so the title follows the current keymap; a command without a key leaves
    // the plain word.
    const QString key = KeyText::command("go.search");
    return key.isEmpty() ? QStringLiteral("Search") : key + QStringLiteral(" Search");
}

std::vector<ShortcutFixedGroup> shortcutSheetFixed() {
    const auto row = [](const char* keys, const char* what) {
        return ShortcutFixedRow{QString::fromUtf8(keys), QString::fromUtf8(what)};
    };
    return {
        {QStringLiteral("Fixed"),
         {},
         {row("Ctrl+W", "Close the card (the window when the workspace is empty)"),
          row("Ctrl+1 … Ctrl+9", "Show a card by its number in the rail"),
          row("Alt+click", "A card in the rail: open it in the split"), row("Ctrl+S", "Save the file")}},
        {shortcutSheetSearchTitle(),
         {},
         {row("@  :  /  *", "Only tables, branches, files or symbols"),
          row(">  #  ?", "Only actions, cards or SQL history"),
          row("Up Down  Enter", "Move, open (a branch: switch, or work where it is)"),
          row("Alt+Enter", "A branch: its diff against the base"), row("Ctrl+Enter", "Open in the split"),
          row("Esc", "Close")}},
        {QStringLiteral("Recent Cards"),
         {},
         {row("type", "Filter"), row("Enter", "Show the card"),
          row("Shift+Up Shift+Down  Ctrl+click", "Mark more, Ctrl+A marks all"),
          row("Backspace  Delete", "Close the marked cards")}},
        {QStringLiteral("Git"),
         {},
         {row("Alt+click", "A branch in the sidebar: its diff instead of switching"),
          row("Ctrl+Alt+Up  Ctrl+Alt+Down", "Previous / next conflict, in the merge window"),
          row("Ctrl+Enter", "Apply the result, in the merge window")}},
        {QStringLiteral("Diff"),
         QStringLiteral("The patch has the focus"),
         {row("j  k", "Next / previous change (in Changes: the hunk s u d act on)"),
          row("n  p", "Next / previous file"), row("v", "Mark the file viewed"),
          row("Space", "Stage / unstage the file, in Changes"),
          row("s  u  d", "Stage / unstage / rollback the hunk, in Changes"),
          row("Alt+click", "A hunk header: collapse / expand them all")}},
        {QStringLiteral("Grid"),
         QStringLiteral("A result or table has the focus"),
         {row("Up Down Left Right", "Move, Shift selects"), row("Enter", "Open the row"),
          row("Esc", "Clear the selected cells"), row("Ctrl+C", "Copy the selected cells")}},
        {QStringLiteral("App"),
         {},
         {row("Ctrl+N  Ctrl+Shift+W", "New window, close the window"),
          row("Ctrl+Alt+S", "Start / stop the server for the iPad and the iPhone")}},
    };
}

}  // namespace

ShortcutSheetModel::ShortcutSheetModel(KeymapStore& store, QObject* parent) : QObject(parent), store_(store) {
    // The steps that save a keymap emit nothing for it themselves: the sheet hears of the new
    // keymap through this connection.
    connect(&store_, &KeymapStore::keymapChanged, this, &ShortcutSheetModel::changed);
}

// Goes straight to the store, because setRecording() would emit changed() from an object that is
// being destroyed.
ShortcutSheetModel::~ShortcutSheetModel() { store_.setRecording(false); }

void ShortcutSheetModel::setSearch(const QString& text) {
    if (search_ == text) return;
    search_ = text;
    Q_EMIT changed();
}

std::vector<ShortcutCommandGroup> ShortcutSheetModel::commandGroups() const {
    const QString needle = shortcutSheetNeedle(search_);
    std::vector<ShortcutCommandGroup> groups;
    for (const KeyCommand& command : KeyCommands::all()) {
        const QString group = QString::fromStdString(command.group);
        const bool matches = needle.isEmpty() || QString::fromStdString(command.title).toLower().contains(needle) ||
                             shortcutSheetLabels(store_.chords(command.id)).toLower().contains(needle) ||
                             group.toLower().contains(needle);
        if (!matches) continue;
        // A group is created at its first matching command, so groups without a match never
        // appear. Commands with the same group title land in one group even if the catalogue does
        // not list them side by side.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.title == group; });
        if (it == groups.end()) it = groups.insert(groups.end(), ShortcutCommandGroup{group, {}});
        it->commands.push_back(command);
    }
    return groups;
}

std::vector<ShortcutFixedGroup> ShortcutSheetModel::fixedGroups() const {
    const QString needle = shortcutSheetNeedle(search_);
    std::vector<ShortcutFixedGroup> out;
    for (ShortcutFixedGroup group : shortcutSheetFixed()) {
        // A match in the title keeps the whole group, otherwise only matching rows stay. Searching
        // "git" returns every row of Git, while "rollback" leaves Diff with its one hunk row. The
        // footer is not searched.
        if (needle.isEmpty() || group.title.toLower().contains(needle)) {
            out.push_back(std::move(group));
            continue;
        }
        std::erase_if(group.rows, [&](const ShortcutFixedRow& row) {
            return !row.what.toLower().contains(needle) && !row.keys.toLower().contains(needle);
        });
        if (!group.rows.empty()) out.push_back(std::move(group));
    }
    return out;
}

std::optional<QString> ShortcutSheetModel::noMatchText() const {
    // Runs both filters again, so the answer fits the current search and keymap. The message
    // quotes the text as typed, not the trimmed needle.
    if (!commandGroups().empty() || !fixedGroups().empty()) return std::nullopt;
    return QStringLiteral("No shortcut matches \u201c%1\u201d.").arg(search_);
}

KeymapChanges ShortcutSheetModel::prunedChanges(const KeymapChanges& changes, KeymapPreset preset) {
    const KeyDefaults& defaults = keymapPresetDefaults(preset);
    KeymapChanges out;
    for (const auto& [id, keys] : changes) {
        const auto it = defaults.find(id);
        // Keys are compared as ordered lists, so the same keys in another order remain a change.
        // So does an emptied list where the preset has keys, and any entry for an id the preset
        // does not list.
        if (it == defaults.end() || it->second != keys) out.emplace(id, keys);
    }
    return out;
}

void ShortcutSheetModel::choosePreset(KeymapPreset preset) {
    // Pruned against the new preset, not the old one: a change equal to the new preset's keys is
    // dropped from the saved keymap, and the rest carry over.
    store_.save(Keymap{preset, prunedChanges(store_.keymap().changes, preset)});
}

bool ShortcutSheetModel::hasChanges() const { return !store_.keymap().changes.empty(); }

void ShortcutSheetModel::resetChanges() { store_.save(Keymap{store_.keymap().preset, {}}); }

void ShortcutSheetModel::goBack(const std::string& commandId) {
    Keymap keymap = store_.keymap();
    // Without its entry the command falls back to the preset's keys; the other commands' changes
    // stay as they are.
    if (const auto it = keymap.changes.find(commandId); it != keymap.changes.end()) keymap.changes.erase(it);
    store_.save(std::move(keymap));
}

void ShortcutSheetModel::recordKey(const std::string& commandId, std::size_t index) {
    // Drops the note of an earlier attempt, so a refusal or a move is not shown beside the new
    // recording.
    setNote(std::nullopt);
    setRecording(ShortcutRecording{commandId, index});
}

void ShortcutSheetModel::addKey(const std::string& commandId) {
    setNote(std::nullopt);
    setRecording(ShortcutRecording{commandId, std::nullopt});
}

void ShortcutSheetModel::stopRecording() { setRecording(std::nullopt); }

bool ShortcutSheetModel::offersAdd(const std::string& commandId, bool hovered) const {
    // A recording without an index is the add button's own, so the button hides while its key is
    // awaited. When an existing key is being replaced, the last line keeps the button visible even
    // without the pointer.
    const bool adding = recording_ && recording_->id == commandId && !recording_->index;
    if (adding) return false;
    const auto& byID = KeyCommands::byID();
    const auto command = byID.find(commandId);
    if (command == byID.end()) return false;
    // A card's command has one key: its button shows it.
    if (command->second.scope == KeyScope::Card && !store_.chords(commandId).empty()) return false;
    return hovered || (recording_ && recording_->id == commandId);
}

QString ShortcutSheetModel::recordingHint(const std::string& commandId) const {
    if (!recording_ || recording_->id != commandId) return {};
    const auto& byID = KeyCommands::byID();
    const auto command = byID.find(commandId);
    const bool app = command != byID.end() && command->second.scope == KeyScope::App;
    return QStringLiteral("Press the key. Esc stops, Backspace removes this key") +
           (app ? QStringLiteral(", Shift twice records Shift Shift.") : QStringLiteral("."));
}

void ShortcutSheetModel::setRecording(std::optional<ShortcutRecording> recording) {
    // Starting the same recording again is no change: neither the store nor the views are told.
    if (recording_ == recording) return;
    recording_ = std::move(recording);
    // The store is told before the signal, so a listener of changed() finds the model and the
    // store agreeing.
    store_.setRecording(recording_.has_value());
    Q_EMIT changed();
}

void ShortcutSheetModel::setNote(std::optional<ShortcutNote> note) {
    if (note_ == note) return;
    note_ = std::move(note);
    Q_EMIT changed();
}

void ShortcutSheetModel::saveChanges(KeymapChanges changes) {
    const KeymapPreset preset = store_.keymap().preset;
    // Pruning on each save means that recording a preset's own key again removes the change, and
    // hasChanges() can turn false without a reset.
    store_.save(Keymap{preset, prunedChanges(changes, preset)});
}

void ShortcutSheetModel::take(const KeyChord& chord) {
    if (!recording_) return;
    // Copies, because stopRecording() empties recording_ while the id is still needed for the note
    // at the end.
    const std::string id = recording_->id;
    const std::optional<std::size_t> index = recording_->index;
    const auto& byID = KeyCommands::byID();
    const auto found = byID.find(id);
    if (found == byID.end()) return;
    const KeyCommand& command = found->second;
    // Checked before the reserved keys and the conflicts, so Escape alone always ends the
    // recording and leaves the keymap as it was.
    if (chord == KeyChord("escape", {})) {
        stopRecording();
        return;
    }
    const Keymap& keymap = store_.keymap();
    std::vector<KeyChord> keys = keymap.chords(id);
    if (chord == KeyChord("delete", {})) {
        // With keys A and B and index 0, B remains. When a key is being added there is no index,
        // and an index past the end names no key; both leave the list as it was and just end the
        // recording.
        if (index && *index < keys.size()) keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(*index));
        KeymapChanges changes = keymap.changes;
        changes.insert_or_assign(id, std::move(keys));
        saveChanges(std::move(changes));
        stopRecording();
        return;
    }
    if (chord == KeyChord::doubleShift() && command.scope != KeyScope::App) {
        // A refusal returns without stopping, so the user can press another key right away. The
        // same holds for the refusal below.
        setNote(ShortcutNote{id, QStringLiteral("Shift Shift works for the app's commands only.")});
        return;
    }
    if (const auto refusal = KeyReserved::problem(chord)) {
        setNote(ShortcutNote{id, QString::fromStdString(*refusal)});
        return;
    }
    // The recorded command wins the key; the others of its scope lose it.
    const std::vector<std::string> holders = keymap.conflicts(chord, id);
    // All edits gather in this copy and are saved once, so the key is never stored as held by both
    // commands or by neither.
    Keymap updated = keymap;
    for (const std::string& holder : holders) {
        // The holder's full current list is taken, preset keys included, because an entry in
        // changes replaces the preset's list as a whole. A holder with X and Y that loses X is
        // stored as just Y.
        std::vector<KeyChord> kept = updated.chords(holder);
        std::erase(kept, chord);
        updated.changes.insert_or_assign(holder, std::move(kept));
    }
    if (command.scope == KeyScope::Card) {
        // A card command has a single key, so the new one replaces the list whatever the index
        // says.
        keys = {chord};
    } else if (!index || *index >= keys.size()) {
        // Adding appends, as does an index that no longer fits the list; a key the command already
        // has is not added twice.
        if (!shortcutSheetHas(keys, chord)) keys.push_back(chord);
    } else {
        keys[*index] = chord;
    }
    // Replacing in place can leave a duplicate: with A and B, recording B over A gives B, B.
    // Keeping the first of each makes that a single B.
    std::vector<KeyChord> unique;
    for (KeyChord& key : keys)
        if (!shortcutSheetHas(unique, key)) unique.push_back(std::move(key));
    updated.changes.insert_or_assign(id, std::move(unique));
    saveChanges(std::move(updated.changes));
    stopRecording();
    if (holders.empty()) {
        // Clears a refusal shown for an earlier try of this recording.
        setNote(std::nullopt);
        return;
    }
    QStringList titles;
    for (const std::string& holder : holders) titles.push_back(QString::fromStdString(byID.at(holder).title));
    // Set after the recording has ended, so the note stays until the next recording or note
    // replaces it.
    setNote(ShortcutNote{
        id, QStringLiteral("%1 moved here from %2.").arg(KeyText::chord(chord), titles.join(QStringLiteral(", ")))});
}

}  // namespace tolvan::ui
