#pragma once
// Every language pack the window's box offers, grouped by bundle, under the
// index state of each of the window's roots: install a pack, all missing
// packs of a section, or remove one. As a sheet over the project window
// (title, status line, "Done", fixed size) or embedded in the Settings
// pane. Each showing asks once for a fresh pack list. GUI thread only.

#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace tolvan::ui {

class LanguageControls;
class LanguageSupportRow;
class PartButton;
class PartForm;
class PartSheet;
class RootIndexSummary;

class LanguageSupportSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 620;

    LanguageSupportSheet(LanguageControls& support, bool embedded, QWidget* parent = nullptr);

    bool embedded() const { return embedded_; }
    // The sheet over `window`; closing it clears the window's flag.
    static PartSheet* present(LanguageControls& support, QWidget* window);
    // Presents and closes the sheet as the window's flag turns.
    static void follow(LanguageControls& support, QWidget* window);

    // What is shown, for tests: section titles in order, the rows.
    QStringList sectionTitles() const;
    const std::vector<LanguageSupportRow*>& packRows() const { return rows_; }
    const std::vector<RootIndexSummary*>& summaries() const { return summaries_; }
    PartButton* installAllButton(const QString& title) const;
    bool showsEmptyText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Header {
        QString title;
        std::string bundle;
        PartButton* installAll = nullptr;
    };
    void refresh();
    void rebuild();
    void refreshHeaders();
    std::string structureKey() const;

    QPointer<LanguageControls> support_;
    bool embedded_;
    QVBoxLayout* layout_;
    PartForm* form_ = nullptr;
    std::string shownKey_;
    std::vector<Header> headers_;
    std::vector<LanguageSupportRow*> rows_;
    std::vector<RootIndexSummary*> summaries_;
    QWidget* empty_ = nullptr;
};

}  // namespace tolvan::ui
