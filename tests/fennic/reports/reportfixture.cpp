/*
 * Fills the test database, connects the program to it and turns query results into text that tests
 * can compare. SetUp loads the rows, holds the clock and then opens the connection and hands it to
 * the program. rowsText reads through that same program connection, so it works only between SetUp
 * and TearDown.
 */
#include "tests/fennic/reports/reportfixture.h"

#include "platform/vb/currency.h"

#include <QFile>
#include <QStringList>

namespace reportfixture {

void load(const testsupport::TestDatabase& db) {
    QFile script(testsupport::sourceDir() + QStringLiteral("/tests/fennic/reports/reportfixture.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << script.fileName().toStdString();
    db.exec(QString::fromUtf8(script.readAll()));
}

QString valueText(const QVariant& value) {
    // Null comes first, since a null value of a known type would otherwise be written as a zero or
    // an empty text.
    if (value.isNull() || !value.isValid()) return QStringLiteral("NULL");
    if (value.userType() == qMetaTypeId<vb::Currency>()) return value.value<vb::Currency>().toString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Four fixed decimals, so 2.5 is written as 2.5000.
        return QString::number(value.toDouble(), 'f', 4);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

QString rowsText(const QString& sql, const QVariantList& values) {
    ado::RecordsetPtr rs = fennic::OpenRecordset(sql, values);
    // A failed statement becomes text instead of a test failure, so the caller's comparison shows
    // the database's message.
    if (!rs)
        return QStringLiteral("FAILED: ") + fennic::DbConnection()->Errors().Description() +
               QLatin1Char('\n');
    QStringList header;
    for (int c = 0; c < rs->Fields().Count(); ++c)
        header.append(rs->Fields(c).Name());
    QStringList rows;
    while (!rs->Eof()) {
        QStringList row;
        for (int c = 0; c < rs->Fields().Count(); ++c)
            row.append(valueText(rs->Value(c)));
        rows.append(row.join(QStringLiteral(" | ")));
        rs->MoveNext();
    }
    fennic::CloseRecordset(rs);
    // Sorting makes the text independent of the order the database returns, so a statement's own
    // row order is not tested. The order is that of text: "10" comes before "9".
    rows.sort();
    QString out = header.join(QStringLiteral(" | ")) + QLatin1Char('\n');
    for (const QString& row : rows)
        out += row + QLatin1Char('\n');
    out += QStringLiteral("(%1 rows)\n").arg(rows.size());
    return out;
}

void ReportDb::SetUp() {
    loadRows();
    clock = std::make_unique<vb::HeldClock>(QDateTime(today(), QTime(10, 0)));
    connection = ado::Connection::create();
    // On failure SetUp ends here, before the program is given a connection that is not open.
    ASSERT_TRUE(connection->Open(db.adoConnectionString()))
        << connection->Errors().Description().toStdString();
    fennic::UseConnection(connection, QStringLiteral("(local)"), db.name());
}

void ReportDb::TearDown() {
    // The program lets go of the connection before it is closed.
    fennic::UseConnection(nullptr, {}, {});
    if (connection->State() == ado::ObjectState::Open) connection->Close();
    clock.reset();
}

} // namespace reportfixture
