#pragma once
// The programs' one gateway to the report writer: opens a template with the
// rows that will feed it, sets its formula fields by name, hides its sections,
// and previews it in a new viewer window per call or prints it. Failures are
// shown at once through the error hook and answered with false.

#include "platform/ado/types.h"
#include "platform/report/error.h"
#include "platform/report/report.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QMdiArea;

namespace report {

class ViewerWindow;

class ReportWrapper {
public:
    struct Hooks {
        // Tells the user of a failure (the program's application error box).
        std::function<void(const Error&)> showError;
        // The document area that viewer windows become children of; null or
        // unset shows them as windows of their own.
        std::function<QMdiArea*()> documentArea;
        // Called for every new viewer window before it shows (icon, status bar).
        std::function<void(ViewerWindow*)> viewerCreated;
        // The caption of a viewer window when no preview caption is set.
        QString defaultCaption = QStringLiteral("Report Viewer");
    };

    ReportWrapper();
    explicit ReportWrapper(Hooks hooks);
    ~ReportWrapper();

    // Opens a template and keeps the rows; on failure the report and rows kept
    // before stay as they were.
    bool openReport(const QString& templatePath, std::shared_ptr<RowSource> rows);
    // The same with a recordset: the wrapper keeps it until the next open.
    bool openReport(const QString& templatePath, ado::RecordsetPtr recordset);
    // The first formula field named exactly "{@" + name + "}" takes the text;
    // false without a message when there is none. A text that is not a formula
    // is a failure (message, false).
    bool setFormula(const QString& name, const QString& text);
    // Hides or shows the section of that name; a name the template lacks is a failure.
    bool sectionSuppress(const QString& name, bool suppress);
    QString previewCaption() const { return m_caption; }
    void setPreviewCaption(const QString& caption) { m_caption = caption; }
    // A new viewer window for every call; earlier windows stay open.
    bool displayReport();
    // On the default printer, nothing asked.
    bool printReport();
    // Diagnostic listings: each formula field's name and text, each section's name and flag.
    QStringList debugFormula() const;
    QStringList debugSections() const;

    // The report opened last (an empty report before the first open).
    Report& currentReport() { return *m_report; }
    // The viewer windows opened so far that are still open.
    QList<ViewerWindow*> viewerWindows() const;

private:
    void fail(const Error& e) const;

    Hooks m_hooks;
    std::unique_ptr<Report> m_report;
    std::shared_ptr<RowSource> m_rows;
    QString m_caption;
    QList<QPointer<ViewerWindow>> m_windows;
};

} // namespace report
