/*
 * Creates the report wrapper on first use and gives out the same one on each call, so a report
 * opened in one call is still there for the formulas, sections and display calls that follow.
 * ProgramEngine keeps no state of its own: its overrides forward to that wrapper and return its
 * results. The hooks are fixed when the wrapper is built.
 */
#include "fennic/reports/catalogue/crystalreport.h"

#include "fennic/frame/bascommon.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clswindow.h"
#include "platform/report/viewer.h"
#include "platform/report/wrapper.h"

#include <QMdiArea>

namespace fennic {

namespace {

report::ReportWrapper::Hooks programHooks() {
    report::ReportWrapper::Hooks hooks;
    hooks.showError = [](const report::Error& e) {
        ShowAppError(AppError{e.number(), e.description(), e.source()});
    };
    hooks.documentArea = [] { return clsWindow::instance().area(); };
    hooks.viewerCreated = [](report::ViewerWindow* viewer) {
        // area() can be null, and then the viewer keeps its own icon.
        if (QMdiArea* area = clsWindow::instance().area())
            viewer->setWindowIcon(area->window()->windowIcon());
        // The viewer is also the context object, so the connection ends with it.
        QObject::connect(viewer, &report::ViewerWindow::activated, viewer,
                         [](const QString& caption) { SetStatus(caption); });
    };
    hooks.defaultCaption = QStringLiteral("Fennic Report Viewer");
    return hooks;
}

class ProgramEngine : public ReportEngine {
public:
    bool OpenReport(const QString& path, const ado::RecordsetPtr& rows) override {
        return CrystalReport().openReport(path, rows);
    }
    bool SetFormula(const QString& name, const QString& text) override {
        return CrystalReport().setFormula(name, text);
    }
    bool SectionSuppress(const QString& name, bool suppress) override {
        return CrystalReport().sectionSuppress(name, suppress);
    }
    void SetPreviewCaption(const QString& caption) override { CrystalReport().setPreviewCaption(caption); }
    bool DisplayReport() override { return CrystalReport().displayReport(); }
    bool PrintReport() override { return CrystalReport().printReport(); }
};

} // namespace

report::ReportWrapper& CrystalReport() {
    static report::ReportWrapper wrapper(programHooks());
    return wrapper;
}

// An invalid date formats as an empty string, which gives "Date()".
QString FormulaDate(const QDate& date) {
    return QStringLiteral("Date(") + date.toString(QStringLiteral("yyyy,MM,dd")) + QLatin1Char(')');
}

ReportEngine& ProgramReportEngine() {
    static ProgramEngine engine;
    return engine;
}

} // namespace fennic
