#pragma once
// One end of a changes card's range: a small monospaced text field with a
// drop-down of the repository's branches and tags (and, where the card
// view offers them, the working tree and the staged state). Return in the
// field, or a pick from the menu, commits the text: a pick puts the chosen
// text into the field and then is a Return there, so the field's
// returnPressed and `committed` each fire once. The menu holds the first
// branches and tags only; as the user types, the field suggests every ref
// whose name holds the typed text, and a click on a suggestion is a pick.
// The refs are read each time the menu opens and at each edit. GUI thread
// only.

#include <functional>
#include <vector>

#include <QWidget>

class QCompleter;
class QLineEdit;
class QMenu;
class QStringListModel;

namespace tolvan {
struct GitRef;
}

namespace tolvan::ui {

class IconButton;

class RefField : public QWidget {
    Q_OBJECT
public:
    // The repository's refs in the window's order, or none while unloaded.
    using Refs = std::function<std::vector<GitRef>()>;

    static constexpr int kHeight = 20;
    static constexpr int kPadding = 7;
    static constexpr int kMinWidth = 80;
    static constexpr int kMaxWidth = 260;

    RefField(QString placeholder, bool pseudo, Refs refs, QWidget* parent = nullptr);

    QString text() const;
    // Sets the shown text without committing it.
    void setText(const QString& text);
    void setPseudo(bool pseudo) { pseudo_ = pseudo; }
    // Puts `text` into the field and commits it, as Return there does.
    void pick(const QString& text);
    // Fills the menu from the refs of this moment (as it opens).
    void fillMenu();
    // Fills the suggestions from the refs of this moment (at each edit).
    void fillSuggestions();

    QLineEdit* field() const { return field_; }
    IconButton* menuButton() const { return button_; }
    QMenu* menu() const { return menu_; }
    QCompleter* completer() const { return completer_; }

Q_SIGNALS:
    // Return in the field or a pick; follows the field's returnPressed.
    void committed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Refs refs_;
    bool pseudo_ = false;
    QLineEdit* field_ = nullptr;
    IconButton* button_ = nullptr;
    QMenu* menu_ = nullptr;
    QStringListModel* suggestions_ = nullptr;
    QCompleter* completer_ = nullptr;
};

}  // namespace tolvan::ui
