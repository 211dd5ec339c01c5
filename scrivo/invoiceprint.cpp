// The print or export of an ORIGINAL or DUPLICATE ORIGINAL invoice. Recording and output are one
// transaction: the run's persons or equipment are locked, an ORIGINAL must still show exactly
// the rows it marks, every form is prepared from the marked rows and printed or written, and only
// then is the recording committed. A failure anywhere leaves no row or mark behind, nor a file.

#include "corvane/dberror.h"
#include "platform/ado/transaction.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/printers.h"
#include "platform/report/error.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"

#include "platform/vb/error.h"
#include "scrivo/equipinvoices.h"
#include "scrivo/getsql.h"
#include "scrivo/guard.h"
#include "scrivo/invoiceparts.h"
#include "scrivo/invoicesql.h"
#include "scrivo/personsinvoices.h"
#include "scrivo/processinvoice.h"
#include "scrivo/showreport.h"
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPrinter>

namespace scrivo {

namespace {

// GetSQL has said why; the recording must not go on.
class FormNotPrepared : public std::exception {
public:
    const char* what() const noexcept override { return "form not prepared"; }
};

// Exported, the warnings say so; the printed road keeps its own words.
bool confirmOriginal(InvoiceOutput to) {
    const bool exported = to == InvoiceOutput::File;
    if (forms::msgBox(QStringLiteral("You are about to ") +
                          (exported ? QStringLiteral("export") : QStringLiteral("print")) +
                          QStringLiteral(" an ORIGINAL Invoice.  Ensure DRAFT invoice has been audited for "
                                         "completeness and accuracy.\r\n\r\nIf you select OK, all postings "
                                         "for this period will be locked to prevent editing!\r\nDo you want "
                                         "to continue?"),
                      forms::Buttons::OKCancel, forms::Icon::None,
                      ProgramTitle() + QStringLiteral(": Warning 1 of 2")) != forms::Answer::OK)
        return false;
    return forms::msgBox(
               QStringLiteral("By selecting YES you will not be able to edit any postings for this period.  "
                              "They will be locked.\r\n\r\n") +
                   (exported ? QStringLiteral("Export") : QStringLiteral("Print")) +
                   QStringLiteral(" Original Invoice?"),
               forms::Buttons::YesNo, forms::Icon::None,
               ProgramTitle() + QStringLiteral(": Final Warning 2 of 2")) == forms::Answer::Yes;
}

// The numbers of the invoices the recording wrote or reprinted, in the forms' order.
QStringList recordedNumbers(const RunState& s, bool personnel) {
    const ado::RecordsetPtr rows =
        personnel ? Rows(QStringLiteral("SELECT InvoiceNum FROM pg_temp.tmp ORDER BY PersonID"))
                  : Rows(QStringLiteral("SELECT InvoiceNumber || InvoiceSuffix FROM EquipInvoices WHERE "
                                        "EquipInvoiceID = ?"),
                         {s.gInvoiceID});
    QStringList numbers;
    for (; !rows->Eof(); rows->MoveNext())
        numbers << rows->Value(0).toString();
    return numbers;
}

// Files leave no paper to show for the recording: the user is told what was recorded and where
// the forms are.
void tellRecorded(bool original, const QStringList& numbers, const QStringList& files) {
    QString what;
    if (numbers.size() == 1)
        what = (original ? QStringLiteral("Invoice %1 is recorded.")
                         : QStringLiteral("A reprint of invoice %1 is recorded."))
                   .arg(numbers.constFirst());
    else
        what = (original ? QStringLiteral("%1 invoices are recorded, %2 to %3.")
                         : QStringLiteral("Reprints of %1 invoices are recorded, %2 to %3."))
                   .arg(numbers.size())
                   .arg(numbers.constFirst(), numbers.constLast());
    QStringList shown;
    for (const QString& file : files)
        shown << QDir::toNativeSeparators(file);
    forms::msgBox(what + QStringLiteral("\r\n\r\nFiles written:\r\n") + shown.join(QStringLiteral("\r\n")),
                  forms::Buttons::OK, forms::Icon::Information,
                  ProgramTitle() + QStringLiteral(": Recorded"));
}

// The user cancelled a form's print or file: an invoice recorded and not printed would be lost to
// the user.
class PrintCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "print cancelled"; }
};

