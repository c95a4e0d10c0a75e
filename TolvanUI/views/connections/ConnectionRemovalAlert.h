#pragma once
// The question asked before a saved connection is removed, from its sheet or
// from the sidebar: names and notes shown as plain text, Cancel both the
// default and the escape button, since a removal cannot be undone. GUI
// thread only.

class QMessageBox;
class QPushButton;
class QString;
class QWidget;

namespace tolvan::ui {

class ConnectionRemovalAlert {
public:
    struct Made {
        QMessageBox* alert = nullptr;
        QPushButton* remove = nullptr;
    };
    // A window-modal alert that deletes itself on close; not yet open. An
    // empty note leaves the informative text out.
    static Made make(QWidget* parent, const QString& title, const QString& note);
};

}  // namespace tolvan::ui
