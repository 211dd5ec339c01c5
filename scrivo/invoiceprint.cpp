// The print of an ORIGINAL or DUPLICATE ORIGINAL invoice. Recording and print are one
// transaction: the run's persons or equipment are locked, an ORIGINAL must still show exactly
// the rows it marks, every form is prepared from the marked rows and printed, and only then
// is the recording committed. A failure anywhere leaves no row or mark behind.

#include "corvane/dberror.h"
#include "platform/ado/transaction.h"
#include "platform/forms/dialogs.h"
#include "platform/report/report.h"

#include "platform/vb/error.h"
#include "scrivo/equipinvoices.h"
#include "scrivo/getsql.h"
#include "scrivo/guard.h"
#include "scrivo/invoiceparts.h"
#include "scrivo/personsinvoices.h"
#include "scrivo/processinvoice.h"
#include "scrivo/showreport.h"
#include <QPrinter>

namespace scrivo {

namespace {

// GetSQL has said why; the recording must not go on.
class FormNotPrepared : public std::exception {
public:
    const char* what() const noexcept override { return "form not prepared"; }
};

bool confirmOriginal() {
    if (forms::msgBox(
            QStringLiteral("You are about to print an ORIGINAL Invoice.  Ensure DRAFT invoice has been "
                           "audited for completeness and accuracy.\r\n\r\nIf you select OK, all postings "
                           "for this period will be locked to prevent editing!\r\nDo you want to continue?"),
            forms::Buttons::OKCancel, forms::Icon::None,
            ProgramTitle() + QStringLiteral(": Warning 1 of 2")) != forms::Answer::OK)
        return false;
    return forms::msgBox(
               QStringLiteral("By selecting YES you will not be able to edit any postings for this period.  "
                              "They will be locked.\r\n\r\nPrint Original Invoice?"),
               forms::Buttons::YesNo, forms::Icon::None,
               ProgramTitle() + QStringLiteral(": Final Warning 2 of 2")) == forms::Answer::Yes;
}

// The user cancelled a form's print: an invoice recorded and not printed would be lost to the user.
class PrintCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "print cancelled"; }
};

void prepareAndPrint(RunState& s, int reportNumber, int window) {
    s.gReportNumber = reportNumber;
    if (!GetSQL(s, s.gInvoiceID)) throw FormNotPrepared();
    if (!ShowReport(s, false, window)) throw PrintCancelled();
}

void printPersonnel(RunState& s, int window) {
    // The forms of the recorded invoices: their rows are now found through "tmp".
    const int mode = s.gPrintMode;
    s.gPrintMode = 3;
    try {
        prepareAndPrint(s, 6, window);
        if (s.gOF288HasDebits) prepareAndPrint(s, 14, 2);
    } catch (...) {
        s.gPrintMode = mode;
        throw;
    }
    s.gPrintMode = mode;
}

void printEquipment(RunState& s, int window) {
    prepareAndPrint(s, 7, window);
    s.gReportNumber = 13;
    // An original's itemized deductions are its first print.
    const int copy = s.gPrintMode == 2 ? 1 : s.gOriginalNumber;
    s.gOrigRpt += QString::number(copy).rightJustified(2, QLatin1Char('0'));
    if (!s.gAdditionTotal.isZero() || !s.gDebitTotal.isZero()) {
        prepareAndPrint(s, 13, window == 1 ? 2 : window);
        s.gReportNumber = 7;
    }
}

void failed(const QString& why) {
    forms::msgBox(why + QStringLiteral("\r\n\r\nNothing was recorded; any pages printed are void."),
                  forms::Buttons::OK, forms::Icon::Critical, ProgramTitle() + QStringLiteral(": Error"));
}

bool printInvoice(RunState& s, int window, bool closeWindows) {
    if (closeWindows) CloseViewerWindows();
    if (s.gPrintMode == 2 && !confirmOriginal()) return false;
    // The companion's window records its run as the form's own does.
    const bool personnel = s.gReportNumber == 6 || s.gReportNumber == 14;
    const RunState before = s;
    try {
        const ado::ConnectionPtr c = s.connection();
        corvane::requireOpen(c);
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
        if (!report::defaultPrinter()) throw vb::Error(482, QStringLiteral("There is no default printer."));
        if (personnel)
            printPersonnel(s, window);
        else
            printEquipment(s, window);
        if (!tx.commit()) corvane::raiseDbError(c);
    } catch (const FormNotPrepared&) {
        s = before;
        failed(QStringLiteral("The invoice's forms could not be prepared."));
        return false;
    } catch (const PrintCancelled&) {
        s = before;
        failed(QStringLiteral("The print was cancelled."));
        return false;
    } catch (const std::exception& e) {
        s = before;
        failed(ErrorText(e));
        return false;
    }
    // The window that ran it keeps the new invoice: a reprint that follows takes it.
    if (&s != &State() && !personnel) State().gInvoiceID = s.gInvoiceID;
    return false;
}

} // namespace

void RegisterInvoiceRecording() {
    RegisterInvoicePrinter(printInvoice);
}

} // namespace scrivo
