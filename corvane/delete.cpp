/*
 * Deletes a resource, one person of a resource, or a whole incident, together with the rows that
 * hang on it. Each path first reads what is affected, asks the user where a question applies, then
 * builds a list of statements from templates and runs it in one transaction. The templates name
 * sets such as {R}, which expand turns into SQL, so the same groups serve one resource and all
 * resources of an incident. Order matters throughout: a set is often a subquery, and the rows it
 * reads must still exist when a statement uses it.
 */
#include "corvane/delete.h"

#include "corvane/invoices.h"
#include "corvane/version.h"

#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/vb/value.h"

#include <QSet>
#include <QStringList>

#include <vector>

namespace corvane {

namespace {

const QString kWarningTitle = QStringLiteral("Corvane Warning");
const QString kMessageTitle = QStringLiteral("Corvane Message");

// The statements name the rows they delete through sets: {R} the resources, {P} their
// persons, {E} their equipment. Each set holds one "?" that takes the id deleted.
const char* const kPersonsOf = "(SELECT PersonID FROM Persons WHERE ResourceID IN {R})";
// This set and the one above contain {R} themselves, so sets nest. For one resource, {E} ends up
// as (SELECT EquipmentID FROM Equipment WHERE ResourceID IN (?)).
const char* const kEquipmentOf = "(SELECT EquipmentID FROM Equipment WHERE ResourceID IN {R})";

// What hangs on resources, in groups, children before what they hang on; a cascade runs
// the groups in the order of kResourceGroups, the Resources rows last. {S} is a set of
// persons: the resources' persons, or one person.
const char* const kContractRows[] = {
    "DELETE FROM ContractorPost WHERE ResourceID IN {R} OR EquipmentID IN {E}",
    "DELETE FROM ContractorAdjustments WHERE ResourceID IN {R} OR EquipmentID IN {E}",
    "DELETE FROM UnitOfMeasure WHERE ResourceID IN {R} OR EquipmentID IN {E}",
};
// Persons goes last because {P} selects from it: with those rows gone, the statements above would
// match nobody. PersonsInvoicesReason goes before PersonsInvoices for the same reason, as its rows
// are found through the invoices.
const char* const kPersonRows[] = {
    "DELETE FROM Quals WHERE PersonID IN {S}",
    "DELETE FROM PersonsInvoicesReason WHERE PersonsInvoiceID IN "
    "(SELECT PersonsInvoiceID FROM PersonsInvoices WHERE PersonID IN {S})",
    "DELETE FROM PersonsInvoices WHERE PersonID IN {S}",
    "DELETE FROM ReportRecords WHERE PersonID IN {S}",
    "DELETE FROM PersonsDebit WHERE PersonID IN {S}",
    "DELETE FROM PersonsPost WHERE PersonID IN {S}",
    "DELETE FROM Persons WHERE PersonID IN {S}",
};
// Equipment is last here since {E} selects from it. Its own statement goes by {R} directly, which
// names the same rows.
const char* const kEquipmentRows[] = {
    "DELETE FROM EquipInvoicesReason WHERE EquipInvoiceID IN "
    "(SELECT EquipInvoiceID FROM EquipInvoices WHERE EquipmentID IN {E})",
    "DELETE FROM EquipInvoices WHERE EquipmentID IN {E}",
    "DELETE FROM EquipmentPost WHERE EquipmentID IN {E}",
    "DELETE FROM ContractorDebit WHERE EquipmentID IN {E}",
    "DELETE FROM Equipment WHERE ResourceID IN {R}",
};
// {P} and {E} both reach their rows through {R}, and for an incident {R} is itself a SELECT on
// Resources. Deleting Resources any sooner would leave those sets empty and their rows behind.
// Quals is cleared here by resource and in the person group by person, because its rows can carry
// either id.
const char* const kResourceRows[] = {
    "DELETE FROM Quals WHERE ResourceID IN {R}",     "DELETE FROM daily WHERE ResourceID IN {R}",
    "DELETE FROM airday WHERE ResourceID IN {R}",    "DELETE FROM [204_Resources] WHERE ResourceID IN {R}",
    "DELETE FROM Resources WHERE ResourceID IN {R}",
};

// What hangs on an incident besides its resources; {I} is the incident. The accrual
// captures go first: they are found through the incident's accounting codes, and a code
// that another incident also uses leaves its rows alone.
const char* const kIncidentBefore[] = {
    "DELETE FROM obligchange WHERE accountingcode IN "
    "(SELECT AccountingCode FROM AccountingCodes WHERE IncidentID IN {I} "
    "UNION SELECT AccrualAccountingCode FROM AccountingCodes WHERE IncidentID IN {I}) "
    "AND accountingcode NOT IN "
    "(SELECT AccountingCode FROM AccountingCodes WHERE IncidentID NOT IN {I} AND AccountingCode IS NOT NULL "
    "UNION SELECT AccrualAccountingCode FROM AccountingCodes WHERE IncidentID NOT IN {I} "
    "AND AccrualAccountingCode IS NOT NULL)",
};
// Detail rows go before their parents: they are found by ContractorID, FormID or ProjectionGroupID
// through a parent that carries the IncidentID, and that path is lost once the parent is deleted.
// Some tables were already cleared by resource or equipment; here they are cleared again by
// contractor or form, which catches rows tied to the incident only that way.
const char* const kIncidentAfter[] = {
    "DELETE FROM ContractorAdjustments WHERE ContractorID IN (SELECT ContractorID FROM Contractor WHERE "
    "IncidentID IN {I})",
    "DELETE FROM ContractorDebit WHERE ContractorID IN (SELECT ContractorID FROM Contractor WHERE IncidentID "
    "IN {I})",
    "DELETE FROM Agreement WHERE ContractorID IN (SELECT ContractorID FROM Contractor WHERE IncidentID IN "
    "{I})",
    "DELETE FROM Contractor WHERE IncidentID IN {I}",
    "DELETE FROM [203_Assignments] WHERE FormID IN (SELECT FormID FROM ICS203 WHERE IncidentID IN {I})",
    "DELETE FROM [204_Resources] WHERE FormID IN (SELECT FormID FROM ICS204 WHERE IncidentID IN {I})",
    "DELETE FROM [204_Com] WHERE FormID IN (SELECT FormID FROM ICS204 WHERE IncidentID IN {I})",
    "DELETE FROM [205_Channels] WHERE FormID IN (SELECT FormID FROM ICS205 WHERE IncidentID IN {I})",
    "DELETE FROM [206_Medical] WHERE FormID IN (SELECT FormID FROM ICS206 WHERE IncidentID IN {I})",
    "DELETE FROM [220_PersFreq] WHERE FormID IN (SELECT FormID FROM ICS220 WHERE IncidentID IN {I})",
    "DELETE FROM [220_Helicopters] WHERE FormID IN (SELECT FormID FROM ICS220 WHERE IncidentID IN {I})",
    "DELETE FROM [220_Task] WHERE FormID IN (SELECT FormID FROM ICS220 WHERE IncidentID IN {I})",
    "DELETE FROM ICS202 WHERE IncidentID IN {I}",
    "DELETE FROM ICS203 WHERE IncidentID IN {I}",
    "DELETE FROM ICS204 WHERE IncidentID IN {I}",
    "DELETE FROM ICS205 WHERE IncidentID IN {I}",
    "DELETE FROM ICS206 WHERE IncidentID IN {I}",
    "DELETE FROM ICS220 WHERE IncidentID IN {I}",
    "DELETE FROM Shift WHERE IncidentID IN {I}",
    "DELETE FROM projection WHERE ProjectionGroupID IN "
    "(SELECT ProjectionGroupID FROM projectiongroup WHERE IncidentID IN {I})",
    "DELETE FROM projectiongroup WHERE IncidentID IN {I}",
    "DELETE FROM Division WHERE IncidentID IN {I}",
    "DELETE FROM Acres WHERE IncidentID IN {I}",
    "DELETE FROM ReportRecords WHERE IncidentID IN {I}",
    "DELETE FROM AccountingCodes WHERE IncidentID IN {I}",
    "DELETE FROM Incidents WHERE IncidentID IN {I}",
};

// A statement of a cascade with its sets written out for one kind of target.
QString expand(const char* statement, const QString& resources,
               const QString& persons = QStringLiteral("{P}")) {
    // The order of the replacements counts. {S} may bring in {P}, and {P} and {E} bring in {R}, so
    // {R} has to come after all three. "PersonID IN {S}" becomes "PersonID IN {P}", then "PersonID
    // IN (SELECT PersonID FROM Persons WHERE ResourceID IN {R})", and last the {R} inside is
    // filled.
    QString sql = QString::fromLatin1(statement);
    sql.replace(QLatin1String("{S}"), persons);
    sql.replace(QLatin1String("{P}"), QString::fromLatin1(kPersonsOf));
    sql.replace(QLatin1String("{E}"), QString::fromLatin1(kEquipmentOf));
    sql.replace(QLatin1String("{R}"), resources);
    // {I} and {X} are the bound id itself: the incident, or the person whose rows are counted.
    sql.replace(QLatin1String("{I}"), QStringLiteral("(?)"));
    sql.replace(QLatin1String("{X}"), QStringLiteral("(?)"));
    return sql;
}

const QString kOneResource = QStringLiteral("(?)");

using Statements = std::vector<std::pair<QString, qint32>>;

template <size_t N>
void append(Statements& out, const char* const (&group)[N], const QString& resources, qint32 id,
            const QString& persons = QStringLiteral("{P}")) {
    // Each statement is stored with its own id because one transaction can mix them: deletePerson
    // queues equipment statements for the resource and person statements for the person.
    for (const char* s : group)
        out.emplace_back(expand(s, resources, persons), id);
}

// A resource (or the resources of an incident) with everything that hangs on it.
void appendResourceCascade(Statements& out, const QString& resources, qint32 id) {
    // These rows are partly matched through {E}, so they must go while the Equipment rows, removed
    // by the third group, are still there.
    append(out, kContractRows, resources, id);
    append(out, kPersonRows, resources, id);
    append(out, kEquipmentRows, resources, id);
    append(out, kResourceRows, resources, id);
}
// Takes the place of {R} when an incident is deleted. Like "(?)" it holds one placeholder, so the
// number of ids to bind does not depend on which of the two is used.
const QString kResourcesOfIncident =
    QStringLiteral("(SELECT ResourceID FROM Resources WHERE IncidentID = ?)");

// The same id for every "?" of the statement.
QVariantList idFor(const QString& sql, qint32 id) {
    QVariantList params;
    // Counted in the expanded text. The ContractorPost delete has one placeholder from {R} and one
    // from {E}, so it gets the id twice. A question mark inside a quoted text would be counted
    // too, so statements must not contain one.
    for (int i = sql.count(QLatin1Char('?')); i > 0; --i)
        params << id;
    return params;
}

struct Failure {
    long number = 0;
    QString description;
};

// Without a connection there are no errors to read, so a fixed text is used. Delete::Resource and
// Delete::Incident pass nullptr for a closed connection as well, to get that same text.
Failure failureOf(const ado::ConnectionPtr& conn) {
    if (!conn) return {ado::err::InvalidConnection, QStringLiteral("There is no open connection.")};
    return {conn->Errors().Number(), conn->Errors().Description()};
}

void failureBox(const Failure& f) {
    forms::msgBox(QStringLiteral("Num: ") + QString::number(f.number) + QStringLiteral(" Desc: ") +
                      f.description,
                  forms::Buttons::OK, forms::Icon::Critical, kMessageTitle);
}

bool isOpen(const ado::ConnectionPtr& conn) {
    return conn && conn->State() == ado::ObjectState::Open;
}

// Runs one statement for the id; false (with the connection's errors) when it fails.
bool run(const ado::ConnectionPtr& conn, const QString& sql, qint32 id) {
    return conn->Execute(sql, idFor(sql, id)) != nullptr;
}

// The first column of the first row, or nothing when the statement failed.
std::optional<QVariant> scalar(const ado::ConnectionPtr& conn, const QString& sql,
                               const QVariantList& params) {
    auto rs = conn->Execute(sql, params);
    if (!rs) return std::nullopt;
    // A statement that ran but gave no row answers a null QVariant, which differs from nullopt.
    // deletePerson relies on this to tell an unknown person from a failed query.
    if (rs->State() != ado::ObjectState::Open || rs->Eof()) return QVariant();
    return rs->Value(0);
}

std::optional<qint64> count(const ado::ConnectionPtr& conn, const QString& sql, qint32 id) {
    const auto v = scalar(conn, sql, idFor(sql, id));
    // Failure stays apart from zero, so an error is not taken for "no rows". A null value or a
    // missing row does read as 0.
    if (!v) return std::nullopt;
    return v->toLongLong();
}

bool askYes(const QString& text) {
    // The hourglass is switched off for the box and not switched on again here; callers that go on
    // to long work after a Yes create a new Hourglass.
    forms::setHourglass(false);
    return forms::msgBox(text, forms::Buttons::YesNo, forms::Icon::Exclamation, kWarningTitle, 1) ==
           forms::Answer::Yes;
}

// Runs statements in one transaction, each for the id; everything or nothing.
bool runAll(const ado::ConnectionPtr& conn, const Statements& statements, Failure* failure) {
    ado::Transaction tx(conn);
    if (!tx.ok()) {
        *failure = failureOf(conn);
        return false;
    }
    // Stops at the first failure. The error is copied into *failure before tx is destroyed, and
    // this function opens no box itself: the caller shows the error once the transaction is over,
    // so no locks are held while a message waits for the user.
    for (const auto& [sql, id] : statements) {
        if (!run(conn, sql, id)) {
            *failure = failureOf(conn);
            return false; // the guard rolls back
        }
    }
    if (!tx.commit()) {
        *failure = failureOf(conn);
        return false;
    }
    return true;
}

// --- Resources ---------------------------------------------------------------------

struct ResourceRow {
    qint32 id = 0;
    QString name;
    // Below 0 it marks a strike-team or task-force header. A component holds its header's
    // ResourceID here, and a null reads as 0, an ordinary resource.
    qint32 parentId = 0;
    bool crew = false;
};

// Rows the questions name: a label and the statement that counts them.
struct Counted {
    const char* label;
    // May use the sets that expand knows; all its placeholders take the same id.
    const char* countSql;
};
const Counted kResourceDependents[] = {
    {"PersonsPost", "SELECT COUNT(*) FROM PersonsPost WHERE PersonID IN {P}"},
    {"PersonsDebit", "SELECT COUNT(*) FROM PersonsDebit WHERE PersonID IN {P}"},
    {"ContractorPost", "SELECT COUNT(*) FROM ContractorPost WHERE ResourceID IN {R} OR EquipmentID IN {E}"},
    {"ContractorAdjustments",
     "SELECT COUNT(*) FROM ContractorAdjustments WHERE ResourceID IN {R} OR EquipmentID IN {E}"},
    {"UnitOfMeasure", "SELECT COUNT(*) FROM UnitOfMeasure WHERE ResourceID IN {R} OR EquipmentID IN {E}"},
    {"daily", "SELECT COUNT(*) FROM daily WHERE ResourceID IN {R}"},
    {"airday", "SELECT COUNT(*) FROM airday WHERE ResourceID IN {R}"},
    {"Persons", "SELECT COUNT(*) FROM Persons WHERE ResourceID IN {R}"},
    {"Equipment", "SELECT COUNT(*) FROM Equipment WHERE ResourceID IN {R}"},
    {"Quals", "SELECT COUNT(*) FROM Quals WHERE ResourceID IN {R} OR PersonID IN {P}"},
};
// These counts go by {X}, the person's id, so the set given for {R} has no effect on them.
const Counted kPersonDependents[] = {
    {"PersonsPost", "SELECT COUNT(*) FROM PersonsPost WHERE PersonID IN {X}"},
    {"PersonsDebit", "SELECT COUNT(*) FROM PersonsDebit WHERE PersonID IN {X}"},
    {"Quals", "SELECT COUNT(*) FROM Quals WHERE PersonID IN {X}"},
};

// The labels whose rows exist for the id, with their counts; nothing when a count fails.
template <size_t N>
std::optional<std::vector<std::pair<QString, qint64>>>
countRows(const ado::ConnectionPtr& conn, const Counted (&items)[N], const QString& resources, qint32 id) {
    std::vector<std::pair<QString, qint64>> out;
    for (const Counted& c : items) {
        const auto n = count(conn, expand(c.countSql, resources), id);
        // One failed count discards the whole list, since a partial one would tell the user that
        // less is at stake than there is.
        if (!n) return std::nullopt;
        // Empty tables are left out, so an empty result means that none of the listed tables holds
        // a row.
        if (*n > 0) out.emplace_back(QString::fromLatin1(c.label), *n);
    }
    return out;
}

// "    PersonsPost (12 rows)" for every table that holds rows of the resource or person.
template <size_t N>
std::optional<QStringList> dependentLines(const ado::ConnectionPtr& conn, const Counted (&tables)[N],
                                          qint32 id) {
    // Serves both kinds of id: in the resource statements it fills {R}, in the person statements
    // {X}.
    const auto counts = countRows(conn, tables, kOneResource, id);
    if (!counts) return std::nullopt;
    QStringList lines;
    for (const auto& [table, n] : *counts)
        lines << QStringLiteral("    %1 (%2 %3)")
                     .arg(table)
                     .arg(n)
                     .arg(n == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
    return lines;
}

// An empty answer has two meanings: with *failed set the query failed, otherwise there is no such
// resource. The flag is set but not cleared here, so a caller must start it at false.
std::optional<ResourceRow> readResource(const ado::ConnectionPtr& conn, qint32 id, bool* failed) {
    auto rs = conn->Execute(QStringLiteral("SELECT ResourceID, Name, ParentID, Collection FROM Resources "
                                           "WHERE ResourceID = ?"),
                            QVariantList{id});
    if (!rs) {
        *failed = true;
        return std::nullopt;
    }
    if (rs->State() != ado::ObjectState::Open || rs->Eof()) return std::nullopt;
    ResourceRow r;
    r.id = id;
    r.name = rs->Value(1).toString();
    r.parentId = rs->Value(2).toInt();
    r.crew = rs->Value(3).toInt() != 0;
    return r;
}

// The first of the resources whose persons or equipment have invoices that are not
// marked deleted, or nothing.
std::optional<QString> invoicedResource(const ado::ConnectionPtr& conn, const QList<ResourceRow>& unit,
                                        bool* failed) {
    // Adds both invoice counts into one number, with one placeholder from {P} and one from {E}.
    // {L} is not a set that expand knows; it stays in the text until the next statement fills it
    // with the LiveInvoice condition. That happens before the placeholders are counted, so the
    // condition must not bring a question mark of its own.
    QString sql = expand("SELECT (SELECT COUNT(*) FROM PersonsInvoices WHERE {L} AND PersonID IN {P}) + "
                         "(SELECT COUNT(*) FROM EquipInvoices WHERE {L} AND EquipmentID IN {E})",
                         kOneResource);
    sql.replace(QLatin1String("{L}"), LiveInvoice());
    for (const ResourceRow& r : unit) {
        const auto n = count(conn, sql, r.id);
        if (!n) {
            *failed = true;
            return std::nullopt;
        }
        // The first hit ends the search, as the refusal names a single resource.
        if (*n > 0) return r.name;
    }
    return std::nullopt;
}

QString joinLines(const QStringList& parts) {
    QStringList out;
    // Skips empty parts, so a question without an intro or a list of rows shows no blank lines.
    for (const QString& p : parts)
        if (!p.isEmpty()) out << p;
    return out.join(QLatin1Char('\n'));
}

// NotDeleted covers a refusal, a No and a failure alike. Callers learn only that the rows are
// still there; messages are shown where the cause arises.
enum class Outcome { Deleted, NotDeleted };

void refuseInvoiced(const QString& name) {
    forms::setHourglass(false);
    forms::msgBox(QStringLiteral("There are invoices for resource ") + name +
                      QStringLiteral(". You must delete the invoice(s) before you can delete the resource."),
                  forms::Buttons::OK, forms::Icon::Exclamation, kWarningTitle);
}

// Shows the error and supplies the value to return, so that a failed query can be left in one
// statement.
Outcome failed(const ado::ConnectionPtr& conn) {
    failureBox(failureOf(conn));
    return Outcome::NotDeleted;
}

// One person of a resource.
Outcome deletePerson(const ado::ConnectionPtr& conn, const ResourceRow& resource, qint32 personId) {
    forms::Hourglass hourglass;
    // The ResourceID condition ties the person to this resource. COALESCE keeps the name from
    // being null even when both parts are missing, so a null answer can only mean that no row
    // matched.
    const auto person =
        scalar(conn,
               QStringLiteral("SELECT COALESCE(FirstName, '') || ' ' || COALESCE(LastName, '') "
                              "FROM Persons WHERE PersonID = ? AND ResourceID = ?"),
               QVariantList{personId, resource.id});
    if (!person) return failed(conn);
    if (person->isNull()) return Outcome::NotDeleted; // not a person of this resource
    bool bad = false;
    // The whole resource is checked, not just this person: a live invoice of a colleague or of the
    // equipment also stops the deletion.
    const auto invoiced = invoicedResource(conn, {resource}, &bad);
    if (bad) return failed(conn);
    if (invoiced) {
        refuseInvoiced(*invoiced);
        return Outcome::NotDeleted;
    }
    const auto equipment =
        count(conn, QStringLiteral("SELECT COUNT(*) FROM Equipment WHERE ResourceID = ?"), resource.id);
    const auto lines = dependentLines(conn, kPersonDependents, personId);
    if (!equipment || !lines) return failed(conn);

    bool equipmentToo = false;
    // A No here keeps the equipment but does not cancel; the question about the person still
    // follows.
    if (*equipment > 0)
        equipmentToo = askYes(QStringLiteral("The selected person is tied to equipment of resource ") +
                              resource.name + QStringLiteral(".\nDo you want to delete the equipment too?"));
    const QString who = person->toString().trimmed();
    const QString question =
        resource.crew
            ? joinLines(
                  {QStringLiteral("Only the selected crew member ") + who + QStringLiteral(" of crew ") +
                       resource.name + QStringLiteral(" will be deleted, not the crew."),
                   lines->isEmpty() ? QString() : QStringLiteral("Rows of the crew member are held in:"),
                   lines->join(QLatin1Char('\n')),
                   QStringLiteral("Do you want to delete this crew member and all dependencies?")})
            : joinLines({QStringLiteral("The person ") + who + QStringLiteral(" of resource ") +
                             resource.name + QStringLiteral(" will be deleted."),
                         lines->isEmpty() ? QString() : QStringLiteral("Rows of the person are held in:"),
                         lines->join(QLatin1Char('\n')),
                         QStringLiteral("Do you want to delete this person and all dependencies?")});
    if (!askYes(question)) return Outcome::NotDeleted;

    forms::Hourglass working;
    Statements statements;
    // These statements take the resource's id. The contract rows go before the equipment they are
    // found through, and since they also match on ResourceID, those booked on the resource itself
    // go too.
    if (equipmentToo) {
        append(statements, kContractRows, kOneResource, resource.id);
        append(statements, kEquipmentRows, kOneResource, resource.id);
    }
    // Passing "(?)" for {S} narrows the group from all persons of the resource to this one, which
    // is why the id bound here is the person's.
    append(statements, kPersonRows, kOneResource, personId, QStringLiteral("(?)"));
    // The head count changes in the same transaction as the person's rows, so the two cannot drift
    // apart on a failure. The condition stops it at zero: 1 becomes 0, and 0 stays 0.
    statements.emplace_back(QStringLiteral("UPDATE Resources SET NumberPersonnel = NumberPersonnel - 1 "
                                           "WHERE ResourceID = ? AND NumberPersonnel > 0"),
                            resource.id);
    Failure failure;
    if (!runAll(conn, statements, &failure)) {
        failureBox(failure);
        return Outcome::NotDeleted;
    }
    return Outcome::Deleted;
}

// A resource with everything that hangs on it; a strike-team or task-force header with
// its components.
Outcome deleteResource(const ado::ConnectionPtr& conn, const ResourceRow& resource, QSet<qint32>* gone) {
    forms::Hourglass hourglass;
    QList<ResourceRow> unit{resource};
    const bool team = resource.parentId < 0;
    if (team) {
        if (!askYes(
                QStringLiteral("The selected resource is a strike team.\nDo you want to delete the entire "
                               "strike team?")))
            return Outcome::NotDeleted;
        // One level only: resources that name a component as their parent are not looked up.
        auto rs = conn->Execute(QStringLiteral("SELECT ResourceID FROM Resources WHERE ParentID = ? AND "
                                               "ResourceID <> ? ORDER BY ResourceID"),
                                QVariantList{resource.id, resource.id});
        if (!rs) return failed(conn);
        // The ids are collected first and the rows read afterwards, so no other query runs on the
        // connection while this recordset is being walked.
        QList<qint32> components;
        for (; rs->State() == ado::ObjectState::Open && !rs->Eof(); rs->MoveNext())
            components << rs->Value(0).toInt();
        for (qint32 id : components) {
            bool bad = false;
            const auto row = readResource(conn, id, &bad);
            if (bad) return failed(conn);
            // A component that has disappeared since the list was read is passed over without an
            // error.
            if (row) unit << *row;
        }
    }
    bool bad = false;
    // For a team this covers the header and its components: one live invoice anywhere in the unit
    // refuses all of it, before anything is deleted.
    const auto invoiced = invoicedResource(conn, unit, &bad);
    if (bad) return failed(conn);
    if (invoiced) {
        refuseInvoiced(*invoiced);
        return Outcome::NotDeleted;
    }
    // A team was confirmed above, so this question is for single resources. When none of the
    // counted tables holds a row, nothing is asked and the deletion goes ahead.
    if (!team) {
        const auto lines = dependentLines(conn, kResourceDependents, resource.id);
        if (!lines) return failed(conn);
        if (!lines->isEmpty()) {
            const QString intro =
                resource.crew ? QStringLiteral("Resource ") + resource.name +
                                    QStringLiteral(" is a crew: all crew members and their dependencies "
                                                   "will be deleted with it.")
                              : QString();
            const QString question = joinLines(
                {intro, QStringLiteral("Rows of resource ") + resource.name + QStringLiteral(" are held in:"),
                 lines->join(QLatin1Char('\n')),
                 QStringLiteral("Do you want to delete this resource and all dependencies?")});
            if (!askYes(question)) return Outcome::NotDeleted;
        }
    }
    forms::Hourglass working;
    // The unit shares one transaction, so a team goes as a whole or not at all. With header 5 and
    // components 6 and 7, unit holds 5, 6, 7 and the statements are queued for 7, 6, 5.
    Statements statements;
    // Components first, the header last.
    for (auto it = unit.crbegin(); it != unit.crend(); ++it)
        appendResourceCascade(statements, kOneResource, it->id);
    Failure failure;
    if (!runAll(conn, statements, &failure)) {
        failureBox(failure);
        return Outcome::NotDeleted;
    }
    // Filled only after the commit, so a unit that was refused or rolled back is not taken for
    // deleted by the loop in Delete::Resource.
    for (const ResourceRow& r : unit)
        gone->insert(r.id);
    return Outcome::Deleted;
}

// --- Incidents ---------------------------------------------------------------------

// What the incident holds, for the two questions.
const Counted kPayData[] = {
    {"personnel time postings", "SELECT COUNT(*) FROM PersonsPost WHERE PersonID IN {P}"},
    {"personnel debits", "SELECT COUNT(*) FROM PersonsDebit WHERE PersonID IN {P}"},
    {"personnel invoices", "SELECT COUNT(*) FROM PersonsInvoices WHERE PersonID IN {P}"},
    {"equipment time postings",
     "SELECT COUNT(*) FROM ContractorPost WHERE ResourceID IN {R} OR EquipmentID IN {E}"},
    {"contractor adjustments",
     "SELECT COUNT(*) FROM ContractorAdjustments WHERE ResourceID IN {R} OR EquipmentID IN {E}"},
    {"equipment invoices", "SELECT COUNT(*) FROM EquipInvoices WHERE EquipmentID IN {E}"},
};
const Counted kPlanDocuments[] = {
    {"ICS 202 forms", "SELECT COUNT(*) FROM ICS202 WHERE IncidentID IN {I}"},
    {"ICS 203 forms", "SELECT COUNT(*) FROM ICS203 WHERE IncidentID IN {I}"},
    {"ICS 204 forms", "SELECT COUNT(*) FROM ICS204 WHERE IncidentID IN {I}"},
    {"ICS 205 forms", "SELECT COUNT(*) FROM ICS205 WHERE IncidentID IN {I}"},
    {"ICS 206 forms", "SELECT COUNT(*) FROM ICS206 WHERE IncidentID IN {I}"},
    {"ICS 220 forms", "SELECT COUNT(*) FROM ICS220 WHERE IncidentID IN {I}"},
};

// "6 personnel time postings, 1 personnel debits" of what the incident holds, or "none".
template <size_t N>
std::optional<QString> foundText(const ado::ConnectionPtr& conn, const Counted (&items)[N], qint32 incident) {
    // The pay counts reach their rows through {R}, here the resources of the incident, while the
    // form counts use {I}. Both take the incident's id, so one call fits either table.
    const auto counts = countRows(conn, items, kResourcesOfIncident, incident);
    if (!counts) return std::nullopt;
    QStringList parts;
    for (const auto& [label, n] : *counts)
        parts << QStringLiteral("%1 %2").arg(n).arg(label);
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

// The key counters follow the deletion on databases that have the procedure (version 3 on).
void syncCounters(const ado::ConnectionPtr& conn) {
    const auto version = ReadDatabaseVersion(conn);
    // An unreadable version is treated like an old one, and the counters are left alone.
    if (!version || vb::Val(*version) < 3) return;
    auto cmd = ado::Command::create();
    cmd->SetActiveConnection(conn);
    cmd->SetCommandType(ado::CommandType::StoredProc);
    cmd->SetCommandText(QStringLiteral("usp_syncNextNumber"));
    // This runs after the commit, so a failure is shown but the deletion stands and
    // Delete::Incident still answers true.
    if (!cmd->Execute()) failureBox(failureOf(conn));
}

} // namespace

// Each id gets its own questions and its own transaction. A refusal or failure at one id leaves
// earlier deletions in place and the loop goes on to the next. The answer is true only when the
// list held at least one id and none of them failed, was refused or was unknown. With lPID other
// than 0, the list names the resource of that person, and the resource itself stays.
bool Delete::Resource(const ado::ConnectionPtr& connection, const QString& sRIDList, qint32 lPID,
                      const QString& sRIDDelimeter) {
    if (!isOpen(connection)) {
        failureBox(failureOf(nullptr));
        return false;
    }
    // Without a delimiter the whole text is one id. With ";" the text "12;;13" gives 12 and 13;
    // the empty part is dropped and does not spoil the answer.
    const QStringList parts =
        sRIDDelimeter.isEmpty() ? QStringList{sRIDList} : sRIDList.split(sRIDDelimeter, Qt::SkipEmptyParts);
    bool all = !parts.isEmpty();
    QSet<qint32> gone;
    for (const QString& part : parts) {
        bool number = false;
        const qint32 id = part.trimmed().toInt(&number);
        if (!number) {
            all = false;
            continue;
        }
        // With header 5 and component 6, the list "5;6" deletes both at 5 and skips 6 without
        // turning the answer false. An id listed twice is handled the same way once its resource
        // is deleted.
        if (gone.contains(id)) continue; // went with its strike team
        bool bad = false;
        const auto resource = readResource(connection, id, &bad);
        if (bad) {
            failed(connection);
            all = false;
            continue;
        }
        if (!resource) {
            all = false;
            continue;
        }
        const Outcome outcome = lPID != 0 ? deletePerson(connection, *resource, lPID)
                                          : deleteResource(connection, *resource, &gone);
        if (outcome != Outcome::Deleted) all = false;
    }
    forms::setHourglass(false);
    return all;
}

bool Delete::Incident(const ado::ConnectionPtr& mvarCN, qint32& vIncID) {
    // An id of 2000000000 or more asks for deletion without the two questions: 2000000012 means
    // incident 12. vIncID is a reference, so the caller's variable holds 12 afterwards, even when
    // the call fails.
    const bool silent = vIncID > 1999999999;
    if (silent) vIncID -= 2000000000;
    if (!isOpen(mvarCN)) {
        failureBox(failureOf(nullptr));
        return false;
    }
    forms::Hourglass hourglass;
    auto rs = mvarCN->Execute(
        QStringLiteral("SELECT IncidentNumber, IncidentName FROM Incidents WHERE IncidentID = ?"),
        QVariantList{vIncID});
    if (!rs) {
        failed(mvarCN);
        forms::setHourglass(false);
        return false;
    }
    if (rs->State() != ado::ObjectState::Open || rs->Eof()) {
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("Could not find selected incident.  Try again."), forms::Buttons::OK,
                      forms::Icon::Information, kMessageTitle);
        return false;
    }
    const QString incident = rs->Value(0).toString() + QStringLiteral(" ") + rs->Value(1).toString();
    if (!silent) {
        // Counted once and shown in both questions, so the user sees the same figures twice. A
        // silent call skips these queries.
        const auto pay = foundText(mvarCN, kPayData, vIncID);
        const auto plans = foundText(mvarCN, kPlanDocuments, vIncID);
        if (!pay || !plans) {
            failed(mvarCN);
            forms::setHourglass(false);
            return false;
        }
        const QString found = QStringLiteral("Pay data found: ") + *pay +
                              QStringLiteral("\nAction plan documents found: ") + *plans;
        if (!askYes(QStringLiteral("You are about to delete incident ") + incident +
                    QStringLiteral(" with every resource, person and record that belongs to it.\n") + found +
                    QStringLiteral("\nDo you want to delete this incident?")))
            return false;
        if (!askYes(QStringLiteral("This is your last warning message!\nIncident ") + incident +
                    QStringLiteral(" and everything that belongs to it will be deleted for good.\n") + found +
                    QStringLiteral("\nDo you really want to delete this incident?")))
            return false;
    }
    forms::Hourglass working;
    Statements statements;
    // The statement holds {I} four times, so the id is bound four times. Its IS NOT NULL
    // conditions are needed: NOT IN against a set that contains a null is true for no row, and
    // nothing would be deleted.
    append(statements, kIncidentBefore, kResourcesOfIncident, vIncID);
    // The same cascade as for a single resource, with a subquery as {R}. Live invoices do not stop
    // it: invoicedResource is not asked here, and the invoices go with their persons and
    // equipment.
    appendResourceCascade(statements, kResourcesOfIncident, vIncID);
    // The Incidents row is the last statement of this group, after the rows that refer to it.
    // These statements contain no {R}; the argument only satisfies append.
    append(statements, kIncidentAfter, kResourcesOfIncident, vIncID);
    Failure failure;
    if (!runAll(mvarCN, statements, &failure)) {
        forms::setHourglass(false);
        failureBox(failure);
        return false;
    }
    syncCounters(mvarCN);
    forms::setHourglass(false);
    return true;
}

} // namespace corvane
