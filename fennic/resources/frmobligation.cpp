#include "fennic/resources/frmobligation.h"

#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/narrative.h"
#include "fennic/reports/catalogue/crystalreport.h"
#include "fennic/resources/obligationdata.h"
#include "fennic/resources/obligationexport.h"
#include "platform/ado/ado.h"
#include "platform/forms/forms.h"
#include "platform/report/formula.h"
#include "platform/report/wrapper.h"
#include "platform/vb/datetime.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace fennic {

namespace {

const QString kAccrualCaption = QStringLiteral("Accrual Extract");
const QString kAccrualProgram = QStringLiteral("Fennic");
const QString kFinalizeTitle = QStringLiteral("Accrual Finalize");
const QString kExportTitle = QStringLiteral("Obligation Export");
const QString kAccrualSettings = QStringLiteral("SETTINGS");
const QString kEncryptorAdvice =
    QStringLiteral("Check the encryptor on the Accrual page of File > Options: its Command Line Options must "
                   "name the receiving office's key (--recipient and its key id or e-mail address).");
const QString kAccrualCrLf = QStringLiteral("\r\n");
const QString kAccrual = QStringLiteral("Accrual");
const QString kAccrualDetail = QStringLiteral("Accural Detail");
const QString kAccrualDetailAll = QStringLiteral("Accural Detail All");

// Array columns: the five shown, then the exact capture date the statements bind.
enum {
    AccrualColCapture,
    AccrualColFinalized,
    AccrualColExport,
    AccrualColTotal,
    AccrualColChange,
    AccrualColCaptureAt,
    AccrualColCount
};

constexpr int kAccrualF3 = 114;

QString accrualFinalizedPadded() {
    return QStringLiteral("lpad(finalized::text, greatest(5, length(finalized::text)), '0')");
}

QString accrualSummarySql() {
    return QStringLiteral(
               "SELECT capturedate, accountingcode, obligdesc AS obligcode, SUM(totalamt) AS totalamt, "
               "SUM(change) AS change, %1 AS finalized, exportdate, rclinenumber FROM obligchange "
               "JOIN l_oblig ON obligchange.obligcode = l_oblig.obligcode WHERE capturedate::date = ? "
               "GROUP BY capturedate, accountingcode, obligdesc, exportdate, %1, rclinenumber")
        .arg(accrualFinalizedPadded());
}

QString accrualDetailSql(bool allFinalized) {
    return QStringLiteral(
               "SELECT capturedate, accountingcode, name AS resource, requestnumber, kindcode, obligdesc "
               "AS obligcode, totalamt, change, %1 AS finalized, exportdate, rclinenumber FROM "
               "obligchange JOIN l_oblig ON obligchange.obligcode = l_oblig.obligcode")
               .arg(accrualFinalizedPadded()) +
           (allFinalized ? QStringLiteral(" WHERE finalized IS NOT NULL")
                         : QStringLiteral(" WHERE capturedate::date = ?")) +
           QStringLiteral(" ORDER BY finalized");
}

QPushButton* accrualButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = forms::named(new QPushButton(caption, parent), name);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    b->setFont(font);
    b->setMinimumWidth(forms::twipsToPixelsX(1215, parent));
    return b;
}

QString accrualCodeLines(const QStringList& codes) {
    QString text;
    for (const QString& code : codes)
        text += kAccrualCrLf + code;
    return text;
}

bool accrualSettingIsNo(const QString& key) {
    return Settings().GetString(kAccrualSettings, key).toUpper() == QLatin1String("NO");
}

} // namespace

