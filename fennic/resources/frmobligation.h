#pragma once
// Accrual Extract: the day's captures of the incident's obligations, their run, finalize and
// reports, and the export of a finalized capture as a file the outside encryptor encrypts.

#include "platform/forms/rowsource.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPushButton;

namespace forms {
class Grid;
class KeyPreview;
} // namespace forms

namespace fennic {

class frmObligation : public QWidget {
public:
    explicit frmObligation(QWidget* parent = nullptr);

    forms::Grid* tdbGrid = nullptr;
    QWidget* picForm = nullptr;
    QPushButton *cmdExit = nullptr, *cmdRun = nullptr, *cmdSave = nullptr, *cmdReport = nullptr,
                *cmdReportDetail = nullptr, *cmdReportDetailAll = nullptr, *cmdHelp = nullptr,
                *cmdExport = nullptr;

    forms::XArray mobjCaptures;
    QString msCaptureDate;
    QString msReportName;
    QString msLastCaptureDate;
    QString msLastFinalized;
    bool mbExportAllowed = true;
    QString msEncryptorPath;
    QStringList msEncryptorCommands;
    // Why the last export failed, when the encryptor's run tells.
    QString msExportFailure;
    // Where the report templates lie (the program's "reports" folder) and which encryptor a
    // missing setting falls back on; tests point them elsewhere.
    QString ReportFolder;
    QString DefaultEncryptor;

    void Form_Load();
    void FillGrid();
    // The current row changed: its capture, and what may be done with it.
    void RowChanged();
    void cmdRun_Click();
    void RunExtract();
    void cmdSave_Click();
    bool CheckAccountingCodesDefined(const QDateTime& captureDate, const QString& captureText);
    void cmdReport_Click();
    void cmdReportDetail_Click();
    void cmdReportDetailAll_Click();
    bool OpenObligationReport(const QString& reportFile, const QString& sql, const QVariantList& params);
    void ShowObligationReport(const QString& reportFile, const QString& sql, const QVariantList& params);
    void cmdHelp_Click();

    void cmdExport_Click();
    bool FindEncryptor();
    bool CheckRegionUnits(const QDateTime& captureDate, const QString& captureText);
    QString GetExportFileName(const QDateTime& captureDate);
    bool RunExport(const QDateTime& captureDate, const QString& path);
    void Form_KeyUp(int keyCode);

    // The exact capture date of the current row (invalid while none is current).
    QDateTime CurrentCapture() const { return m_capture; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    forms::ArrayRowSource* m_rows;
    forms::KeyPreview* m_keys;
    QDateTime m_capture;
    QDate m_lastCaptureDay;
    bool m_loaded = false;
    bool m_exporting = false;
};

// Registers the accrual window with the window manager.
void RegisterObligationWindow();

} // namespace fennic
