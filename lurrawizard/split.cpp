/*
 * Carves a new database out of an existing one. initialize makes a work copy and lists its
 * incidents; execute deletes the incidents not wanted from that copy and hands it to the server
 * object to be written and attached as the result. Both work through m_connection, which
 * initialize opens on the work copy and execute closes before the copy is written. A step that
 * fails logs its reason and answers false.
 */
#include "lurrawizard/split.h"

#include "corvane/delete.h"
#include "lurrawizard/serverops.h"
#include "lurrawizard/sql.h"
#include "lurrawizard/texts.h"
#include "platform/ado/connection.h"

#include <QFile>
#include <QFileInfo>

namespace lurra {

Split::~Split() {
    if (m_connection) m_connection->Close();
}

bool Split::initialize() {
    incidents.clear();
    if (m_connection) m_connection->Close();
    m_connection.reset();
    // QFile::copy refuses to overwrite, so an ini left by an earlier run would make the copy below
    // fail, or stand beside a database that has none.
    QFile::remove(m_context.workFile(QStringLiteral("W_O_R_K_A.ini")));
    server::Failure f;
    // An injected stop skips makeWorkCopy, so f stays empty and the log line says so instead of
    // giving server words.
    if ((injectFailure && injectFailure(QStringLiteral("copy"))) ||
        !m_server.makeWorkCopy(sourcePath, work, &f)) {
        m_context.logSplit(
            QStringLiteral("Error, Creating working copy of database: ") +
            (f.text.isEmpty() ? QStringLiteral("injected failure") : failureWords(f, m_context.serverName)));
        return false;
    }
    m_context.logSplit(QStringLiteral("Created a working copy of database: ") + sourcePath);
    // data/ridge.mdf gives data/ridge.ini; a path without a dot gets .ini appended. A database
    // without an ini is no error.
    const qsizetype dot = sourcePath.lastIndexOf(QLatin1Char('.'));
    const QString ini =
        (dot < 0 ? sourcePath + QLatin1Char('.') : sourcePath.left(dot + 1)) + QStringLiteral("ini");
    if (QFileInfo::exists(ini)) {
        QFile in(ini);
        if (!in.copy(m_context.workFile(QStringLiteral("W_O_R_K_A.ini")))) {
            m_context.logSplit(QStringLiteral("Error, Creating working copy of ini for database: ") +
                               in.errorString());
            return false;
        }
        m_context.logSplit(QStringLiteral("Created a working copy of ini for database: ") + sourcePath);
    }
    QString error;
    m_connection = m_server.openData(work, &error);
    if (!m_connection) {
        m_context.logSplit(QStringLiteral("Error, Creating working copy of database: ") + error);
        return false;
    }
    Sql s(m_connection);
    const auto rows = s.rows(
        QStringLiteral("SELECT incidentid, incidentnumber, incidentname FROM incidents ORDER BY incidentid"));
    if (!rows) {
        m_context.logSplit(QStringLiteral("Error, Creating working copy of database: ") + s.error());
        return false;
    }
    for (const QVariantList& r : *rows)
        incidents << IncidentItem{r.value(0).toLongLong(),
                                  (r.value(1).isNull() ? QString() : r.value(1).toString()) +
                                      QStringLiteral(", ") +
                                      (r.value(2).isNull() ? QString() : r.value(2).toString())};
    return true;
}

bool Split::execute(const QList<qint64>& kept) {
    m_context.logSplit(QStringLiteral("Spliting process initiated ..."));
    // m_ran stays set after the first run, so a later call rebuilds the work copy, the connection
    // and the incident list before it deletes. kept holds ids, not rows, so it still fits the list
    // read anew.
    if (m_ran && !initialize()) return false;
    m_ran = true;
    if (!m_connection) {
        m_context.logSplit(
            QStringLiteral("Error, copying and compacting database: the work database is not open."));
        return false;
    }
    for (const IncidentItem& item : incidents) {
        if (kept.contains(item.id)) continue;
        m_context.logSplit(QStringLiteral("Deleting unchecked incident: ") + item.text);
        // Incident 12 is passed as 2000000012; the sum fits the 32-bit argument for ids up to
        // 147483647.
        qint32 id = static_cast<qint32>(item.id + 2000000000);
        const bool injected = injectFailure && injectFailure(QStringLiteral("delete"));
        if (injected || !corvane::Delete().Incident(m_connection, id)) {
            // The library's own box has said why.
            m_context.logSplit(QStringLiteral("Error deleting incident: ") + item.text);
            return false;
        }
    }
    m_context.logSplit(QStringLiteral("Completed the split process."));
    // This object's session on the work copy ends before copyAndAttach takes the copy over. A run
    // that stops after this point has no connection left and depends on initialize for a new one.
    m_connection->Close();
    m_connection.reset();
    newDatabaseName = resultDatabaseName(targetDBPath.trimmed());
    server::Failure f;
    if ((injectFailure && injectFailure(QStringLiteral("switch"))) ||
        !m_server.copyAndAttach(work, targetDBPath, newDatabaseName, agreedTarget, &f)) {
        m_context.logSplit(
            QStringLiteral("Error, copying and compacting database: ") +
            (f.text.isEmpty() ? QStringLiteral("injected failure") : failureWords(f, m_context.serverName)));
        return false;
    }
    wroteTarget = true;
    m_context.logSplit(QStringLiteral("Done. Press Next to finish."));
    return true;
}

} // namespace lurra
