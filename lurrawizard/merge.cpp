#include "lurrawizard/merge.h"

#include "lurrawizard/convert.h"
#include "lurrawizard/progress.h"
#include "lurrawizard/texts.h"
#include "platform/ado/connection.h"
#include "platform/ado/copy.h"
#include "platform/forms/dialogs.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace lurra {

namespace {

bool isKey(const QString& key) {
    return !key.isEmpty() && key != QLatin1String("<NONE>");
}

bool isIntegerType(const QString& type) {
    return type == QLatin1String("integer");
}

bool isTextType(const QString& type) {
    return type == QLatin1String("text") || type == QLatin1String("character varying") ||
           type == QLatin1String("character") || type == QLatin1String("citext");
}

QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.typeId() == b.typeId()) return a == b;
    return a.toString() == b.toString();
}

} // namespace

bool Merge::injected(const QString& step) {
    return injectFailure && injectFailure(step);
}

void Merge::closeConnections() {
    if (m_a) m_a->Close();
    if (m_b) m_b->Close();
    m_a.reset();
    m_b.reset();
}

bool Merge::failCheck(const QString& error) {
    m_context.lastErrorText = error;
    m_context.logCheck(QStringLiteral("Error, check stopped, ") + m_context.currentStep);
    m_context.logCheck(QStringLiteral("Error, ") + m_context.lastErrorText);
    return false;
}

bool Merge::failMerge(const QString& error) {
    m_context.lastErrorText = error;
    m_context.logMerge(QStringLiteral("Error, merge stopped, ") + m_context.currentStep);
    m_context.logMerge(QStringLiteral("Error is ") + m_context.lastErrorText);
    return false;
}

bool Merge::copySettingsFile(const QString& source, const QString& work, const QString& which) {
    const qsizetype dot = source.lastIndexOf(QLatin1Char('.'));
    const QString ini = (dot < 0 ? source + QLatin1Char('.') : source.left(dot + 1)) + QStringLiteral("ini");
    if (!QFileInfo::exists(ini)) return true;
    const QString target = m_context.workFile(work);
    QFile::remove(target);
    QFile in(ini);
    if (!in.copy(target)) {
        m_context.logCheck(QStringLiteral("Error, Creating working copy of ini for ") + which +
                           QStringLiteral(" database: ") + in.errorString());
        return false;
    }
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_context.logCheck(QStringLiteral("Created a working copy of ini for ") + which +
                       QStringLiteral(" database: ") + source);
    return true;
}

bool Merge::initialize() {
    m_context.currentStep = QStringLiteral(" Init databases ");
    checkFailed = false;
    if (!loadInstructions(instructionFile, model, m_context)) return false;
    QFile::remove(m_context.workFile(QStringLiteral("W_O_R_K_A.ini")));
    QFile::remove(m_context.workFile(QStringLiteral("W_O_R_K_B.ini")));
    if (!copySettingsFile(sourceAPath, QStringLiteral("W_O_R_K_A.ini"), QStringLiteral("source")))
        return false;
    if (!copySettingsFile(sourceBPath, QStringLiteral("W_O_R_K_B.ini"), QStringLiteral("destination")))
        return false;
    m_context.logCheck(QStringLiteral("Checking for correct database structure..."));
    m_context.logCheck(QStringLiteral("Current merge compatibility is merge version: ") + model.mergeVersion);
    m_context.logCheck(QStringLiteral("Source Database version: ") + sourceVersion);
    m_context.logCheck(QStringLiteral("Destination Database version: ") + destinationVersion);
    m_context.currentStep = QStringLiteral("Opening Source Database");
    QString error;
    if (injected(QStringLiteral("open")) || !(m_a = m_server.openData(workA, &error)) ||
        !(m_b = m_server.openData(workB, &error))) {
        closeConnections();
        return failCheck(error.isEmpty() ? QStringLiteral("injected failure") : error);
    }
    m_context.logCheck(QStringLiteral("Consistency Check... "));
    return checkConsistency();
}

// --- consistency check ------------------------------------------------------------------