frmObligation::frmObligation(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmObligation"));
    forms::setTag(this, QStringLiteral("Obligation"));
    setWindowTitle(kAccrualCaption);
    resize(forms::twipsToPixels(QSize(10830, 4020), this));
    ReportFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reports"));
    DefaultEncryptor = DefaultEncryptorPath();

    tdbGrid = forms::named(new forms::Grid(this), QStringLiteral("tdbGrid"));
    forms::setTag(tdbGrid, QStringLiteral("Obligation"));
    tdbGrid->setAllowUpdate(false);
    tdbGrid->setMarqueeStyle(forms::Grid::Marquee::HighlightRow);
    m_rows = new forms::ArrayRowSource(&mobjCaptures, this);
    for (const char* caption : {"Capture Date", "Finalized", "Export Date", "Total Amount", "Change Amount"})
        tdbGrid->addColumn(QString::fromLatin1(caption));
    for (int c : {AccrualColTotal, AccrualColChange}) {
        tdbGrid->column(c)->setNumberFormat(QStringLiteral("Currency"));
        tdbGrid->column(c)->setAlignment(forms::GridColumn::Align::Right);
    }

    picForm = forms::named(new QWidget(this), QStringLiteral("picForm"));
    picForm->setFixedHeight(forms::twipsToPixelsY(525, this));
    cmdExit = accrualButton(picForm, QStringLiteral("cmdExit"), QStringLiteral("&Exit"));
    cmdRun = accrualButton(picForm, QStringLiteral("cmdRun"), QStringLiteral("Run Extract"));
    cmdSave = accrualButton(picForm, QStringLiteral("cmdSave"), QStringLiteral("Finalize"));
    cmdReport = accrualButton(picForm, QStringLiteral("cmdReport"), QStringLiteral("Report"));
    cmdReportDetail =
        accrualButton(picForm, QStringLiteral("cmdReportDetail"), QStringLiteral("Report Detail"));
    cmdReportDetailAll =
        accrualButton(picForm, QStringLiteral("cmdReportDetailAll"), QStringLiteral("Report Detail All"));
    cmdHelp = accrualButton(picForm, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    cmdExport = accrualButton(picForm, QStringLiteral("cmdExport"), QStringLiteral("Export Extract"));
    cmdExport->setEnabled(false);
    cmdExport->hide();
    auto* buttons = new QHBoxLayout(picForm);
    buttons->setContentsMargins(4, 2, 4, 2);
    for (QPushButton* b :
         {cmdExit, cmdRun, cmdSave, cmdReport, cmdReportDetail, cmdReportDetailAll, cmdHelp, cmdExport})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tdbGrid, 1);
    layout->addWidget(picForm);

    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdRun, &QPushButton::clicked, this, [this] { cmdRun_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdReport, &QPushButton::clicked, this, [this] { cmdReport_Click(); });
    connect(cmdReportDetail, &QPushButton::clicked, this, [this] { cmdReportDetail_Click(); });
    connect(cmdReportDetailAll, &QPushButton::clicked, this, [this] { cmdReportDetailAll_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(tdbGrid, &forms::Grid::rowColChange, this, [this](int lastRow, int) {
        if (tdbGrid->row() != lastRow) RowChanged();
    });
    m_keys = new forms::KeyPreview(this);
    m_keys->keyUp = [this](int keyCode, int) { Form_KeyUp(keyCode); };
}

void frmObligation::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

bool frmObligation::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) SetStatus(windowTitle());
    return QWidget::event(event);
}

void frmObligation::closeEvent(QCloseEvent* event) {
    clsWindow::instance().HideWindow(this);
    clsTrueGrid::instance().SaveProperties(this);
    QWidget::closeEvent(event);
}

bool frmObligation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::Close && m_exporting) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmObligation::Form_Load() {
    mbExportAllowed = !accrualSettingIsNo(QStringLiteral("EXPORT"));
    // Shown while the settings allow the export; otherwise only F3 brings it out.
    cmdExport->setVisible(mbExportAllowed);
    clsTrueGrid::instance().SetProperties(this);
    FillGrid();
}

