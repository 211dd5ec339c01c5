// The report-viewer clerk of the soak: OF-288 and OF-286 originals, withdrawals and reprints,
// each recorded as the viewer records it.

#include "bench/soak/client.h"

#include "platform/report/report.h"
#include "scrivo/equipinvoices.h"
#include "scrivo/getsql.h"
#include "scrivo/of288prep.h"
#include "scrivo/parts.h"
#include "scrivo/personsinvoices.h"
#include "scrivo/processinvoice.h"
#include "scrivo/showreport.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinter>

#include <memory>
#include <stdexcept>

namespace soak {

namespace {

class ViewerClient : public Client {
public:
    using Client::Client;

    int run() {
        scrivo::RegisterViewerParts();
        scrivo::SetReportFolder(
            QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../dalvo/reports"))
                .absolutePath());
        report::setPrinterFactory([this]() {
            auto printer = std::make_unique<QPrinter>();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(QDir::currentPath() + QStringLiteral("/job%1.pdf").arg(++m_job % 4));
            return printer;
        });
        if (!connectAs(QStringLiteral("Dalvo"), a)) return 2;
        connected();
        for (const QVariantList& r :
             rows(QStringLiteral(
                      "SELECT p.personid FROM persons p JOIN resources r ON r.resourceid = p.resourceid "
                      "WHERE r.incidentid = ? ORDER BY 1"),
                  {a.incident}))
            m_persons << r[0].toInt();
        for (const QVariantList& r :
             rows(QStringLiteral("SELECT e.equipmentid FROM equipment e JOIN resources r ON "
                                 "r.resourceid = e.resourceid WHERE r.incidentid = ? AND "
                                 "e.agreementid IS NOT NULL ORDER BY 1"),
                  {a.incident}))
            m_equipment << r[0].toInt();
        while (running()) {
            const int r = pick(100);
            if (r < 40)
                of288();
            else if (r < 70)
                of286();
            else if (r < 80)
                withdraw288();
            else if (r < 90)
                withdraw286();
            else
                reprint286();
            scrivo::CloseViewerWindows();
            pause();
        }
        return 0;
    }

private:
    scrivo::RunState& fresh() {
        scrivo::ResetState();
        scrivo::RunState& s = scrivo::State();
        s.gServer = a.server;
        s.gCatalog = a.database;
        s.gIncidentID = a.incident;
        return s;
    }
    // The last date of a run: mostly within the soak's days, where the time clients post.
    QDate lastDate() { return a.firstDay.addDays(a.days - 3 + pick(18)); }

    void of288() {
        if (m_persons.isEmpty()) return;
        const qint32 person = m_persons[pick(int(m_persons.size()))];
        const QDate last = lastDate();
        act(QStringLiteral("of288-original"), [&] {
            Outcome out;
            scrivo::RunState& s = fresh();
            s.gPrintMode = 2;
            s.gOrigRpt = QStringLiteral("O");
            s.gEndDate = last;
            const scrivo::Of288Selection sel{scrivo::Of288Selection::Kind::Person, person};
            std::vector<scrivo::Of288Posting> posts = scrivo::SelectUninvoicedPosts(s, sel);
            if (posts.empty()) {
                out.ok = 'r';
                return out;
            }
            scrivo::LayOutColumns(posts);
            scrivo::SaveLayout(posts);
            scrivo::SetFinalColumn(s, sel, false);
            s.gFinalFlag = QStringLiteral("I");
            s.gPersonID = person;
            scrivo::BuildPrevInvoices(s, sel);
            s.gPreparedRows = scrivo::Of288PreparedRows(s);
            Boxes boxes;
            boxes.answer(forms::Answer::OK).answer(forms::Answer::Yes);
            s.gReportNumber = 14;
            scrivo::GetSQL(0);
            s.gReportNumber = 6;
            if (!scrivo::GetSQL(0)) {
                out.ok = '0';
                out.cause = cause();
                return out;
            }
            const qint32 before = lastInvoice(person);
            scrivo::ProcessInvoicePrint(1, false);
            const qint32 after = lastInvoice(person);
            if (after != before && after > 0) {
                out.data << QStringLiteral("new.personsinvoices=%1").arg(after);
            } else if (boxes.said(QStringLiteral("changed since"))) {
                out.ok = 'r';
            } else {
                out.ok = '0';
                out.cause = cause();
            }
            return out;
        });
    }
    qint32 lastInvoice(qint32 person) {
        const QList<qint32> l =
            ids(QStringLiteral("SELECT COALESCE(max(personsinvoiceid), 0) FROM personsinvoices "
                               "WHERE personid = ? AND COALESCE(del, 0) = 0"),
                {person});
        return l.value(0);
    }