bool Merge::checkConsistency() {
    Sql a(m_a), b(m_b);
    m_context.logCheck(QStringLiteral("Checking for consistency problems in the Lookup tables..."));
    QString error;
    ProblemReport::Heading heading{sourceAPath, sourceBPath, targetDBPath, model.mergeVersion, reportDate};
    if (injected(QStringLiteral("report")) ||
        !m_report.open(m_context.workFile(QStringLiteral("tmp_rpt.rtf")), 18, heading, &error))
        return failCheck(error.isEmpty() ? QStringLiteral("injected failure") : error);
    bool result = false;
    auto fail = [&](const QString& why) {
        failCheck(why);
        QString ignored;
        m_report.close(&ignored);
        return false;
    };
    auto line = [&](const QString& t) {
        if (!m_report.writeLine(t)) throw m_report.failureText();
    };
    const qint64 n = model.lookUps.size();
    try {
        m_context.logCheck(QStringLiteral("Looking for differences in standard records..."));
        line(QStringLiteral(" "));
        line(ProblemReport::bold(
            QStringLiteral("Differences between standard records in Source and Destination look up tables")));
        line(QStringLiteral("Values in Database B will be used."));
        QString previous;
        qint64 k = 0;
        for (const LookUp& lu : model.lookUps) {
            m_context.setStatus(ListKind::Check, percentOf(k, n));
            ++k;
            const QString t = lu.tableName;
            if (t == previous) {
                m_context.logCheck(QStringLiteral("- Skipped 2nd pass LU table: ") + t, true);
                continue;
            }
            previous = t;
            m_context.currentStep =
                QStringLiteral("Looking for differences in standard records LU table: ") + t;
            m_context.logCheck(QStringLiteral("- Inspecting LU table: ") + t, true);
            if (injected(m_context.currentStep)) return fail(QStringLiteral("injected failure"));
            QStringList bNames;
            const auto bRows =
                b.rows(QStringLiteral("SELECT * FROM %1 WHERE standard = 1").arg(q(t)), {}, &bNames);
            if (!bRows) return fail(b.error());
            if (bRows->isEmpty()) {
                m_context.logCheck(QStringLiteral("no records found in DB B"));
                continue;
            }
            for (const QVariantList& bRow : *bRows) {
                QStringList cond, desc;
                QVariantList params;
                for (const CodeField& f : lu.codeFields) {
                    const int i = static_cast<int>(bNames.indexOf(f.fieldName.toLower()));
                    if (i < 0)
                        return fail(QStringLiteral("The table %1 has no column %2.").arg(t, f.fieldName));
                    cond << q(f.fieldName) + QStringLiteral(" = ?");
                    params << bRow.value(i);
                    desc << ProblemReport::boldValue(f.fieldName) + QStringLiteral(", value = ") +
                                ProblemReport::boldValue(text(bRow.value(i)));
                }
                QStringList aNames;
                const auto aRows = a.rows(QStringLiteral("SELECT * FROM %1 WHERE standard = 1 AND %2")
                                              .arg(q(t), cond.join(QLatin1String(" AND "))),
                                          params, &aNames);
                if (!aRows) return fail(a.error());
                if (aRows->isEmpty()) continue;
                const QVariantList& aRow = aRows->first();
                int differences = 0;
                for (int c = 0; c < aNames.size(); ++c) {
                    const int bi = static_cast<int>(bNames.indexOf(aNames.at(c)));
                    if (bi < 0) continue;
                    const QVariant av = aRow.value(c), bv = bRow.value(bi);
                    if (av.isNull() || bv.isNull() || sameValue(av, bv)) continue;
                    if (++differences == 1) {
                        line(QString());
                        line(QStringLiteral("Table: ") + ProblemReport::boldValue(t) +
                             QStringLiteral(", code field(s): ") + desc.join(QLatin1String(", ")));
                    }
                    line(QStringLiteral("Field: ") + ProblemReport::boldValue(aNames.at(c)) +
                         QStringLiteral(", values: A = ") + ProblemReport::boldValue(text(av)) +
                         QStringLiteral(" B = ") + ProblemReport::boldValue(text(bv)));
                    result = true;
                }
            }
            // A row A added itself whose code B ships as standard: it becomes A's standard row, so
            // the copy neither duplicates it nor fails on it, and A's referring rows use B's row.
            const auto aOwn = a.rows(QStringLiteral("SELECT * FROM %1 WHERE standard = 0").arg(q(t)));
            QStringList aNames;
            a.rows(QStringLiteral("SELECT * FROM %1 WHERE false").arg(q(t)), {}, &aNames);
            if (!aOwn) return fail(a.error());
            for (const QVariantList& aRow : *aOwn) {
                for (const QVariantList& bRow : *bRows) {
                    bool same = true;
                    QStringList cond, desc;
                    QVariantList params;
                    for (const CodeField& f : lu.codeFields) {
                        const int ai = static_cast<int>(aNames.indexOf(f.fieldName.toLower()));
                        const int bi = static_cast<int>(bNames.indexOf(f.fieldName.toLower()));
                        if (ai < 0 || bi < 0 || aRow.value(ai).isNull() ||
                            !sameValue(aRow.value(ai), bRow.value(bi))) {
                            same = false;
                            break;
                        }
                        cond << q(f.fieldName) + QStringLiteral(" = ?");
                        params << aRow.value(ai);
                        desc << ProblemReport::boldValue(f.fieldName) + QStringLiteral(", value = ") +
                                    ProblemReport::boldValue(text(aRow.value(ai)));
                    }
                    if (!same) continue;
                    if (!a.exec(QStringLiteral("UPDATE %1 SET standard = 1 WHERE standard = 0 AND %2")
                                    .arg(q(t), cond.join(QLatin1String(" AND "))),
                                params))
                        return fail(a.error());
                    line(QString());
                    line(QStringLiteral("Table: ") + ProblemReport::boldValue(t) +
                         QStringLiteral(", code field(s): ") + desc.join(QLatin1String(", ")));
                    line(QStringLiteral("Non-standard in Database A, standard in Database B: the row of "
                                        "Database B will be used."));
                    result = true;
                    break;
                }
            }
        }

        m_context.logCheck(QStringLiteral("Looking for duplicate codes in non-standard records"));
        line(QStringLiteral(" "));
        line(ProblemReport::bold(QStringLiteral(
            "Duplicate codes in non-standard records in Source and Destination lookup tables")));
        line(QStringLiteral(" "));
        k = 0;
        for (const LookUp& lu : model.lookUps) {
            m_context.setStatus(ListKind::Check, percentOf(k, n));
            ++k;
            const QString t = lu.tableName;
            const QString f = lu.codeFields.isEmpty() ? QString() : lu.codeFields.first().fieldName;
            m_context.currentStep =
                QStringLiteral("Looking for duplicates in non-standard records, LU table: ") + t;
            m_context.logCheck(QStringLiteral("- Inspecting LU table: ") + t, true);
            if (injected(m_context.currentStep)) return fail(QStringLiteral("injected failure"));
            QStringList aNames, bNames;
            auto aRows = a.rows(QStringLiteral("SELECT * FROM %1 WHERE standard = 0").arg(q(t)), {}, &aNames);
            if (!aRows) return fail(a.error());
            const auto bRows =
                b.rows(QStringLiteral("SELECT * FROM %1 WHERE standard = 0").arg(q(t)), {}, &bNames);
            if (!bRows) return fail(b.error());
            if (aRows->isEmpty() || bRows->isEmpty()) continue;
            const int fa = static_cast<int>(aNames.indexOf(f.toLower()));
            if (fa < 0) return fail(QStringLiteral("The table %1 has no column %2.").arg(t, f));
            for (const QVariantList& bRow : *bRows) {
                QList<int> ai, bi;
                QStringList desc;
                for (const CodeField& cf : lu.codeFields) {
                    ai << static_cast<int>(aNames.indexOf(cf.fieldName.toLower()));
                    bi << static_cast<int>(bNames.indexOf(cf.fieldName.toLower()));
                    if (ai.last() < 0 || bi.last() < 0)
                        return fail(QStringLiteral("The table %1 has no column %2.").arg(t, cf.fieldName));
                    desc << ProblemReport::boldValue(cf.fieldName);
                }
                QVariantList* match = nullptr;
                for (QVariantList& aRow : *aRows) {
                    bool same = true;
                    for (int i = 0; i < ai.size() && same; ++i)
                        same = !aRow.value(ai[i]).isNull() && sameValue(aRow.value(ai[i]), bRow.value(bi[i]));
                    if (same) {
                        match = &aRow;
                        break;
                    }
                }
                if (!match) continue;
                line(QStringLiteral(" "));
                line(QStringLiteral("Table: ") + ProblemReport::boldValue(t) + QStringLiteral(", code(s): ") +
                     desc.join(QLatin1String(", ")));
                const QVariant oldCode = match->value(fa);
                const auto type = a.columnType(t, f);
                if (!type) return fail(a.error());
                QVariant newCode;
                if (isIntegerType(type->dataType)) {
                    const auto maxA =
                        a.scalar(QStringLiteral("SELECT MAX(%1) AS maxnum FROM %2").arg(q(f), q(t)));
                    if (!maxA) return fail(a.error());
                    const auto maxB =
                        b.scalar(QStringLiteral("SELECT MAX(%1) AS maxnum FROM %2").arg(q(f), q(t)));
                    if (!maxB) return fail(b.error());
                    newCode = std::max(maxA->toLongLong(), maxB->toLongLong()) + 1;
                } else if (isTextType(type->dataType)) {
                    const int length = type->length > 0 ? std::min(type->length, 8) : 8;
                    for (ushort ch = 48; ch <= 93 && newCode.isNull(); ++ch) {
                        const QString candidate(length, QChar(ch));
                        const QString probe =
                            QStringLiteral("SELECT count(*) FROM %1 WHERE %2::text = ?").arg(q(t), q(f));
                        const auto inA = a.scalar(probe, {candidate});
                        if (!inA) return fail(a.error());
                        if (inA->toLongLong() > 0) continue;
                        const auto inB = b.scalar(probe, {candidate});
                        if (!inB) return fail(b.error());
                        if (inB->toLongLong() == 0) newCode = candidate;
                    }
                    if (newCode.isNull()) {
                        m_context.logCheck(
                            QStringLiteral("Error, Non-Standard duplicate, no free code left: ") + t +
                            QLatin1Char('.') + f);
                        checkFailed = true;
                        QString ignored;
                        m_report.close(&ignored);
                        return false;
                    }
                } else {
                    m_context.logCheck(
                        QStringLiteral("Error, Non-Standard duplicate, field type can not be processed: ") +
                        t + QLatin1Char('.') + f);
                    checkFailed = true;
                    QString ignored;
                    m_report.close(&ignored);
                    return false;
                }
                if (!a.exec(QStringLiteral(
                                "UPDATE %1 SET %2 = ? WHERE ctid = (SELECT ctid FROM %1 WHERE standard = 0 "
                                "AND %2 = ? LIMIT 1)")
                                .arg(q(t), q(f)),
                            {newCode, oldCode}))
                    return fail(a.error());
                (*match)[fa] = newCode;
                line(QStringLiteral("Field: ") + ProblemReport::boldValue(f) +
                     QStringLiteral(" values: A = ") + ProblemReport::boldValue(text(oldCode)) +
                     QStringLiteral(" B = ") + ProblemReport::boldValue(text(bRow.value(bi.first()))) +
                     QStringLiteral(" Source Database changed to: ") +
                     ProblemReport::boldValue(text(newCode)));
                for (const RefTable& r : lu.refTables) {
                    const QString c = r.codeFields.isEmpty() ? QString() : r.codeFields.first().fieldName;
                    long affected = 0;
                    if (!a.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(q(r.tableName), q(c)),
                                {newCode, oldCode}, &affected))
                        return fail(a.error());
                    if (isIntegerType(type->dataType))
                        line(QStringLiteral("Refering table: ") + ProblemReport::boldValue(r.tableName) +
                             QStringLiteral(", field: ") + ProblemReport::boldValue(c) +
                             QStringLiteral(" changed to ") + ProblemReport::boldValue(text(newCode)) +
                             QStringLiteral(", Records: ") + QString::number(affected));
                    else
                        line(QStringLiteral("Using table: ") + ProblemReport::boldValue(r.tableName) +
                             QStringLiteral(" , field: ") + ProblemReport::boldValue(c) +
                             QStringLiteral(" to ") + ProblemReport::boldValue(text(newCode)));
                }
                result = true;
            }
        }
    } catch (const QString& why) {
        return fail(why);
    }
    m_context.setStatus(ListKind::Check, 101);
    m_context.logCheck(QStringLiteral("Consistency check complete."));
    m_context.logCheck(QStringLiteral("Please wait..."));
    if (!m_report.close(&error)) return failCheck(error);
    problemsToCorrect = result;
    return true;
}

