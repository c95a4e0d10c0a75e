#pragma once
// A Boolean preference as one row: the key it is stored under, the title
// of the row that shows it in the Settings window, and the value it reads
// as while nothing (or a value of another type) is stored. A record of such
// preferences lists a row per field in its `kSettings`: its fields start as
// their rows' defaults, its reader reads every row, and its pane builds a
// row and follows a key for each, so a new setting is one row and one field
// and its key and default are written once. GUI thread only.

#include <cstddef>

namespace tolvan::ui {

class Prefs;

struct BoolSetting {
    const char* key;
    const char* title;
    bool fallback;

    bool read(const Prefs& prefs) const;
    // Writes only a value that differs from what reads now, so showing the
    // default stores nothing.
    void write(Prefs& prefs, bool value) const;
};

// A record's field and the setting that fills it.
template <class Record>
struct BoolSettingField {
    BoolSetting setting;
    bool Record::*field;
};

// The row of `field` in its record's table. A field without a row does not
// compile, so a record cannot grow a field its reader and pane would miss.
template <class Record>
consteval const BoolSetting& settingOf(bool Record::*field) {
    for (const BoolSettingField<Record>& row : Record::kSettings)
        if (row.field == field) return row.setting;
    throw "every field of the record has a row in its kSettings";
}

// What a record's field starts as: its row's default.
template <class Record>
consteval bool settingFallback(bool Record::*field) {
    return settingOf(field).fallback;
}

// Every row as stored, each one its default while nothing is.
template <class Record>
Record readSettings(const Prefs& prefs) {
    Record record;
    for (const BoolSettingField<Record>& row : Record::kSettings) record.*row.field = row.setting.read(prefs);
    return record;
}

}  // namespace tolvan::ui
