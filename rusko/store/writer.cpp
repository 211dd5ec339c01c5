#include "rusko/store/writer.h"

#include "corvane/nextnumber.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"
#include "rusko/shell/columns.h"
#include "rusko/shell/routines.h"

#include <QMap>

namespace rusko {

QString VanishedReason() {
    return QStringLiteral("It no longer exists in the database.");
}

Writer::Writer(ado::ConnectionPtr db)
    : m_db(std::move(db)) {
    if (!m_db) throw StoreError(QStringLiteral("There is no connection to the database."));
}

void Writer::fail() {
    const QString text = m_db->Errors().Description();
    throw StoreError(text.isEmpty() ? QStringLiteral("The database refused the change.") : text);
}

long Writer::exec(const QString& sql, const QVariantList& params) {
    long affected = 0;
    const ado::RecordsetPtr rs = m_db->Execute(sql, params, &affected);
    if (!rs) fail();
    if (rs->State() != ado::ObjectState::Closed) rs->Close();
    return affected;
}

QList<qint32> Writer::ints(const QString& sql, const QVariantList& params) {
    const ado::RecordsetPtr rs = m_db->Execute(sql, params);
    if (!rs) fail();
    QList<qint32> values;
    while (!rs->Eof()) {
        values << vb::CLng(rs->Value(0));
        rs->MoveNext();
    }
    rs->Close();
    return values;
}

std::optional<QVariantList> Writer::firstRow(const QString& sql, const QVariantList& params) {
    const ado::RecordsetPtr rs = m_db->Execute(sql, params);
    if (!rs) fail();
    std::optional<QVariantList> row;
    if (!rs->Eof()) {
        row.emplace();
        for (int i = 0; i < rs->Fields().Count(); ++i)
            row->append(rs->Value(i));
    }
    rs->Close();
    return row;
}

qint32 Writer::nextKey(const QString& table) {
    try {
        return corvane::GetNextNumber(m_db, table);
    } catch (const vb::Error& e) {
        const QString text = m_db->Errors().Description();
        throw StoreError(text.isEmpty() ? QString::fromStdString(e.what()) : text);
    }
}

qint32 Writer::nextFormID(const QString& table, qint32 limit) {
    const qint32 id = nextKey(table);
    if (id < 1 || id > limit)
        throw StoreError(QStringLiteral("No more keys for table ") + table + QStringLiteral(" (") +
                         QString::number(id) + QStringLiteral(")."));
    return id;
}

void Writer::lockForm(const QString& table, qint32 formID) {
    if (ints(QStringLiteral("SELECT [FormID] FROM [") + table +
                 QStringLiteral("] WHERE [FormID] = ? FOR UPDATE"),
             {formID})
            .isEmpty())
        throw StoreError(VanishedReason());
}

void Writer::checkSizes(const QString& table, const ColumnValues& values) {
    const std::optional<QMap<QString, long>> sizes = ColumnTextSizes(m_db, table);
    if (!sizes) fail();
    for (const ColumnValue& v : values) {
        if (v.second.typeId() != QMetaType::QString) continue;
        const long size = sizes->value(v.first.toLower(), 0);
        const QString text = v.second.toString();
        if (size > 0 && text.size() > size)
            throw StoreError(QStringLiteral("The text of ") + v.first + QStringLiteral(" is longer than ") +
                             QString::number(size) + QStringLiteral(" characters."));
    }
}

void Writer::insertRow(const QString& table, const ColumnValues& values) {
    checkSizes(table, values);
    QStringList names, marks;
    QVariantList params;
    for (const ColumnValue& v : values) {
        names << QLatin1Char('[') + v.first + QLatin1Char(']');
        marks << QStringLiteral("?");
        params << v.second;
    }
    exec(QStringLiteral("INSERT INTO [") + table + QStringLiteral("] (") + names.join(QStringLiteral(", ")) +
             QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
         params);
}

void Writer::updateRow(const QString& table, const QString& keyColumn, qint32 key,
                       const ColumnValues& values) {
    checkSizes(table, values);
    QStringList sets;
    QVariantList params;
    for (const ColumnValue& v : values) {
        sets << QLatin1Char('[') + v.first + QStringLiteral("] = ?");
        params << v.second;
    }
    params << key;
    if (exec(QStringLiteral("UPDATE [") + table + QStringLiteral("] SET ") + sets.join(QStringLiteral(", ")) +
                 QStringLiteral(" WHERE [") + keyColumn + QStringLiteral("] = ?"),
             params) == 0)
        throw StoreError(VanishedReason());
}

QStringList Writer::columnsAt(const QString& table, int first, int last) {
    QString reason;
    const std::optional<QStringList> names = ColumnsAt(m_db, table, first, last, &reason);
    if (!names) throw StoreError(reason);
    return *names;
}

QVariant TextValue(const QString& text) {
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

QVariant DateValue(const QString& text) {
    const std::optional<QDateTime> date = vb::parseDate(text);
    if (!date) throw StoreError(QStringLiteral("\"") + text + QStringLiteral("\" is not a date."));
    return *date;
}

QVariant TimeValue(const QString& hhmm) {
    const std::optional<QDateTime> time = ParseTimeOfDay(hhmm);
    if (!time) throw StoreError(QStringLiteral("\"") + hhmm + QStringLiteral("\" is not a time of day."));
    return *time;
}

qint32 LinkValue(const QString& label) {
    bool ok = false;
    const qint32 id = label.trimmed().toInt(&ok);
    return ok ? id : -1;
}

void FitRows(Writer& writer, const DetailSet& set, qint32 formID, const QList<DetailLine>& lines) {
    const QString select = QStringLiteral("SELECT [") + set.keyColumn + QStringLiteral("] FROM [") +
                           set.table + QStringLiteral("] WHERE [FormID] = ?") + set.rowFilter +
                           QStringLiteral(" ORDER BY 1");
    QList<qint32> keys = writer.ints(select, {formID});
    const qsizetype wanted = lines.size();
    for (qsizetype n = keys.size(); n < wanted; ++n) {
        ColumnValues row{{set.keyColumn, writer.nextKey(set.table)}, {QStringLiteral("FormID"), formID}};
        if (set.placeholder) row << ColumnValue{QStringLiteral("Row"), *set.placeholder};
        writer.insertRow(set.table, row);
    }
    for (qsizetype n = 0; n < keys.size() - wanted; ++n)
        writer.exec(QStringLiteral("DELETE FROM [") + set.table + QStringLiteral("] WHERE [") +
                        set.keyColumn + QStringLiteral("] = ?"),
                    {keys.at(n)});
    keys = writer.ints(select, {formID});
    if (keys.size() != wanted)
        throw StoreError(QStringLiteral("The rows of ") + set.table +
                         QStringLiteral(" changed during the save."));
    for (qsizetype i = 0; i < wanted; ++i) {
        ColumnValues values = lines.at(i).values;
        values << ColumnValue{QStringLiteral("Row"), lines.at(i).row}
               << ColumnValue{QStringLiteral("FormID"), formID};
        writer.updateRow(set.table, set.keyColumn, keys.at(i), values);
    }
}

} // namespace rusko
