#include "keystead/schema/mod426.h"

#include "database/suitedb.h"
#include "database/sqlscript.h"
#include "platform/ado/connection.h"

#include <stdexcept>

namespace keystead::mod426 {

namespace {

// The shipped scripts these statements come from: a new suite database runs the
// same texts, so an updated database ends with the same objects and rows.
const char* const kStagingScript = "170_import_staging.sql";
const char* const kDescriptionScript = "180_sendradesc.sql";
const char* const kObligationScript = "600_f_getobligation.sql";
const char* const kCreateDailyScript = "610_usp_createdaily.sql";
const char* const kDalvoScript = "620_usp_dalvotodaily.sql";
const char* const kCodeRowsScript = "650_code_corrections.sql";

QString script(const char* name) {
    const QString text = suitedb::scriptText(QString::fromLatin1(name));
    if (text.isEmpty()) throw std::logic_error(std::string("schema script missing: ") + name);
    return text;
}

QStringList statements(const char* name, qsizetype expected) {
    const QStringList list = suitedb::splitSqlStatements(script(name));
    if (list.size() != expected)
        throw std::logic_error(std::string("schema script ") + name +
                               " holds an unexpected number of statements");
    return list;
}

// Drops every function or procedure of the name. With any = true a table, view or
// other relation of the name counts too, and then fails the drop, as a name that
// belongs to something else than a function does.
QString dropRoutine(const QString& name, bool any) {
    const QString relationTest =
        any ? QStringLiteral("    IF NOT EXISTS (SELECT 1 FROM pg_proc WHERE proname = '%1'\n"
                             "                       AND pronamespace = current_schema()::regnamespace)\n"
                             "       AND EXISTS (SELECT 1 FROM pg_class WHERE relname = '%1'\n"
                             "                      AND relnamespace = current_schema()::regnamespace) THEN\n"
                             "        DROP FUNCTION %1;\n"
                             "    END IF;\n")
                  .arg(name)
            : QString();
    return QStringLiteral("DO $$\n"
                          "DECLARE\n"
                          "    routine regprocedure;\n"
                          "BEGIN\n") +
           relationTest +
           QStringLiteral("    FOR routine IN SELECT oid FROM pg_proc WHERE proname = '%1'\n"
                          "                      AND pronamespace = current_schema()::regnamespace LOOP\n"
                          "        EXECUTE format('DROP ROUTINE %s', routine);\n"
                          "    END LOOP;\n"
                          "END\n"
                          "$$")
               .arg(name);
}

// Drops the table when any relation of the name exists; a view or other relation of
// the name fails the drop.
QString dropTable(const QString& name) {
    return QStringLiteral("DO $$\n"
                          "BEGIN\n"
                          "    IF EXISTS (SELECT 1 FROM pg_class WHERE relname = '%1'\n"
                          "                  AND relnamespace = current_schema()::regnamespace) THEN\n"
                          "        DROP TABLE %1;\n"
                          "    END IF;\n"
                          "END\n"
                          "$$")
        .arg(name);
}

// Adds the columns when the first of them is missing. Rows already there keep NULL
// in them; rows added later take the defaults.
QString addColumns(const QString& table, const QString& testColumn, const QString& additions) {
    return QStringLiteral(
               "DO $$\n"
               "BEGIN\n"
               "    IF NOT EXISTS (SELECT 1 FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid\n"
               "                    WHERE c.relname = '%1' AND c.relnamespace = "
               "current_schema()::regnamespace\n"
               "                      AND a.attname = '%2' AND a.attnum > 0 AND NOT a.attisdropped) THEN\n"
               "        ALTER TABLE %1 %3;\n"
               "    END IF;\n"
               "END\n"
               "$$")
        .arg(table, testColumn, additions);
}

std::vector<UpdateStep> buildSteps() {
    const QStringList staging = statements(kStagingScript, 2);
    const QStringList descriptions = statements(kDescriptionScript, 179);
    const QStringList codeRows = statements(kCodeRowsScript, 11);

    std::vector<UpdateStep> steps;
    steps.reserve(206);
    auto add = [&steps](const QString& name, const QString& sql) { steps.push_back({name, sql}); };
    auto numbered = [](const char* base, int n) {
        return n == 0 ? QString::fromLatin1(base) : QString::fromLatin1(base) + QString::number(n);
    };

    add(QStringLiteral("Update NextNumber Table"),
        QStringLiteral("UPDATE nextnumber SET fieldname = 'CostId' WHERE fieldname = 'L_COSTID'"));
    add(QStringLiteral("Sync NextNumber"), QStringLiteral("SELECT usp_syncnextnumber()"));
    add(QStringLiteral("f_getObligation"), dropRoutine(QStringLiteral("f_getobligation"), true));
    add(QStringLiteral("f_getObligation1"), script(kObligationScript));
    for (int i = 0; i < 4; ++i)
        add(numbered("KindCodes_JetPort", i), codeRows.at(i));

    add(numbered("Sendra_Import_Adds", 0),
        addColumns(QStringLiteral("resources"), QStringLiteral("importresid"),
                   QStringLiteral("ADD COLUMN importresid bigint, ADD COLUMN catid citext_1,\n"
                                  "            ALTER COLUMN importresid SET DEFAULT 0")));
    add(numbered("Sendra_Import_Adds", 1), QStringLiteral("UPDATE resources SET importresid = 0"));
    add(numbered("Sendra_Import_Adds", 2),
        addColumns(QStringLiteral("incidents"), QStringLiteral("importincid"),
                   QStringLiteral("ADD COLUMN importincid bigint, ALTER COLUMN importincid SET DEFAULT 0")));
    add(numbered("Sendra_Import_Adds", 3), QStringLiteral("UPDATE incidents SET importincid = 0"));
    add(numbered("Sendra_Import_Adds", 4), dropTable(QStringLiteral("importincident")));
    add(numbered("Sendra_Import_Adds", 5), staging.at(0));
    add(numbered("Sendra_Import_Adds", 6), dropTable(QStringLiteral("importresources")));
    add(numbered("Sendra_Import_Adds", 7), staging.at(1));
    add(numbered("Sendra_Import_Adds", 8), dropTable(QStringLiteral("l_sendradesc")));
    add(numbered("Sendra_Import_Adds", 9), descriptions.at(0));
    // The four rate rows share one routine of the session, made in the batch of the first.
    add(numbered("Sendra_Import_Adds", 10), codeRows.at(4) + QStringLiteral(";\n") + codeRows.at(5));
    for (int i = 1; i < 6; ++i)
        add(numbered("Sendra_Import_Adds", 10 + i), codeRows.at(5 + i));

    for (int i = 0; i < 178; ++i)
        add(numbered("Sendra_Inserts", i), descriptions.at(1 + i));

    // The build's script also holds the routines its steps share with the single-resource build.
    add(QStringLiteral("usp_createdaily"),
        QStringList({dropRoutine(QStringLiteral("usp_createdaily"), false),
                     dropRoutine(QStringLiteral("usp_createdaily_spantable"), false),
                     dropRoutine(QStringLiteral("usp_createdaily_fromspans"), false),
                     dropRoutine(QStringLiteral("usp_autodaily"), false)})
            .join(QStringLiteral(";\n")));
    add(QStringLiteral("usp_createdaily1"), script(kCreateDailyScript));
    add(QStringLiteral("usp_dalvotodaily"), dropRoutine(QStringLiteral("usp_dalvotodaily"), false));
    add(QStringLiteral("usp_dalvotodaily1"), script(kDalvoScript));
    return steps;
}

} // namespace

const std::vector<UpdateStep>& updateSteps() {
    static const std::vector<UpdateStep> steps = buildSteps();
    return steps;
}

bool RunUpdate426(const ado::ConnectionPtr& connection) {
    for (const UpdateStep& step : updateSteps()) {
        if (!connection->Execute(step.sql)) return false;
        LogUpdateStep(connection, step.name);
    }
    return true;
}

void LogUpdateStep(const ado::ConnectionPtr& /*connection*/, const QString& /*stepName*/) {}

} // namespace suitedb::mod426