// --- the merge --------------------------------------------------------------------------

void Merge::offsetKeys(const QString& table, const QString& column, qint64 offset) {
    auto t = std::find_if(m_offsets.begin(), m_offsets.end(), [&](const TableOffsets& o) {
        return o.table.compare(table, Qt::CaseInsensitive) == 0;
    });
    if (t == m_offsets.end()) t = m_offsets.insert(m_offsets.end(), TableOffsets{table, {}});
    auto c = std::find_if(t->columns.begin(), t->columns.end(), [&](const ColumnOffsets& o) {
        return o.column.compare(column, Qt::CaseInsensitive) == 0;
    });
    if (c == t->columns.end()) c = t->columns.insert(t->columns.end(), ColumnOffsets{column, {}});
    c->offsets << offset;
}

bool Merge::runKeyOffsets(Sql& a, const QString& onlyTable) {
    a.connection()->SetCommandTimeout(300);
    for (auto it = m_offsets.begin(); it != m_offsets.end();) {
        const TableOffsets& t = *it;
        if (!onlyTable.isEmpty() && t.table.compare(onlyTable, Qt::CaseInsensitive) != 0) {
            ++it;
            continue;
        }
        m_context.currentStep = QStringLiteral("Modifying primary key in table: ") + t.table;
        QStringList sets, moved;
        for (const ColumnOffsets& c : t.columns) {
            // 0 and -1 name no row and stay; each move sees the value the one before left.
            QString value = q(c.column);
            for (qint64 offset : c.offsets)
                value = QStringLiteral("CASE WHEN %1 IN (0, -1) THEN %1 ELSE %1 + %2 END")
                            .arg(value, QString::number(offset));
            sets << q(c.column) + QStringLiteral(" = ") + value;
            moved << q(c.column) + QStringLiteral(" NOT IN (0, -1)");
        }
        if (!a.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                        .arg(q(t.table), sets.join(QLatin1String(", ")), moved.join(QLatin1String(" OR ")))))
            return false;
        it = m_offsets.erase(it);
    }
    return true;
}

