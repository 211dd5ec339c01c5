#pragma once
// What every part of the wizard shares while it runs: where it keeps its files, the
// server it works on, the step under way and the progress lists it writes to.

#include <QString>

namespace lurra {

enum class ListKind { Check = 0, Split = 1, Merge = 2 };

// The three progress lists and the two percent labels, as the window or a test holds them.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void log(ListKind list, const QString& text, bool detail) = 0;
    virtual void setStatus(ListKind list, int percent, int second = 0) = 0;
};

struct Context {
    Progress* progress = nullptr;
    QString programFolder; // the instruction files, the help file
    QString workFolder;    // the work copies' files, the report, the settings copies
    QString serverName;
    QString loginPassword; // VESAPP's, as derived from what the user typed
    QString currentStep;
    QString lastErrorText;
    bool adoErrorFlag = false;

    void logCheck(const QString& text, bool detail = false) { log(ListKind::Check, text, detail); }
    void logMerge(const QString& text, bool detail = false) { log(ListKind::Merge, text, detail); }
    void logSplit(const QString& text, bool detail = false) { log(ListKind::Split, text, detail); }
    void log(ListKind list, const QString& text, bool detail) {
        if (progress) progress->log(list, text, detail);
    }
    void setStatus(ListKind list, int percent, int second = 0) {
        if (progress) progress->setStatus(list, percent, second);
    }
    // A database error that the check must stop on: one line in words to the check list; the
    // error's number tells the user nothing.
    void logAdoError(qint64 /*number*/, const QString& description) {
        logCheck(description);
        adoErrorFlag = true;
    }
    QString workFile(const QString& name) const { return workFolder + QLatin1Char('/') + name; }
    QString programFile(const QString& name) const { return programFolder + QLatin1Char('/') + name; }
};

} // namespace lurra
