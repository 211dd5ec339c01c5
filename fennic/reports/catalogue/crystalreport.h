#pragma once
// The program's one report wrapper, CrystalReport, set up for this program: failures in the
// application error box, viewer windows inside the main window with its icon, the status line
// naming the report in front. The catalogue's runs reach it through ReportEngine, which a test
// may replace with one that records what a run asked for.

#include "fennic/reports/queries/reportqueries.h"
#include "platform/ado/types.h"

#include <QString>

namespace report {
class ReportWrapper;
}

namespace fennic {

report::ReportWrapper& CrystalReport();

// A date as the template's formula language writes it: Date(2004,07,31).
QString FormulaDate(const QDate& date);

// What a report run asks of the report writer, in the order the runs use it.
class ReportEngine {
public:
    virtual ~ReportEngine() = default;
    virtual bool OpenReport(const QString& templatePath, const ado::RecordsetPtr& rows) = 0;
    virtual bool SetFormula(const QString& name, const QString& text) = 0;
    virtual bool SectionSuppress(const QString& name, bool suppress) = 0;
    virtual void SetPreviewCaption(const QString& caption) = 0;
    virtual bool DisplayReport() = 0;
    virtual bool PrintReport() = 0;
    // The statement a runner built, before it runs (recorded by tests, nothing otherwise).
    virtual void NoteQuery(const QString& builder, const QString& arguments, const ReportQuery& query) {
        (void)builder;
        (void)arguments;
        (void)query;
    }
};

// CrystalReport as a ReportEngine.
ReportEngine& ProgramReportEngine();

} // namespace fennic
