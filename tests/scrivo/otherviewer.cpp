#include "tests/scrivo/otherviewer.h"

#include "platform/forms/dialogs.h"
#include "scrivo/invoicesql.h"
#include "scrivo/processinvoice.h"
#include "tests/support/dialogscript.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace scrivotest {

namespace {

bool run(PGconn* c, const QByteArray& sql, QString* firstValue = nullptr) {
    PGresult* r = PQexec(c, sql.constData());
    const ExecStatusType st = PQresultStatus(r);
    const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (!ok) ADD_FAILURE() << sql.constData() << ": " << PQresultErrorMessage(r);
    if (ok && firstValue && PQntuples(r) > 0) *firstValue = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return ok;
}

} // namespace

OtherViewer::OtherViewer(const testsupport::TestDatabase& db)
    : m_conn(PQconnectdb(db.connInfo().toUtf8().constData())) {
    if (PQstatus(m_conn) != CONNECTION_OK) ADD_FAILURE() << PQerrorMessage(m_conn);
}

OtherViewer::~OtherViewer() {
    done();
    PQfinish(m_conn);
}

void OtherViewer::exec(const QString& sql) {
    run(m_conn, sql.toUtf8());
}

void OtherViewer::commitWhenWaiting(int pid) {
    m_thread = std::thread([this, pid] {
        const QByteArray waiting =
            QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = %1 AND NOT granted").arg(pid).toUtf8();
        while (!m_stop) {
            QString n;
            if (!run(m_conn, waiting, &n)) break;
            if (n.toInt() > 0) {
                m_sawWait = true;
                break;
            }
        }
        run(m_conn, "COMMIT");
    });
}

void OtherViewer::done() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

int LibraryBackendPid() {
    return scrivo::invoicesql::Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
}

QString RecordWhileOtherCommits(OtherViewer& other) {
    other.commitWhenWaiting(LibraryBackendPid());
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK).answer(forms::Answer::Yes).answer(forms::Answer::OK);
    EXPECT_FALSE(scrivo::ProcessInvoicePrint(1, false));
    other.done();
    EXPECT_TRUE(other.sawWait());
    return script.last().text;
}

} // namespace scrivotest