// One recording's forms on their way out; the files it wrote go again when the recording fails.
struct Output {
    InvoiceOutput to = InvoiceOutput::Printer;
    // The file of each form, chosen before anything is locked.
    QMap<int, QString> chosen;
    QStringList written;

    void removeWritten() {
        for (const QString& path : written)
            QFile::remove(path);
        written.clear();
    }
};

// A form's file is offered under its report window's caption.
QString formTitle(const RunState& s, int reportNumber) {
    const ReportSpec* spec = FindReport(reportNumber);
    return spec ? ReportTitle(s, *spec) : QString();
}

// The name a printed form is given, as the report machinery names its print job.
QString formFile(int reportNumber) {
    const ReportSpec* spec = FindReport(reportNumber);
    return spec ? spec->file : QString();
}

// An equipment invoice with additions or deductions prints its itemized deductions as well.
bool hasItemizedDeductions(const RunState& s) {
    return !s.gAdditionTotal.isZero() || !s.gDebitTotal.isZero();
}

// Without a printer the default printer writes PDF files that the user names.
bool printsToNamedFiles() {
    const auto printer = report::defaultPrinter();
    return printer && printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty();
}

// The files of the forms the recording will write (exported, or printed without a printer), asked
// for before its transaction begins: a dialog left open must hold no lock on the persons or the
// equipment. False when one was cancelled.
bool chooseFiles(const RunState& s, bool personnel, Output& out) {
    QList<int> forms;
    if (personnel)
        forms = s.gOF288HasDebits ? QList<int>{6, 14} : QList<int>{6};
    else
        forms = hasItemizedDeductions(s) ? QList<int>{7, 13} : QList<int>{7};
    for (const int form : forms) {
        QString path;
        if (out.to == InvoiceOutput::File) {
            path = report::chooseExportFile(formTitle(s, form));
        } else {
            QPrinter probe(QPrinter::HighResolution);
            probe.setOutputFormat(QPrinter::PdfFormat);
            if (forms::askPdfFile(probe, formFile(form))) path = probe.outputFileName();
        }
        if (path.isEmpty()) return false;
        out.chosen.insert(form, path);
    }
    return true;
}

void prepareAndPrint(RunState& s, int reportNumber, int window, Output& out) {
    s.gReportNumber = reportNumber;
    if (!GetSQL(s, s.gInvoiceID)) throw FormNotPrepared();
    QString path = out.chosen.value(reportNumber);
    if (out.to == InvoiceOutput::Printer) {
        if (path.isEmpty()) {
            if (!ShowReport(s, false, window)) throw PrintCancelled();
            return;
        }
        const auto printer = report::defaultPrinter();
        if (!printer) throw vb::Error(482, QStringLiteral("There is no default printer."));
        printer->setDocName(formFile(reportNumber));
        printer->setOutputFileName(path);
        if (!report::printDocument(*s.gReport->format(), *printer)) throw PrintCancelled();
        out.written << path;
        return;
    }
    // A form not foreseen when the files were chosen.
    if (path.isEmpty()) path = report::chooseExportFile(formTitle(s, reportNumber));
    if (path.isEmpty()) throw PrintCancelled();
    report::writeDocument(*s.gReport->format(), path);
    out.written << path;
}

void printPersonnel(RunState& s, int window, Output& out) {
    // The forms of the recorded invoices: their rows are now found through "tmp".
    const int mode = s.gPrintMode;
    s.gPrintMode = 3;
    try {
        prepareAndPrint(s, 6, window, out);
        if (s.gOF288HasDebits) prepareAndPrint(s, 14, 2, out);
    } catch (...) {
        s.gPrintMode = mode;
        throw;
    }
    s.gPrintMode = mode;
}

void printEquipment(RunState& s, int window, Output& out) {
    prepareAndPrint(s, 7, window, out);
    s.gReportNumber = 13;
    // An original's itemized deductions are its first print.
    const int copy = s.gPrintMode == 2 ? 1 : s.gOriginalNumber;
    s.gOrigRpt += QString::number(copy).rightJustified(2, QLatin1Char('0'));
    if (hasItemizedDeductions(s)) {
        prepareAndPrint(s, 13, window == 1 ? 2 : window, out);
        s.gReportNumber = 7;
    }
}