void frmObligation::FillGrid() {
    msLastCaptureDate = vb::Today().addDays(-1).toString(QStringLiteral("MM/dd/yyyy"));
    m_lastCaptureDay = vb::Today().date().addDays(-1);
    msLastFinalized.clear();
    mobjCaptures.clear();
    const auto rows = ReadCaptures();
    if (rows && rows->empty()) {
        forms::msgBox(QStringLiteral("There are no accural changes found."), forms::Buttons::OK,
                      forms::Icon::Information, kAccrualProgram);
    } else if (rows) {
        const CaptureRow& newest = rows->front();
        msLastCaptureDate = CaptureDateText(newest.captureDate);
        m_lastCaptureDay = newest.captureDate.date();
        msLastFinalized = newest.finalized;
        mobjCaptures.redim(0, static_cast<int>(rows->size()) - 1, 0, AccrualColCount - 1);
        for (int r = 0; r < static_cast<int>(rows->size()); ++r) {
            const CaptureRow& row = (*rows)[static_cast<size_t>(r)];
            mobjCaptures.setValue(r, AccrualColCapture, CaptureDateText(row.captureDate));
            mobjCaptures.setValue(r, AccrualColFinalized, row.finalized);
            mobjCaptures.setValue(r, AccrualColExport, row.exportDate);
            mobjCaptures.setValue(r, AccrualColTotal, QVariant::fromValue(row.totalAmount));
            mobjCaptures.setValue(r, AccrualColChange, QVariant::fromValue(row.changeAmount));
            mobjCaptures.setValue(r, AccrualColCaptureAt, row.captureDate);
        }
    }
    tdbGrid->setRowSource(m_rows);
    m_rows->reload();
    tdbGrid->rebind();
    // The first row becomes current, as a rebound grid makes it; an empty list leaves no capture
    // for Finalize or the export to act on.
    msCaptureDate.clear();
    m_capture = QDateTime();
    if (mobjCaptures.rowCount() > 0) {
        tdbGrid->setRow(0);
        RowChanged();
    } else {
        cmdSave->setEnabled(false);
        cmdExport->setEnabled(false);
    }
}

void frmObligation::RowChanged() {
    const int row = tdbGrid->row();
    if (row < 0 || row >= mobjCaptures.rowCount()) return;
    msCaptureDate = mobjCaptures.value(row, AccrualColCapture).toString();
    m_capture = mobjCaptures.value(row, AccrualColCaptureAt).toDateTime();
    const QString finalized = mobjCaptures.value(row, AccrualColFinalized).toString().trimmed();
    const bool exported = !mobjCaptures.value(row, AccrualColExport).toString().trimmed().isEmpty();
    if (finalized.isEmpty() || finalized.toLongLong() == 0) {
        cmdSave->setEnabled(true);
        cmdExport->setEnabled(false);
        return;
    }
    cmdSave->setEnabled(false);
    if (exported)
        cmdExport->setEnabled(false);
    else if (mbExportAllowed)
        cmdExport->setEnabled(true);
}

void frmObligation::cmdRun_Click() {
    if (vb::Today().date() == m_lastCaptureDay && !msLastFinalized.isEmpty()) {
        forms::msgBox(QStringLiteral("Extract Has Already Been Run and Finalized For Capture Date: ") +
                          msLastCaptureDate + kAccrualCrLf + kAccrualCrLf +
                          QStringLiteral("The Next Extract Can Be Run Tomorrow: ") +
                          vb::Today().addDays(1).toString(QStringLiteral("MM/dd/yyyy")),
                      forms::Buttons::OK, forms::Icon::Information, QStringLiteral("Obligation Extract"));
        return;
    }
    RunExtract();
}

void frmObligation::RunExtract() {
    forms::Hourglass hourglass;
    if (!RunCapture()) {
        ShowAppError(appErrorOf(DbConnection()->Errors()));
        return;
    }
    FillGrid();
}

