#pragma once
// The window sweeps of lostsweep.h with a failure that is not a lost link: the link stays, but
// the server refuses every read and write of the program's session, as when the rights of the
// program's login are taken away. The program's session acts as a role of the test's own, whose
// rights on the database's tables the test takes and gives back. Each press that met the refusal
// says why in one box, in words (no error number, no server's own text), and leaves the window
// as it showed it; the rights back, the next press says nothing and fills it again.

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "tests/support/lostsweep.h"
#include "tests/support/testsupport.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// The role every refused sweep's session acts as: made once on the test cluster, given its
// rights on each test's own database only.
inline const QString& refusedRole() {
    static const QString role = QStringLiteral("corvane_refusable");
    return role;
}

// The schemas the suite's objects live in.
inline QString suiteSchemas() {
    return QStringLiteral("public, dbo");
}

// Gives the role what the program's login holds on `db`, or (give false) takes it away.
inline void refusableRights(const TestDatabase& db, bool give) {
    const QString verb = give ? QStringLiteral("GRANT ALL ON ALL %1 IN SCHEMA %2 TO %3")
                              : QStringLiteral("REVOKE ALL ON ALL %1 IN SCHEMA %2 FROM %3");
    db.exec(verb.arg(QStringLiteral("TABLES"), suiteSchemas(), refusedRole()) + QStringLiteral("; ") +
            verb.arg(QStringLiteral("SEQUENCES"), suiteSchemas(), refusedRole()));
}

// The program's session on `db` acts from now on as the role, holding every right the program
// uses: what the test takes away later is the only thing refused.
inline void actAsRefusableRole(const TestDatabase& db, const ado::ConnectionPtr& connection) {
    // Tests running side by side make it at once: the one that loses the race finds it made.
    db.exec(QStringLiteral("DO $$ BEGIN CREATE ROLE %1 NOLOGIN; EXCEPTION WHEN duplicate_object OR "
                           "unique_violation THEN NULL; END $$")
                .arg(refusedRole()));
    db.exec(QStringLiteral("GRANT ALL ON DATABASE \"%1\" TO %2; GRANT ALL ON SCHEMA %3 TO %2")
                .arg(db.name(), refusedRole(), suiteSchemas()));
    refusableRights(db, true);
    // A program's login that is no superuser takes the role as a member of it.
    const ado::RecordsetPtr user = connection->Execute(QStringLiteral("SELECT session_user"));
    ASSERT_TRUE(user && !user->Eof()) << connection->Errors().Description().toStdString();
    db.exec(QStringLiteral("GRANT %1 TO \"%2\"").arg(refusedRole(), user->Value(0).toString()));
    ASSERT_TRUE(connection->Execute(QStringLiteral("SET ROLE ") + refusedRole()) != nullptr)
        << connection->Errors().Description().toStdString();
}

// The rights taken away and given back; taken away also for several presses in a row (stop and
// start), and as a window opens. Found: the program met a refusal since they were taken.
inline ServerLoss refusedRights(const TestDatabase& db, const ado::ConnectionPtr& connection) {
    actAsRefusableRole(db, connection);
    struct State {
        bool taken = false;
        quint64 refusals = 0;
    };
    auto state = std::make_shared<State>();
    ServerLoss server;
    server.lose = [&db, state] {
        // The press that follows is an action of its own, as every press of a user is.
        ado::beginAction();
        refusableRights(db, false);
        state->taken = true;
        state->refusals = ado::serverFailures();
    };
    server.found = [state] { return state->taken && ado::serverFailures() != state->refusals; };
    server.restore = [&db, state] {
        if (!state->taken) return;
        refusableRights(db, true);
        state->taken = false;
    };
    server.stop = server.lose;
    server.start = server.restore;
    // The rights back before the next action: its presses are answered.
    server.nextAction = [restore = server.restore] {
        restore();
        ado::beginAction();
    };
    server.lostText = QStringLiteral("refused the last action");
    return server;
}

// The boxes from `from` on that carry what a user cannot act on: an error number, the server's
// own text of a refusal, or a routine's name. One line each, naming the window.
inline QStringList notInWords(const SweepBoxes& boxes, size_t from, const QString& window) {
    static const QRegularExpression unwanted(
        QStringLiteral("permission denied|-2147\\d+|Error: -?\\d|\\b\\w+_Click\\b|SQLSTATE|42501"));
    QStringList out;
    for (size_t i = from; i < boxes.shown().size(); ++i)
        if (unwanted.match(boxes.shown()[i].text).hasMatch())
            out << window + QStringLiteral(": a box not in words: ") + boxes.shown()[i].text.left(160);
    return out;
}

// The window opened with the rights taken away, then swept through the refusal, and the boxes it
// showed in words. `open` opens the window as the program does; `close` closes it unasked; `own`
// gives the program's presses beside the window's buttons (sweepWindow); `first` the press that
// reads the window again once the rights are back (openedStopped).
inline QStringList sweepRefused(const std::function<QWidget*()>& open,
                                const std::function<void(QWidget*)>& close, const QString& name,
                                SweepBoxes& boxes, const ServerLoss& server,
                                const std::function<std::vector<Press>(QWidget*)>& own = {},
                                const std::vector<Press>& first = {}) {
    const size_t from = boxes.shown().size();
    QStringList offenders = openedStopped(open, close, name, boxes, server, first);
    server.restore();
    const QPointer<QWidget> w = open();
    if (!w) return offenders << name + QStringLiteral(": opened nothing");
    QApplication::processEvents();
    offenders << sweepWindow(w, name, boxes, server, own ? own(w) : std::vector<Press>{});
    server.restore();
    if (w) close(w);
    QApplication::processEvents();
    return offenders << notInWords(boxes, from, name);
}

} // namespace testsupport
