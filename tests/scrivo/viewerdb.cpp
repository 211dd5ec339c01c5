#include "tests/scrivo/viewerdb.h"

#include "platform/ado/connection.h"
#include "scrivo/getsql.h"
#include "scrivo/parts.h"
#include "scrivo/showreport.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>

namespace scrivotest {

void ConnectViewer(const QString& server, const QString& database) {
    scrivo::CloseViewerWindows();
    scrivo::ResetState();
    scrivo::RegisterViewerParts();
    scrivo::SetReportFolder(reportsFolder());
    scrivo::RunState& s = scrivo::State();
    s.gServer = server;
    s.gCatalog = database;
    s.gSecurity.CloseDBConn();
    s.gSecurity.dbConnStrMSDE(QStringLiteral("Dalvo"), QString(), s.gServer, s.gCatalog, false, {}, {}, {});
}

QString reportsFolder() {
    // Tests run in build/tests/scrivo; the viewer lives in build/dalvo/reports.
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../dalvo/reports"))
        .absolutePath();
}

void ViewerTest::SetUp() {
    scrivo::CloseViewerWindows();
    scrivo::ResetState();
    scrivo::RegisterViewerParts();
    scrivo::SetReportFolder(reportsFolder());
    printer = std::make_unique<reporttest::PrintToFile>();
    scrivo::RunState& s = scrivo::State();
    s.gServer = QStringLiteral("(local)");
    s.gCatalog = db.name();
    s.gSecurity.CloseDBConn();
    s.gSecurity.dbConnStrMSDE(QStringLiteral("Dalvo"), QString(), s.gServer, s.gCatalog, false, {}, {}, {});
    ASSERT_TRUE(s.connection() && s.connection()->State() == ado::ObjectState::Open) << "no connection";
}

void ViewerTest::TearDown() {
    scrivo::CloseViewerWindows();
    // Each test opens its windows afresh.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget() && w->testAttribute(Qt::WA_DeleteOnClose)) windows << w;
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
    scrivo::State().gReport.reset();
    scrivo::State().gSecurity.CloseDBConn();
    scrivo::ResetState();
    printer.reset();
}

QString printedText(const QString& pdf) {
    return reporttest::pdfText(pdf);
}

QString compareGolden(const QString& actual, const QString& file) {
    // The report tests' comparison, from this folder's golden files.
    return reporttest::compareGolden(actual, QStringLiteral("../../../scrivo/golden/") + file);
}

} // namespace scrivotest