void frmObligation::cmdSave_Click() {
    if (msCaptureDate.isEmpty()) return;
    if (!CheckAccountingCodesDefined(m_capture, msCaptureDate)) return;
    if (forms::msgBox(
            QStringLiteral("This process will finalize the accrual report for submission to the "
                           "Vellmark.") +
                kAccrualCrLf +
                QStringLiteral("It can only be run once per day. If you are not ready to finalize your") +
                kAccrualCrLf + QStringLiteral("accruals for the day ") + msCaptureDate +
                QStringLiteral(", click CANCEL."),
            forms::Buttons::OKCancel, forms::Icon::Information, kFinalizeTitle) == forms::Answer::Cancel)
        return;
    if (vb::DateDiff(QStringLiteral("n"), m_capture, vb::Now()) > 60) {
        if (forms::msgBox(QStringLiteral("It has been more than 1 hour since the extract has been run.") +
                              kAccrualCrLf +
                              QStringLiteral("Would you like to refresh the extract before finalize?"),
                          forms::Buttons::YesNo, forms::Icon::Question, kFinalizeTitle) == forms::Answer::Yes)
            cmdRun_Click();
    }
    // A refreshed list has made its newest capture current: that is the one finalized.
    const QString capture = msCaptureDate;
    const QDate day = m_capture.date();
    if (!capture.isEmpty() && FinalizeDay(day) > 0) {
        FillGrid();
        forms::doEvents();
        forms::msgBox(QStringLiteral("Accruals have been finalized for capture date ") + capture,
                      forms::Buttons::OK, forms::Icon::Information, kFinalizeTitle);
    } else {
        forms::msgBox(QStringLiteral("Unable to finalize accrual for capture date ") + capture,
                      forms::Buttons::OK, forms::Icon::Information, kFinalizeTitle);
    }
}

bool frmObligation::CheckAccountingCodesDefined(const QDateTime& captureDate, const QString& captureText) {
    const auto codes = CodesWithoutPcode(captureDate);
    if (!codes) {
        // A check that could not run passes nothing: the finalize stops.
        ShowAppError(appErrorOf(DbConnection()->Errors()));
        return false;
    }
    if (codes->isEmpty()) return true;
    const QString text =
        QStringLiteral("WARNING") + kAccrualCrLf + kAccrualCrLf +
        QStringLiteral("The following accounting code (s) are not correctly defined for capture date ") +
        captureText + kAccrualCrLf + QStringLiteral("They should be fixed before finalizing.") +
        kAccrualCrLf +
        QStringLiteral("Once the accounting code (s) have been fixed RUN EXTRACT again before finalizing.") +
        kAccrualCrLf + kAccrualCrLf + QStringLiteral("Accounting Code (s):") + accrualCodeLines(*codes) +
        kAccrualCrLf + kAccrualCrLf + kAccrualCrLf +
        QStringLiteral("Press OK to ignore this warning and continue finalization or CANCEL to stop.");
    return forms::msgBox(text, forms::Buttons::OKCancel, forms::Icon::Exclamation,
                         QStringLiteral("Accural Finalization Warning")) == forms::Answer::OK;
}

void frmObligation::cmdReport_Click() {
    msReportName = kAccrual;
    ShowObligationReport(QStringLiteral("obligchange.rpt"), accrualSummarySql(), {m_capture.date()});
}

void frmObligation::cmdReportDetail_Click() {
    msReportName = kAccrualDetail;
    ShowObligationReport(QStringLiteral("obligchange_detail.rpt"), accrualDetailSql(false),
                         {m_capture.date()});
}

void frmObligation::cmdReportDetailAll_Click() {
    msReportName = kAccrualDetailAll;
    ShowObligationReport(QStringLiteral("obligchange_detail.rpt"), accrualDetailSql(true), {});
}

bool frmObligation::OpenObligationReport(const QString& reportFile, const QString& sql,
                                         const QVariantList& params) {
    ado::RecordsetPtr rs = OpenRecordset(sql, params);
    if (!rs || rs->Eof()) {
        CloseRecordset(rs);
        return false;
    }
    return CrystalReport().openReport(reportFile, rs);
}

void frmObligation::ShowObligationReport(const QString& reportFile, const QString& sql,
                                         const QVariantList& params) {
    const QString path = QDir(ReportFolder).filePath(reportFile);
    // A current row is needed for the day's reports; without one there is nothing to run.
    const bool dayReport = !params.isEmpty();
    if ((dayReport && !m_capture.isValid()) || !OpenObligationReport(path, sql, params)) {
        // A read lost with the link or refused is told by the box that names it: the file is sound.
        if (TellLostOrRefused()) return;
        forms::msgBox(QStringLiteral("Unable To Run Report ") + path, forms::Buttons::OK, forms::Icon::None,
                      kAccrualProgram);
        return;
    }
    if (msReportName == kAccrualDetail || msReportName == kAccrualDetailAll) {
        if (!CrystalReport().setFormula(QStringLiteral("Title"), report::textLiteral(msReportName))) return;
    }
    CrystalReport().setPreviewCaption(msReportName);
    if (!CrystalReport().displayReport())
        forms::msgBox(QStringLiteral("Unable To Preview Report: ") + msReportName, forms::Buttons::OK,
                      forms::Icon::None, kAccrualProgram);
}