std::optional<qint64> Merge::orphans(Sql& s, const QString& parent, const QString& key, const Child& child) {
    const auto n = s.scalar(
        QStringLiteral("SELECT count(*) FROM %1 c WHERE c.%2 IS NOT NULL AND c.%2 NOT IN (0, -1) AND "
                       "NOT EXISTS (SELECT 1 FROM %3 p WHERE p.%4 = c.%2)")
            .arg(q(child.tableName), q(child.foreignKey), q(parent), q(key)));
    if (!n) return std::nullopt;
    return n->toLongLong();
}

std::optional<qint64> Merge::nextKeyValue(Sql& b, const QString& table, const QString& column) {
    if (!isKey(column)) return 1;
    const auto v = b.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(q(column), q(table)));
    if (!v) return std::nullopt;
    return v->isNull() ? 1 : v->toLongLong() + 1;
}

std::optional<qint64> Merge::copyTableRows(bool onlyNonStandard, const QString& table) {
    Sql a(m_a), b(m_b);
    const QStringList bColumns = b.columns(table);
    const auto identity = b.rows(
        QStringLiteral(
            "SELECT attname::text FROM pg_attribute WHERE attrelid = ?::regclass AND attidentity <> ''"),
        {q(table)});
    if (!identity) {
        failMerge(b.error());
        return std::nullopt;
    }
    QStringList columns;
    for (const QString& c : a.columns(table)) {
        // B gives its own identity values; the code of such a row is another column.
        bool skip = false;
        for (const QVariantList& id : *identity)
            skip = skip || id.value(0).toString() == c;
        if (!skip) columns << q(c);
    }
    if (columns.isEmpty()) {
        failMerge(QStringLiteral("The table %1 does not exist in Database 1.").arg(table));
        return std::nullopt;
    }
    if (bColumns.isEmpty()) {
        failMerge(QStringLiteral("The table %1 does not exist in Database 2.").arg(table));
        return std::nullopt;
    }
    if (injected(m_context.currentStep)) {
        failMerge(QStringLiteral("injected failure"));
        return std::nullopt;
    }
    qint64 rows = 0;
    const QString select = QStringLiteral("SELECT %1 FROM %2%3")
                               .arg(columns.join(QLatin1Char(',')), q(table),
                                    onlyNonStandard ? QStringLiteral(" WHERE standard = 0") : QString());
    m_a->Errors().Clear();
    m_b->Errors().Clear();
    if (!ado::CopyBetween(*m_a, select, *m_b, q(table), columns, &rows)) {
        const auto& e = m_b->Errors().isEmpty() ? m_a->Errors() : m_b->Errors();
        failMerge(failureWords(e, m_context.serverName));
        return std::nullopt;
    }
    return rows;
}

