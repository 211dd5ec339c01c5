#include "platform/report/wrapper.h"

#include "platform/report/adosource.h"
#include "platform/report/formula.h"
#include "platform/report/viewer.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace report {

namespace {

// Before the first open the wrapper holds a report with nothing in it.
std::shared_ptr<const Template> emptyTemplate() {
    static const auto t = Template::parse("<report name=\"empty\"/>", QStringLiteral("(no report)"));
    return t;
}

} // namespace

ReportWrapper::ReportWrapper()
    : ReportWrapper(Hooks()) {}

ReportWrapper::ReportWrapper(Hooks hooks)
    : m_hooks(std::move(hooks))
    , m_report(std::make_unique<Report>(emptyTemplate())) {}

ReportWrapper::~ReportWrapper() = default;

void ReportWrapper::fail(const Error& e) const {
    if (m_hooks.showError) m_hooks.showError(e);
}

bool ReportWrapper::openReport(const QString& templatePath, std::shared_ptr<RowSource> rows) {
    try {
        auto r = Report::open(templatePath);
        m_report = std::move(r);
        m_rows = std::move(rows);
        return true;
    } catch (const Error& e) {
        fail(e);
        return false;
    }
}

bool ReportWrapper::openReport(const QString& templatePath, ado::RecordsetPtr recordset) {
    return openReport(templatePath, recordsetRows(std::move(recordset)));
}

bool ReportWrapper::setFormula(const QString& name, const QString& text) {
    const QString key = QStringLiteral("{@") + name + QLatin1Char('}');
    const int count = m_report->formulaFieldCount();
    for (int i = 1; i <= count; ++i) {
        if (m_report->formulaFieldName(i) != key) continue;
        try {
            Formula::parse(text);
        } catch (const FormulaError& e) {
            QString msg = QStringLiteral("The formula %1 in the report template %2 is not valid: %3")
                              .arg(key, QFileInfo(m_report->path()).fileName(), e.message());
            if (e.position() >= 0) msg += QStringLiteral(" (at character %1)").arg(e.position() + 1);
            fail(Error(ErrorCode::FormulaInvalid, msg));
            return false;
        }
        m_report->setFormulaText(i, text);
        return true;
    }
    return false;
}

bool ReportWrapper::sectionSuppress(const QString& name, bool suppress) {
    try {
        m_report->suppressSection(name, suppress);
        return true;
    } catch (const Error& e) {
        fail(e);
        return false;
    }
}

bool ReportWrapper::displayReport() {
    std::shared_ptr<const Document> doc;
    auto snapshot = std::make_shared<Report>(*m_report);
    try {
        // The rows are bound now, after the formulas and sections were set.
        snapshot->setDataSource(m_rows);
        doc = snapshot->format();
    } catch (const Error& e) {
        fail(e);
        return false;
    }
    auto* w = new ViewerWindow();
    w->setWindowTitle(m_caption.isEmpty() ? m_hooks.defaultCaption : m_caption);
    if (m_hooks.viewerCreated) m_hooks.viewerCreated(w);
    QMdiArea* area = m_hooks.documentArea ? m_hooks.documentArea() : nullptr;
    if (area) {
        QMdiSubWindow* sub = area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // As large as the area allows, so that a page shows, not the frame's least size.
        const QSize room = area->viewport()->size();
        if (room.width() > 200 && room.height() > 200) sub->setGeometry(QRect(QPoint(0, 0), room));
        sub->show();
    } else {
        w->show();
    }
    w->viewer()->setDocument(doc, snapshot);
    // The keys go to the new window's page: with nothing focused, Tab went on into the window
    // behind it.
    w->viewer()->setFocus(Qt::OtherFocusReason);
    m_windows.append(w);
    return true;
}

bool ReportWrapper::printReport() {
    try {
        Report r(*m_report);
        r.setDataSource(m_rows);
        r.printOut();
        return true;
    } catch (const Error& e) {
        fail(e);
        return false;
    }
}

QStringList ReportWrapper::debugFormula() const {
    QStringList out;
    for (int i = 1; i <= m_report->formulaFieldCount(); ++i)
        out << m_report->formulaFieldName(i) + QStringLiteral(" = ") + m_report->formulaText(i);
    return out;
}

QStringList ReportWrapper::debugSections() const {
    QStringList out;
    for (int i = 1; i <= m_report->sectionCount(); ++i)
        out << m_report->sectionName(i) +
                   (m_report->sectionSuppressed(i) ? QStringLiteral(" (suppressed)") : QString());
    return out;
}

QList<ViewerWindow*> ReportWrapper::viewerWindows() const {
    QList<ViewerWindow*> out;
    for (const auto& w : m_windows)
        if (w) out << w.data();
    return out;
}

} // namespace report
