#pragma once
// What the catalogue tests share: the fixture database as the program's connection with a status
// line, a report engine that records every call, and the templates as the build copies them.

#include "fennic/frame/basfennic.h"
#include "fennic/reports/catalogue/crystalreport.h"
#include "fennic/reports/catalogue/reportrun.h"
#include "platform/forms/widgets.h"
#include "tests/fennic/reports/reportfixture.h"

#include <QStringList>

#include <memory>

namespace catalogtest {

// The templates of the source tree, as the build copies them beside the program.
QString templateFolder();

// Records each call; answers True unless told to refuse a formula or section by name. With
// real set, the calls also go to the program's CrystalReport.
class RecordingEngine : public fennic::ReportEngine {
public:
    QStringList lines;
    QString refuse; // a formula or section name to answer False for
    bool real = false;
    ado::RecordsetPtr lastRows; // the rows of the last open

    bool OpenReport(const QString& path, const ado::RecordsetPtr& rows) override;
    bool SetFormula(const QString& name, const QString& text) override;
    bool SectionSuppress(const QString& name, bool suppress) override;
    void SetPreviewCaption(const QString& caption) override;
    bool DisplayReport() override;
    bool PrintReport() override;
    void NoteQuery(const QString& builder, const QString& arguments,
                   const fennic::ReportQuery& query) override;
};

// The fixture with a status line the runs write to.
class CatalogDb : public reportfixture::ReportDb {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<forms::StatusBar> status;
};

} // namespace catalogtest