    void withdraw288() {
        act(QStringLiteral("of288-withdraw"), [&] {
            Outcome out;
            const QList<qint32> p =
                ids(QStringLiteral("SELECT personid FROM personsinvoices WHERE COALESCE(del, 0) = 0 "
                                   "ORDER BY random() LIMIT 1"),
                    {});
            if (p.isEmpty()) {
                out.ok = 'r';
                return out;
            }
            const qint32 expected = scrivo::LastLiveInvoice(p[0]);
            bool changed = false;
            ado::Transaction t(connection());
            if (!t.ok() || !scrivo::DeleteLastInvoice(p[0], QStringLiteral("SOAK"), expected, changed)) {
                // Withdrawn or recorded meanwhile, or a demobilised person: refused.
                out.ok = t.ok() ? 'r' : '0';
                if (!t.ok()) out.cause = cause();
                return out;
            }
            if (!t.commit()) {
                out.ok = '0';
                out.cause = cause();
                return out;
            }
            out.data << QStringLiteral("withdrawn.personsinvoices=%1").arg(expected);
            return out;
        });
    }

    void of286() {
        if (m_equipment.isEmpty()) return;
        const qint32 equipment = m_equipment[pick(int(m_equipment.size()))];
        const QDate last = lastDate();
        act(QStringLiteral("of286-original"), [&] {
            Outcome out;
            scrivo::RunState& s = fresh();
            s.gPrintMode = 2;
            s.gOrigRpt = QStringLiteral("O");
            s.gEquipmentID = equipment;
            s.gEndDate = last;
            s.gPrevInvoices = scrivo::PrevEquipInvoices(equipment, last);
            Boxes boxes;
            if (scrivo::NextInvoiceStart(equipment) > last || !scrivo::GetAdditionsDeductions(s)) {
                out.ok = 'r';
                return out;
            }
            s.gPreparedRows = scrivo::Of286PreparedRows(s);
            s.gReportNumber = 7;
            if (!scrivo::GetSQL(0)) {
                out.ok = boxes.said(QStringLiteral("No")) ? 'r' : '0';
                if (out.ok == '0') out.cause = cause();
                return out;
            }
            boxes.answer(forms::Answer::OK).answer(forms::Answer::Yes);
            s.gInvoiceID = 0;
            scrivo::ProcessInvoicePrint(1, false);
            const QList<qint32> made =
                s.gInvoiceID > 0
                    ? ids(QStringLiteral("SELECT equipinvoiceid FROM equipinvoices WHERE equipinvoiceid = ? "
                                         "AND COALESCE(del, 0) = 0"),
                          {s.gInvoiceID})
                    : QList<qint32>();
            if (!made.isEmpty()) {
                out.data << QStringLiteral("new.equipinvoices=%1").arg(made[0]);
            } else if (boxes.said(QStringLiteral("changed since"))) {
                out.ok = 'r';
            } else {
                out.ok = '0';
                out.cause = cause();
            }
            return out;
        });
    }

    void withdraw286() {
        act(QStringLiteral("of286-withdraw"), [&] {
            Outcome out;
            const std::vector<QVariantList> r = rows(QStringLiteral(
                "SELECT equipmentid FROM equipinvoices WHERE COALESCE(del, 0) = 0 ORDER BY random() "
                "LIMIT 1"));
            if (r.empty()) {
                out.ok = 'r';
                return out;
            }
            const qint32 equipment = r[0][0].toInt();
            const qint32 invoice = scrivo::LatestLiveEquipInvoice(equipment);
            ado::Transaction t(connection());
            if (!t.ok()) throw std::runtime_error("no transaction");
            if (!scrivo::WithdrawLatestEquipInvoice(equipment, invoice, QStringLiteral("SOAK"))) {
                out.ok = 'r';
                return out;
            }
            if (!t.commit()) {
                out.ok = '0';
                out.cause = cause();
                return out;
            }
            out.data << QStringLiteral("withdrawn.equipinvoices=%1").arg(invoice);
            return out;
        });
    }

    void reprint286() {
        act(QStringLiteral("of286-reprint"), [&] {
            Outcome out;
            const std::vector<QVariantList> r = rows(QStringLiteral(
                "SELECT equipinvoiceid, equipmentid, firstdate, lastdate FROM equipinvoices WHERE "
                "COALESCE(del, 0) = 0 ORDER BY random() LIMIT 1"));
            if (r.empty()) {
                out.ok = 'r';
                return out;
            }
            scrivo::RunState& s = fresh();
            s.gPrintMode = 3;
            s.gReason = QStringLiteral("SOAK");
            s.gOrigRpt = QStringLiteral("PSOAK");
            s.gEquipmentID = r[0][1].toInt();
            s.gInvoiceID = r[0][0].toInt();
            s.gOriginalNumber = 1;
            Boxes boxes;
            if (!scrivo::GetAdditionsDeductions(s, r[0][2].toDate(), r[0][3].toDate())) {
                out.ok = 'r';
                return out;
            }
            s.gReportNumber = 7;
            if (!scrivo::GetSQL(s.gInvoiceID)) {
                out.ok = '0';
                out.cause = cause();
                return out;
            }
            scrivo::ProcessInvoicePrint(1, false);
            if (s.gOriginalNumber < 2) {
                // Withdrawn meanwhile, or the recording failed.
                out.ok = boxes.said(QStringLiteral("No Invoiced Postings")) ? 'r' : '0';
                if (out.ok == '0') out.cause = cause();
            }
            return out;
        });
    }

    QList<qint32> m_persons, m_equipment;
    int m_job = 0;
};

} // namespace

int RunViewerClient(const Args& a) {
    return ViewerClient(a).run();
}

} // namespace soak