// fileNotWritten: the failure was a named file that could not be written, which another folder
// gets past.
void failed(const QString& why, const Output& out, bool fileNotWritten = false) {
    const bool printer = out.to == InvoiceOutput::Printer;
    QString text =
        why + (printer ? QStringLiteral("\r\n\r\nNothing was recorded; any pages printed are void.")
                       : QStringLiteral("\r\n\r\nNothing was recorded and no file was kept."));
    if (fileNotWritten)
        text += printer ? QStringLiteral(" Print it again, to a folder that can be written.")
                        : QStringLiteral(" Export it again, to a folder that can be written.");
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::Critical,
                  ProgramTitle() + QStringLiteral(": Error"));
}

bool printInvoice(RunState& s, int window, bool closeWindows, InvoiceOutput to) {
    // A print closes the report windows first; an export only once its files are written, so that
    // one refused or cancelled leaves them to export again.
    const bool closeFirst = closeWindows && to == InvoiceOutput::Printer;
    if (closeFirst) CloseViewerWindows();
    if (s.gPrintMode == 2 && !confirmOriginal(to)) return false;
    // The companion's window records its run as the form's own does.
    const bool personnel = s.gReportNumber == 6 || s.gReportNumber == 14;
    const RunState before = s;
    Output out{to, {}};
    QStringList recorded;
    const auto undo = [&](const QString& why, bool fileNotWritten = false) {
        s = before;
        out.removeWritten();
        failed(why, out, fileNotWritten);
    };
    try {
        const ado::ConnectionPtr c = s.connection();
        corvane::requireOpen(c);
        if (to == InvoiceOutput::File || printsToNamedFiles()) {
            // A server lost since the preview is told before the clerk names any file.
            if (!c->Execute(QStringLiteral("SELECT 1"))) corvane::raiseDbError(c);
            if (!chooseFiles(s, personnel, out)) {
                failed(to == InvoiceOutput::File ? QStringLiteral("The export was cancelled.")
                                                 : QStringLiteral("The print was cancelled."),
                       out);
                return false;
            }
        }
        ado::Transaction tx(c);
        if (!tx.ok()) corvane::raiseDbError(c);
        if (personnel) {
            LockOf288Persons(s);
            if (s.gPrintMode == 2)
                RecordOf288Original(s);
            else
                RecordOf288Duplicate(s);
        } else {
            LockEquipment(s);
            if (s.gPrintMode == 2)
                RecordOf286Original(s);
            else if (!RecordOf286Duplicate(s))
                return false;
        }
        if (to == InvoiceOutput::Printer && !report::defaultPrinter())
            throw vb::Error(482, QStringLiteral("There is no default printer."));
        if (personnel)
            printPersonnel(s, window, out);
        else
            printEquipment(s, window, out);
        if (!out.written.isEmpty()) recorded = recordedNumbers(s, personnel);
        if (!tx.commit()) corvane::raiseDbError(c);
    } catch (const FormNotPrepared&) {
        undo(QStringLiteral("The invoice's forms could not be prepared."));
        return false;
    } catch (const PrintCancelled&) {
        undo(to == InvoiceOutput::Printer ? QStringLiteral("The print was cancelled.")
                                          : QStringLiteral("The export was cancelled."));
        return false;
    } catch (const report::Error& e) {
        // A print to a named file that fails is a file not written, as an export's is.
        const bool fileNotWritten = e.code() == report::ErrorCode::ExportFailed ||
                                    (e.code() == report::ErrorCode::PrintFailed && !out.chosen.isEmpty());
        undo(ErrorText(e), fileNotWritten);
        return false;
    } catch (const std::exception& e) {
        undo(ErrorText(e));
        return false;
    }
    // The window that ran it keeps the new invoice: a reprint that follows takes it.
    if (&s != &State() && !personnel) State().gInvoiceID = s.gInvoiceID;
    // Their previews show the rows before the recording.
    if (closeWindows && !closeFirst) CloseViewerWindows();
    if (!recorded.isEmpty()) tellRecorded(s.gPrintMode == 2, recorded, out.written);
    return false;
}

} // namespace

void RegisterInvoiceRecording() {
    RegisterInvoicePrinter(printInvoice);
}

} // namespace scrivo
