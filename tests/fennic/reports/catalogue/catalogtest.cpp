#include "tests/fennic/reports/catalogue/catalogtest.h"

#include "platform/ado/recordset.h"
#include "platform/report/wrapper.h"

#include <QFileInfo>

namespace catalogtest {

QString templateFolder() {
    return testsupport::sourceDir() + QStringLiteral("/fennic/reports/templates/");
}

bool RecordingEngine::OpenReport(const QString& path, const ado::RecordsetPtr& rows) {
    lastRows = rows;
    lines << QStringLiteral("open: %1 (%2 rows)")
                 .arg(QFileInfo(path).fileName())
                 .arg(rows ? rows->RecordCount() : 0);
    return !real || fennic::CrystalReport().openReport(path, rows);
}

bool RecordingEngine::SetFormula(const QString& name, const QString& text) {
    lines << QStringLiteral("formula: %1 = %2").arg(name, text);
    if (name == refuse) return false;
    return !real || fennic::CrystalReport().setFormula(name, text);
}

bool RecordingEngine::SectionSuppress(const QString& name, bool suppress) {
    lines << QStringLiteral("section: %1").arg(name);
    if (name == refuse) return false;
    return !real || fennic::CrystalReport().sectionSuppress(name, suppress);
}

void RecordingEngine::SetPreviewCaption(const QString& caption) {
    lines << QStringLiteral("caption: %1").arg(caption);
    if (real) fennic::CrystalReport().setPreviewCaption(caption);
}

bool RecordingEngine::DisplayReport() {
    lines << QStringLiteral("display");
    return !real || fennic::CrystalReport().displayReport();
}

bool RecordingEngine::PrintReport() {
    lines << QStringLiteral("print");
    return !real || fennic::CrystalReport().printReport();
}

void RecordingEngine::NoteQuery(const QString& builder, const QString& arguments,
                                const fennic::ReportQuery& query) {
    lines << QStringLiteral("builder: %1(%2)").arg(builder, arguments);
    QStringList values;
    for (const QVariant& v : query.values)
        values << reportfixture::valueText(v);
    lines << QStringLiteral("values: ") + values.join(QStringLiteral(" | "));
}

void CatalogDb::SetUp() {
    ReportDb::SetUp();
    status = std::make_unique<forms::StatusBar>();
    for (int i = 0; i < 3; ++i)
        status->addPanel();
    fennic::SetStatusBar(status.get());
}

void CatalogDb::TearDown() {
    fennic::SetStatusBar(nullptr);
    status.reset();
    ReportDb::TearDown();
}

} // namespace catalogtest