bool Merge::reinsertAutoIncrement(const PTable& table) {
    Sql a(m_a), b(m_b);
    m_context.currentStep = QStringLiteral("Modifying Auto Increment Table: ") + table.tableName();
    m_context.logMerge(QStringLiteral("Parent table: ") + table.tableName() +
                           QStringLiteral(", updating keys(auto increment)"),
                       true);
    if (injected(m_context.currentStep)) return failMerge(QStringLiteral("injected failure"));
    QStringList names;
    const auto rows = a.rows(QStringLiteral("SELECT * FROM %1").arg(q(table.tableName())), {}, &names);
    if (!rows) return failMerge(a.error());
    const int key = static_cast<int>(names.indexOf(table.primaryKey().toLower()));
    if (key < 0)
        return failMerge(
            QStringLiteral("The table %1 has no column %2.").arg(table.tableName(), table.primaryKey()));
    QStringList columns, marks;
    for (int i = 0; i < names.size(); ++i)
        if (i != key) {
            columns << q(names.at(i));
            marks << QStringLiteral("?");
        }
    QList<QPair<qint64, qint64>> moved;
    for (const QVariantList& row : *rows) {
        QVariantList values;
        for (int i = 0; i < row.size(); ++i)
            if (i != key) values << row.at(i);
        const auto made = b.scalar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                       .arg(q(table.tableName()), columns.join(QLatin1Char(',')),
                                            marks.join(QLatin1Char(',')), q(table.primaryKey())),
                                   values);
        if (!made) return failMerge(b.error());
        moved << qMakePair(row.at(key).toLongLong(), made->toLongLong());
    }
    // Old and new keys first, then each child row once: a new key may equal an old one.
    for (const Child& child : table.children) {
        m_context.currentStep =
            QStringLiteral("Modifying foreign key in child table (AutoInc): ") + child.tableName;
        if (moved.isEmpty()) continue;
        if (moved.size() > 30000)
            return failMerge(
                QStringLiteral("The table %1 has too many rows to renumber.").arg(table.tableName()));
        QStringList pairs;
        QVariantList values;
        for (const auto& [from, to] : moved) {
            pairs << QStringLiteral("(?::bigint,?::bigint)");
            values << from << to;
        }
        if (!a.exec(QStringLiteral("UPDATE %1 AS c SET %2 = m.n FROM (VALUES %3) AS m(o, n) WHERE c.%2 = m.o")
                        .arg(q(child.tableName), q(child.foreignKey), pairs.join(QLatin1Char(','))),
                    values))
            return failMerge(a.error());
    }
    return true;
}

bool Merge::dropUniqueConstraints() {
    // The key shift moves keys row by row as the server sees it; B's own keys check the result.
    QString error;
    auto owner = m_server.openOwner(workA, &error);
    if (!owner) return failMerge(error);
    Sql o(owner);
    const auto constraints =
        o.rows(QStringLiteral("SELECT conrelid::regclass::text, conname::text FROM pg_constraint "
                              "WHERE connamespace = current_schema()::regnamespace "
                              "AND contype IN ('p', 'u')"));
    if (!constraints) return failMerge(o.error());
    for (const QVariantList& c : *constraints)
        if (!o.exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2")
                        .arg(c.value(0).toString(), q(c.value(1).toString()))))
            return failMerge(o.error());
    owner->Close();
    return true;
}

