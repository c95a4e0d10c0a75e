#pragma once
// The state and steps of the keyboard shortcuts sheet: the filter, the
// command being recorded (a key replaced or a key added), the one note shown
// under a command, and what a recorded key does to the keymap (stops,
// removes, is refused, or moves here from the commands that held it). The
// keymap itself lives in the keymap store; this model changes it only by
// saving a whole new keymap there. GUI thread only.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanCore/workspace/KeyCommand.h"
#include "TolvanCore/workspace/KeymapPreset.h"

namespace tolvan::ui {

class KeymapStore;

// A row of keys no keymap changes; `keys` holds key texts parted by spaces.
struct ShortcutFixedRow {
    QString keys;
    QString what;
    bool operator==(const ShortcutFixedRow&) const = default;
};

struct ShortcutFixedGroup {
    QString title;
    QString footer;  // empty: none
    std::vector<ShortcutFixedRow> rows;
    bool operator==(const ShortcutFixedGroup&) const = default;
};

struct ShortcutCommandGroup {
    QString title;
    std::vector<KeyCommand> commands;
};

struct ShortcutRecording {
    std::string id;
    std::optional<std::size_t> index;  // the key replaced; none: a key is added
    bool operator==(const ShortcutRecording&) const = default;
};

struct ShortcutNote {
    std::string id;
    QString text;
    bool operator==(const ShortcutNote&) const = default;
};

using KeymapChanges = std::map<std::string, std::vector<KeyChord>, std::less<>>;

class ShortcutSheetModel : public QObject {
    Q_OBJECT
public:
    explicit ShortcutSheetModel(KeymapStore& store, QObject* parent = nullptr);
    // A sheet that goes away mid-recording leaves the key filter working.
    ~ShortcutSheetModel() override;

    KeymapStore& store() const { return store_; }

    const QString& search() const { return search_; }
    void setSearch(const QString& text);

    // The catalogue's groups and commands that match the filter, in
    // catalogue order; the fixed groups likewise.
    std::vector<ShortcutCommandGroup> commandGroups() const;
    std::vector<ShortcutFixedGroup> fixedGroups() const;
    // The line shown when neither kind of group matches; none otherwise.
    std::optional<QString> noMatchText() const;

    // The keymap section.
    void choosePreset(KeymapPreset preset);
    bool hasChanges() const;
    void resetChanges();
    void goBack(const std::string& commandId);
    // Changes that the preset makes anyway stop being changes.
    static KeymapChanges prunedChanges(const KeymapChanges& changes, KeymapPreset preset);

    // Recording: a chip replaces its key, the add button adds one.
    const std::optional<ShortcutRecording>& recording() const { return recording_; }
    void recordKey(const std::string& commandId, std::size_t index);
    void addKey(const std::string& commandId);
    void stopRecording();
    // Whether a command's row offers the add button (hovered: the pointer is on it).
    bool offersAdd(const std::string& commandId, bool hovered) const;
    // The hint under the recorded command; empty for another command.
    QString recordingHint(const std::string& commandId) const;
    const std::optional<ShortcutNote>& note() const { return note_; }

    // A chord the recorder caught while recording.
    void take(const KeyChord& chord);

Q_SIGNALS:
    // Anything the sheet shows changed: the filter, the recording, the note
    // or the keymap.
    void changed();

private:
    void setRecording(std::optional<ShortcutRecording> recording);
    void setNote(std::optional<ShortcutNote> note);
    void saveChanges(KeymapChanges changes);

    KeymapStore& store_;
    QString search_;
    std::optional<ShortcutRecording> recording_;
    std::optional<ShortcutNote> note_;
};

}  // namespace tolvan::ui
