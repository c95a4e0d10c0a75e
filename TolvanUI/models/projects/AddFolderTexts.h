#pragma once
// The texts of the question asked when a picked folder lies inside a
// repository. Pure; any thread.

#include <QString>

namespace tolvan::ui {

struct AddFolderQuestion;

struct AddFolderTexts {
    QString title;
    QString message;
    QString addAll;  // the default button
    QString addOnly;
    QString cancel;

    static AddFolderTexts of(const AddFolderQuestion& question);
    bool operator==(const AddFolderTexts&) const = default;
};

}  // namespace tolvan::ui