bool Merge::checkKeyLimits(Sql& a, Sql& b) {
    for (const PTable& t : model.tables) {
        const QString key = t.primaryKey().section(QLatin1Char('+'), 0, 0);
        if (t.autoIncrement() || !isKey(key)) continue;
        m_context.currentStep = QStringLiteral("Modifying primary key in table: ") + t.tableName();
        const auto d = nextKeyValue(b, t.tableName(), key);
        if (!d) return failMerge(b.error());
        if (*d <= 1) continue;
        const auto maxA = a.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(q(key), q(t.tableName())));
        if (!maxA) return failMerge(a.error());
        const auto limit = b.scalar(QStringLiteral("SELECT nextnumber_limit(?)"), {t.tableName().toLower()});
        if (!limit) return failMerge(b.error());
        if (!maxA->isNull() && *d + maxA->toLongLong() > limit->toLongLong())
            return failMerge(
                QStringLiteral("The keys of table %1 would pass %2, the largest key the programs can "
                               "hold for it (largest key in Database 2: %3, in Database 1: %4).")
                    .arg(t.tableName())
                    .arg(limit->toLongLong())
                    .arg(*d - 1)
                    .arg(maxA->toLongLong()));
    }
    return true;
}

bool Merge::freshWorkCopies() {
    if (!m_merged) {
        m_merged = true;
        return true;
    }
    closeConnections();
    m_context.currentStep = QStringLiteral("Making fresh working copies of both databases");
    m_context.logMerge(m_context.currentStep);
    server::Failure f;
    if (!m_server.makeWorkCopy(sourceAPath, workA, &f) || !m_server.makeWorkCopy(sourceBPath, workB, &f))
        return failMerge(failureWords(f, m_context.serverName));
    // The check writes its lines on its own page: what stopped it is told here too.
    m_context.lastErrorText.clear();
    model = Model();
    if (!initialize())
        return failMerge(m_context.lastErrorText.isEmpty()
                             ? QStringLiteral("The check of the new working copies stopped.")
                             : m_context.lastErrorText);
    return true;
}

