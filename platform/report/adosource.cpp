/*
 * Adapts the data-access layer to the two interfaces reports read from: a recordset becomes a
 * source of rows, and a connection becomes a runner of statements. A statement that is run opens a
 * fresh recordset and hands it back through the same row adapter, so both ways end in the same
 * reading code. Failures while reading a row or opening a statement are thrown as DataSourceFailed
 * errors.
 */
#include "platform/report/adosource.h"

#include "platform/ado/connection.h"
#include "platform/report/error.h"

namespace report {

namespace {

class RecordsetRows : public RowSource {
public:
    explicit RecordsetRows(ado::RecordsetPtr rs)
        : m_rs(std::move(rs)) {
        // Names are copied once here, so looking up columns does not touch the recordset again.
        const int n = m_rs->Fields().Count();
        for (int i = 0; i < n; ++i)
            m_names << m_rs->Fields().Item(i).Name();
    }
    int columnCount() const override { return static_cast<int>(m_names.size()); }
    QString columnName(int column) const override { return m_names.at(column); }
    int rowCount() const override {
        // A recordset that is not open counts as having no rows.
        return m_rs->State() == ado::ObjectState::Open ? static_cast<int>(m_rs->RecordCount()) : 0;
    }
    // Rows count from 0 here and positions from 1, so row 0 is read at position 1.
    Value value(int row, int column) const override {
        // The current row is the recordset's own; go to the row asked for when it is elsewhere.
        if (m_rs->AbsolutePosition() != row + 1 && !m_rs->SetAbsolutePosition(row + 1))
            throw Error(ErrorCode::DataSourceFailed,
                        QStringLiteral("Row %1 of the report's rows cannot be read: %2")
                            .arg(row + 1)
                            .arg(m_rs->Errors().Description()));
        return Value::fromVariant(m_rs->Value(column));
    }

private:
    ado::RecordsetPtr m_rs;
    QStringList m_names;
};

class ConnectionStatements : public StatementRunner {
public:
    explicit ConnectionStatements(ado::ConnectionPtr c)
        : m_conn(std::move(c)) {}
    std::shared_ptr<RowSource> run(const QString& statement, const std::vector<Value>& values) override {
        QVariantList params;
        for (const Value& v : values)
            params << v.toVariant();
        auto rs = ado::Recordset::create();
        // rowCount and value need a set that can be counted and moved about in, which a
        // client-side static cursor gives.
        rs->SetCursorLocation(ado::CursorLocation::Client);
        if (!m_conn || !rs->Open(statement, m_conn, params, ado::CursorType::Static, ado::LockType::ReadOnly))
            throw Error(ErrorCode::DataSourceFailed,
                        QStringLiteral("The statement of a subreport failed: %1")
                            .arg(m_conn ? m_conn->Errors().Description() : QStringLiteral("no connection")));
        return recordsetRows(rs);
    }

private:
    ado::ConnectionPtr m_conn;
};

} // namespace

std::shared_ptr<RowSource> recordsetRows(ado::RecordsetPtr recordset) {
    if (!recordset) return nullptr;
    return std::make_shared<RecordsetRows>(std::move(recordset));
}

std::shared_ptr<StatementRunner> connectionStatements(ado::ConnectionPtr connection) {
    return std::make_shared<ConnectionStatements>(std::move(connection));
}

} // namespace report
