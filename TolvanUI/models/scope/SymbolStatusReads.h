#pragma once
// The symbol index status the box last reported per file root, as a file
// card reads it (which extensions of a root lack a language pack), and a
// signal when it or anything else of the window's language state changed.
// Implemented by the window's FilesState. GUI thread only.

#include <map>
#include <string>

#include <QObject>

#include "TolvanCore/symbols/SymbolStatus.h"

namespace tolvan::ui {

class SymbolStatusReads : public QObject {
    Q_OBJECT
public:
    explicit SymbolStatusReads(QObject* parent = nullptr) : QObject(parent) {}

    // Root id to the status the box last gave; a failed read keeps the old one.
    virtual const std::map<std::string, SymbolStatus>& symbolStatus() const = 0;

Q_SIGNALS:
    void languageChanged();  // statuses and their errors, packs, declined prompts, install marks
};

}  // namespace tolvan::ui