void frmObligation::cmdHelp_Click() {
    auto* help = new frmNarrative;
    help->ShowObligationHelp();
    clsWindow::instance().ShowWindow(help);
}

void frmObligation::Form_KeyUp(int keyCode) {
    if (keyCode != kAccrualF3) return;
    cmdExport->setVisible(true);
    cmdExport->setEnabled(true);
}

void frmObligation::cmdExport_Click() {
    if (msCaptureDate.isEmpty() || m_exporting) return;
    // F3 offers the button on any row: the database decides whether the capture may go.
    const auto state = ReadCaptureState(m_capture);
    if (!state) {
        ShowAppError(appErrorOf(DbConnection()->Errors()));
        return;
    }
    if (!state->finalized) {
        forms::msgBox(QStringLiteral("Capture Date ") + msCaptureDate +
                          QStringLiteral(" Has Not Been Finalized.") + kAccrualCrLf +
                          QStringLiteral("Only A Finalized Capture Can Be Exported."),
                      forms::Buttons::OK, forms::Icon::Information, kExportTitle);
        return;
    }
    if (!FindEncryptor()) return;
    if (!CheckRegionUnits(m_capture, msCaptureDate)) return;
    if (forms::msgBox(QStringLiteral("This process will export the obligation report for submission to the "
                                     "Vellmark.") +
                          kAccrualCrLf + QStringLiteral("It can only be run once for capture date ") +
                          msCaptureDate + kAccrualCrLf + kAccrualCrLf +
                          QStringLiteral("Press OK to continue export or CANCEL to stop."),
                      forms::Buttons::OKCancel, forms::Icon::Information,
                      kExportTitle) == forms::Answer::Cancel)
        return;
    m_exporting = true;
    // Ahead of the window manager's close watch: the window must outlive the encryptor's run.
    installEventFilter(this);
    const QString capture = msCaptureDate;
    const QDateTime captureAt = m_capture;
    const bool folders = CreateExportFolders();
    const QString path = folders ? GetExportFileName(captureAt) : QString();
    msExportFailure.clear();
    const bool ok = RunExport(captureAt, path);
    m_exporting = false;
    removeEventFilter(this);
    if (ok) {
        FillGrid();
        forms::doEvents();
        forms::msgBox(QStringLiteral("Export Complete For Capture Date ") + capture + kAccrualCrLf +
                          QStringLiteral("File Location: ") + EncryptedFilePath(path),
                      forms::Buttons::OK, forms::Icon::Information, kExportTitle);
    } else {
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("An Error Occured During Export For Day ") + capture +
                          (msExportFailure.isEmpty() ? QString() : kAccrualCrLf + msExportFailure),
                      forms::Buttons::OK, forms::Icon::Information, kExportTitle);
    }
}

bool frmObligation::FindEncryptor() {
    const QString setting = Settings().GetString(kAccrualSettings, QStringLiteral("ENCRYPTOR")).trimmed();
    msEncryptorPath.clear();
    if (IsEncryptorProgram(setting)) {
        msEncryptorPath = setting;
    } else if (IsEncryptorProgram(DefaultEncryptor)) {
        msEncryptorPath = DefaultEncryptor;
        Settings().WriteString(kAccrualSettings, QStringLiteral("ENCRYPTOR"), msEncryptorPath);
    } else {
        const QString answer = forms::inputBox(QStringLiteral("Enter Encryptor Program Path and Filename"),
                                               QStringLiteral("Encryptor Program Not Found"))
                                   .trimmed();
        if (!IsEncryptorProgram(answer)) {
            forms::msgBox(QStringLiteral("Accural Export Encryptor Program Can Not Be Located") +
                              kAccrualCrLf + QStringLiteral("Export Can Not Be Run"),
                          forms::Buttons::OK, forms::Icon::None, QStringLiteral("Accural Export"));
            return false;
        }
        msEncryptorPath = answer;
        Settings().WriteString(kAccrualSettings, QStringLiteral("ENCRYPTOR"), msEncryptorPath);
    }
    QString options = Settings().GetString(kAccrualSettings, QStringLiteral("ENCRYPTORCOMMANDS")).trimmed();
    if (options.isEmpty()) options = DefaultEncryptorCommands();
    const auto arguments = EncryptorArguments(options);
    if (!arguments) {
        forms::msgBox(QStringLiteral("Encryptor Command Line Options Are Not Valid"), forms::Buttons::OK,
                      forms::Icon::None, QStringLiteral("Accural Export"));
        return false;
    }
    msEncryptorCommands = *arguments;
    return true;
}

