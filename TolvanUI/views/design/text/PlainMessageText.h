#pragma once
// The informative text of a message box that shows names and texts from
// the box or from devices. QMessageBox guesses that text's format: what
// looks like markup would be drawn and its links opened. Set here, it is
// shown exactly as given. GUI thread only.

class QMessageBox;
class QString;

namespace tolvan::ui {

class PlainMessageText {
public:
    static void setInformative(QMessageBox& box, const QString& text);
};

}  // namespace tolvan::ui