bool Merge::copyTables() {
    if (!m_a || !m_b) return failMerge(QStringLiteral("The work databases are not open."));
    Sql a(m_a), b(m_b);
    m_context.logMerge(QStringLiteral("Merge initiated, copying Source Database into Destination ..."));
    m_context.logMerge(QStringLiteral("Creating unique primary keys for source database"));
    // Every row moves into B in one transaction: a failure leaves B as the check left it.
    m_context.currentStep = QStringLiteral("Starting the merge");
    if (!b.begin()) return failMerge(b.error());
    auto rollback = [&] {
        for (const ado::ConnectionPtr& c : {m_a, m_b})
            if (c && c->TransactionLevel() > 0) c->RollbackTrans();
        return false;
    };
    auto stopWith = [&](const QString& error) {
        failMerge(error);
        return rollback();
    };
    // The suite keeps no foreign keys: the rows that name no parent are counted in both copies
    // now, and the result may hold no more of them than A and B held between them.
    m_offsets.clear();
    m_context.currentStep = QStringLiteral("Counting references without a parent");
    QList<qint64> loose;
    for (const PTable& t : model.tables) {
        const QString key =
            t.primaryKey().section(QLatin1Char('+'), 0, 0).section(QLatin1Char('='), -1).trimmed();
        if (!isKey(key)) continue;
        for (const Child& child : t.children) {
            const auto inA = orphans(a, t.tableName(), key, child);
            const auto inB = orphans(b, t.tableName(), key, child);
            if (!inA) return stopWith(a.error());
            if (!inB) return stopWith(b.error());
            loose << *inA + *inB;
        }
    }
    m_context.currentStep = QStringLiteral("Dropping key constraints of the source copy");
    if (injected(m_context.currentStep)) return stopWith(QStringLiteral("injected failure"));
    if (!dropUniqueConstraints()) return rollback();
    // A's key moves serve the copy alone: held in a transaction, a merge that stops leaves A as the
    // check left it, and a link lost under them has stored nothing.
    if (!a.begin()) return stopWith(a.error());
    if (!checkKeyLimits(a, b)) return rollback();
    const qint64 n = model.tables.size();
    qint64 i = 0;
    for (PTable& t : model.tables) {
        ++i;
        m_context.setStatus(ListKind::Merge, percentOf(i, n));
        QString second;
        const qsizetype plus = t.primaryKey().indexOf(QLatin1Char('+'));
        if (plus >= 0) {
            second = t.primaryKey().mid(plus + 1).trimmed();
            t.setPrimaryKey(t.primaryKey().left(plus).trimmed());
        }
        if (t.autoIncrement()) {
            // Its rows go to B as they stand now: every move asked for so far first.
            if (!runKeyOffsets(a)) return stopWith(a.error());
            if (!reinsertAutoIncrement(t)) return rollback();
            continue;
        }
        if (t.primaryKey().isEmpty()) continue;
        m_context.currentStep = QStringLiteral("Modifying primary key in table: ") + t.tableName();
        if (injected(m_context.currentStep)) return stopWith(QStringLiteral("injected failure"));
        if (t.tableName() == QLatin1String("Quals")) {
            if (!runKeyOffsets(a, t.tableName())) return stopWith(a.error());
            m_context.currentStep = QStringLiteral("Modifying primary key in table: ") + t.tableName();
            if (!removeDuplicateQuals(a)) return stopWith(a.error());
        }
        m_context.logMerge(QStringLiteral("Parent Table: ") + t.tableName() +
                               QStringLiteral(", updating keys in Source"),
                           true);
        if (!second.isEmpty()) {
            const auto d2 = nextKeyValue(b, t.tableName(), second);
            if (!d2) return stopWith(b.error());
            if (*d2 > 1) offsetKeys(t.tableName(), second, *d2);
        }
        const auto d = nextKeyValue(b, t.tableName(), t.primaryKey());
        if (!d) return stopWith(b.error());
        if (*d <= 1) continue;
        offsetKeys(t.tableName(), t.primaryKey(), *d);
        qint64 j = 0;
        for (const Child& child : t.children) {
            ++j;
            m_context.setStatus(ListKind::Merge, percentOf(i, n), percentOf(j, t.children.size()));
            m_context.logMerge(QStringLiteral("- Child table: ") + child.tableName +
                                   QStringLiteral(" foreign keys updated"),
                               true);
            offsetKeys(child.tableName, child.foreignKey, *d);
        }
    }
    if (!runKeyOffsets(a)) return stopWith(a.error());
    m_context.logMerge(QStringLiteral("Key updating completed"));
    m_context.logMerge(QStringLiteral("Core table copying started"));
    i = 0;
    for (const PTable& t : model.tables) {
        m_context.setStatus(ListKind::Merge, percentOf(++i, n));
        if (t.autoIncrement()) continue;
        m_context.currentStep = QStringLiteral("Copying table: ") + t.tableName();
        const auto count = copyTableRows(false, t.tableName());
        if (!count) return rollback();
        m_context.logMerge(QStringLiteral("Table: ") + t.tableName() +
                               QStringLiteral(" records copied from DB A: ") + QString::number(*count),
                           true);
    }
    m_context.logMerge(QStringLiteral("Core table copying completed."));
    m_context.logMerge(QStringLiteral("Copying non-standard lookup table records."));
    i = 0;
    QString previous;
    const qint64 m = model.lookUps.size();
    for (const LookUp& lu : model.lookUps) {
        m_context.setStatus(ListKind::Merge, percentOf(++i, m));
        if (lu.tableName == previous) {
            m_context.logMerge(QStringLiteral("Skipped 2nd pass LU table: ") + lu.tableName, true);
            continue;
        }
        previous = lu.tableName;
        m_context.currentStep = QStringLiteral("Copying look up table: ") + lu.tableName;
        const auto count = copyTableRows(true, lu.tableName);
        if (!count) return rollback();
        m_context.logMerge(QStringLiteral("Table: ") + lu.tableName + QStringLiteral(" records copied: ") +
                               QString::number(*count),
                           true);
    }
    m_context.logMerge(QStringLiteral("Lookup table copying completed."));
    if (leadingNumber(sourceVersion) < 4.13) {
        if (injected(QStringLiteral("Post Merge Conversion of Final Database"))) {
            m_context.currentStep = QStringLiteral("Post Merge Conversion of Final Database");
            failMerge(QStringLiteral("injected failure"));
            return rollback();
        }
        if (!postConvertFinalDatabase(m_context, b)) return rollback();
    }
    qsizetype n2 = 0;
    for (const PTable& t : model.tables) {
        const QString key = t.primaryKey().section(QLatin1Char('='), -1).trimmed();
        if (!isKey(key)) continue;
        for (const Child& child : t.children) {
            m_context.currentStep = QStringLiteral("Checking references of table ") + child.tableName;
            const auto now = orphans(b, t.tableName(), key, child);
            if (!now) return stopWith(b.error());
            if (*now > loose.value(n2++))
                return stopWith(QStringLiteral("%1 rows of %2.%3 name no row of %4.")
                                    .arg(*now - loose.value(n2 - 1))
                                    .arg(child.tableName, child.foreignKey, t.tableName()));
        }
    }
    m_context.currentStep = QStringLiteral(" Syncing NextNumber Table ");
    m_context.logMerge(QStringLiteral("Syncing the NextNumber table"), true);
    if (injected(m_context.currentStep)) return stopWith(QStringLiteral("injected failure"));
    if (!b.exec(QStringLiteral("SELECT usp_syncnextnumber()"))) return stopWith(b.error());
    m_context.currentStep = QStringLiteral("Finalizing Database ");
    if (!b.commit()) return stopWith(b.error());
    m_a->RollbackTrans();
    closeConnections();
    m_context.logMerge(QStringLiteral("Copying ") + QStringLiteral("W_O_R_K_B.tmp") + QStringLiteral(" to ") +
                       targetDBPath);
    server::Failure f;
    if (injected(QStringLiteral("switch")) ||
        !m_server.copyAndAttach(workB, targetDBPath, newDatabaseName, agreedTarget, &f)) {
        m_context.lastErrorText =
            f.number ? failureWords(f, m_context.serverName) : QStringLiteral("injected failure");
        m_context.logMerge(QStringLiteral("Error, merge stopped, ") + m_context.currentStep);
        m_context.logMerge(QStringLiteral("Error, copying database: ") + m_context.lastErrorText);
        return false;
    }
    wroteTarget = true;
    m_context.logMerge(QStringLiteral("Almost Done ..."));
    m_context.logMerge(QStringLiteral("Press Next to merge incidents or finish."));
    return true;
}