bool frmObligation::CheckRegionUnits(const QDateTime& captureDate, const QString& captureText) {
    const auto codes = CodesWithoutRegionUnit(captureDate);
    if (!codes) {
        ShowAppError(appErrorOf(DbConnection()->Errors()));
        return false;
    }
    if (codes->isEmpty()) return true;
    forms::msgBox(
        QStringLiteral("WARNING") + kAccrualCrLf + kAccrualCrLf +
            QStringLiteral("The following accounting code (s) do not have a Region / Unit defined for "
                           "capture date ") +
            captureText + kAccrualCrLf + QStringLiteral("They need to be fixed before exporting.") +
            kAccrualCrLf + kAccrualCrLf + QStringLiteral("Accounting Code (s):") + accrualCodeLines(*codes) +
            kAccrualCrLf + kAccrualCrLf + kAccrualCrLf + QStringLiteral("Press OK to abort export."),
        forms::Buttons::OK, forms::Icon::Exclamation, QStringLiteral("Accural Export Warning"));
    return false;
}

QString frmObligation::GetExportFileName(const QDateTime& captureDate) {
    const auto pcode = ExportPcode(captureDate);
    if (!pcode) return {};
    return QDir(ExportStagingFolder()).filePath(ExportFileName(captureDate.date(), *pcode));
}

bool frmObligation::RunExport(const QDateTime& captureDate, const QString& path) {
    forms::Hourglass hourglass;
    if (path.isEmpty()) return false;
    const QString encrypted = EncryptedFilePath(path);
    if (QFile::exists(encrypted) && !QFile::remove(encrypted)) return false;
    const auto lines = ExportLines(captureDate.date());
    if (!lines) return false;
    if (lines->isEmpty()) {
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("There are no accural records to export."), forms::Buttons::OK,
                      forms::Icon::Information, kAccrualProgram);
        return false;
    }
    if (!WriteAccrualExportFile(path, *lines)) return false;
    QString encryptorSaid;
    const qint32 code = ShellAndWait(
        msEncryptorPath, QStringList(msEncryptorCommands) << QStringLiteral("--output") << encrypted << path,
        &encryptorSaid);
    // A run that failed may still have left part of its output: only a clean end with output
    // counts, and otherwise the plain file stays for the next try.
    if (code != 0 || QFileInfo(encrypted).size() <= 0) {
        QFile::remove(encrypted);
        msExportFailure = code != 0 ? QStringLiteral("The encryptor ended with code %1.").arg(code)
                                    : QStringLiteral("The encryptor wrote no encrypted file.");
        if (!encryptorSaid.isEmpty()) msExportFailure += kAccrualCrLf + encryptorSaid;
        // The usual cause is options that name no key, as the program's own defaults do.
        msExportFailure += kAccrualCrLf + kEncryptorAdvice;
        return false;
    }
    // Dated only now: a failed encryption leaves the capture to be exported again. A failed
    // stamp keeps the plain file too, for that next try.
    if (!StampExportDate(captureDate.date(), vb::Today().date())) return false;
    if (!accrualSettingIsNo(QStringLiteral("EXPORTKILL"))) QFile::remove(path);
    forms::setHourglass(false);
    return true;
}

void RegisterObligationWindow() {
    clsWindow::RegisterWindow(QStringLiteral("Obligation"), [] { return new frmObligation; });
}

} // namespace fennic