// --- qualifications and incidents --------------------------------------------------------

bool Merge::removeDuplicateQuals(Sql& a) {
    // One row of each distinct person, kind, resource and trainee among the kind and resource
    // pairs that occur more than once; rows without a person count as one person.
    return a.exec(QStringLiteral(
        "DELETE FROM quals q USING (SELECT ctid, row_number() OVER (PARTITION BY personid, kindcode, "
        "resourceid, "
        "trainee ORDER BY ctid) AS n FROM quals WHERE (kindcode, resourceid) IN (SELECT kindcode, resourceid "
        "FROM quals "
        "GROUP BY kindcode, resourceid HAVING count(*) > 1)) d WHERE q.ctid = d.ctid AND d.n > 1"));
}

std::optional<QList<IncidentItem>> Merge::incSplitInit() {
    QString error;
    const auto conn = m_server.openData(newDatabaseName, &error);
    if (!conn) return std::nullopt;
    Sql s(conn);
    const auto rows = s.rows(
        QStringLiteral("SELECT incidentid, incidentnumber, incidentname FROM incidents ORDER BY incidentid"));
    conn->Close();
    if (!rows) return std::nullopt;
    QList<IncidentItem> items;
    for (const QVariantList& r : *rows)
        items << IncidentItem{r.value(0).toLongLong(),
                              text(r.value(1)) + QStringLiteral(", ") + text(r.value(2))};
    return items;
}

bool Merge::finishCopyTables(bool mergeIncidents, qint64 intoIncidentId) {
    if (!mergeIncidents) {
        m_context.logMerge(QStringLiteral("Merge Completed"));
        return true;
    }
    QString error;
    m_context.currentStep = QStringLiteral("Opening the new database");
    auto conn = m_server.openData(newDatabaseName, &error);
    auto stop = [&](const QString& why) {
        m_context.lastErrorText = why;
        m_context.logMerge(QStringLiteral("Error, merging incidents stopped, ") + m_context.currentStep);
        m_context.logMerge(QStringLiteral("Error is ") + why);
        forms::msgBox(QStringLiteral("Error, merging incidents stopped, ") + m_context.currentStep +
                          QStringLiteral("\r\nError is ") + why,
                      forms::Buttons::OK, forms::Icon::Critical, QStringLiteral("Corvane Merge/Split"));
        return false;
    };
    if (!conn) return stop(error);
    const PTable* incidents = nullptr;
    for (const PTable& t : model.tables)
        if (t.tableName().toUpper() == QLatin1String("INCIDENTS")) {
            incidents = &t;
            break;
        }
    if (!incidents) return true;
    Sql s(conn);
    if (!s.begin()) return stop(s.error());
    auto step = [&](const QString& name, const QString& sql, const QVariantList& params) {
        m_context.currentStep = name;
        if (injected(name)) {
            conn->RollbackTrans();
            return stop(QStringLiteral("injected failure"));
        }
        if (s.exec(sql, params)) return true;
        const QString why = s.error();
        conn->RollbackTrans();
        return stop(why);
    };
    const QVariantList id{intoIncidentId};
    if (!step(QStringLiteral("Clearing the other incidents' default accounting codes"),
              QStringLiteral("UPDATE accountingcodes SET incidentdefault = 0 WHERE incidentid <> ?"), id))
        return false;
    if (!step(QStringLiteral("Setting the earliest start date"),
              QStringLiteral("UPDATE incidents SET startdate = (SELECT MIN(startdate) FROM incidents)"), {}))
        return false;
    // Codes of one text in two folded incidents break the rule that a code is unique within its
    // incident: the move of the codes fails and the whole fold is rolled back.
    for (const Child& child : incidents->children) {
        // The kept incident's own parent link is its own.
        if (child.tableName.compare(incidents->tableName(), Qt::CaseInsensitive) == 0) continue;
        if (!step(QStringLiteral("Moving rows of table ") + child.tableName,
                  QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 <> ?")
                      .arg(q(child.tableName), q(child.foreignKey)),
                  {intoIncidentId, intoIncidentId}))
            return false;
    }
    if (!step(QStringLiteral("Deleting the other incidents"),
              QStringLiteral("DELETE FROM incidents WHERE %1 <> ?").arg(q(incidents->primaryKey())), id))
        return false;
    m_context.currentStep = QStringLiteral("Committing the merged incidents");
    if (!s.commit()) return stop(s.error());
    conn->Close();
    m_context.logMerge(QStringLiteral("Merge Completed"));
    return true;
}

} // namespace lurra
