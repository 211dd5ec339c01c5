#include "platform/ado/command.h"
#include "platform/ado/backend.h"
#include "platform/ado/connection.h"
#include "platform/ado/dialect.h"
#include "platform/ado/recordset.h"

namespace ado {

namespace {

bool sameName(const QString& a, const QString& b) {
    return dialect::foldName(a) == dialect::foldName(b);
}

bool isInput(ParameterDirection d) {
    return d == ParameterDirection::Input || d == ParameterDirection::InputOutput ||
           d == ParameterDirection::Unknown;
}

bool isOutput(ParameterDirection d) {
    return d == ParameterDirection::Output || d == ParameterDirection::InputOutput ||
           d == ParameterDirection::ReturnValue;
}

} // namespace

ParameterPtr Parameters::Item(int index) const {
    return index >= 0 && index < Count() ? m_items[static_cast<size_t>(index)] : nullptr;
}

ParameterPtr Parameters::Item(const QString& name) const {
    for (const auto& p : m_items)
        if (sameName(p->Name(), name)) return p;
    return nullptr;
}

bool Parameters::Delete(const QString& name) {
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (sameName((*it)->Name(), name)) {
            m_items.erase(it);
            return true;
        }
    }
    return false;
}

QVariant Parameters::value(const QString& name) const {
    const ParameterPtr p = Item(name);
    return p ? p->Value() : QVariant();
}

QVariant Parameters::value(int index) const {
    const ParameterPtr p = Item(index);
    return p ? p->Value() : QVariant();
}

RecordsetPtr Command::Execute(long* recordsAffected, const QVariantList& values) {
    if (recordsAffected) *recordsAffected = -1;
    if (!m_connection) return nullptr;
    m_connection->Errors().Clear();
    // Values given to Execute replace the inputs' values in order.
    int next = 0;
    for (const auto& p : m_parameters) {
        if (next >= values.size()) break;
        if (isInput(p->Direction())) p->SetValue(values[next++]);
    }
    if (m_type == ado::CommandType::StoredProc) return executeProcedure(recordsAffected);
    QVariantList params;
    for (const auto& p : m_parameters)
        if (isInput(p->Direction())) params << p->Value();
    for (qsizetype i = next; i < values.size(); ++i)
        params << values[i];
    if (m_type == ado::CommandType::Table || m_type == ado::CommandType::TableDirect)
        return m_connection->Execute(m_text, recordsAffected, m_type);
    if (params.isEmpty()) return m_connection->Execute(m_text, recordsAffected);
    return m_connection->Execute(m_text, params, recordsAffected);
}

RecordsetPtr Command::executeProcedure(long* recordsAffected) {
    Connection& c = *m_connection;
    if (!c.ensureOpen(QStringLiteral("ADODB.Command"))) return nullptr;
    const QString name = dialect::foldName(m_text);
    bool returnsRows = false;
    if (!c.backend()->procedureReturnsRows(name, &returnsRows)) return nullptr;
    // Named notation when every input carries a name, positional otherwise.
    QStringList args;
    QVariantList params;
    bool named = true;
    for (const auto& p : m_parameters)
        if (isInput(p->Direction()) && p->Name().isEmpty()) named = false;
    for (const auto& p : m_parameters) {
        if (!isInput(p->Direction())) continue;
        args << (named ? c.backend()->quote(dialect::foldName(p->Name())) + QStringLiteral(" => ?")
                       : QStringLiteral("?"));
        QVariant v;
        const detail::Kind kind = detail::kindOf(p->Type());
        if (!detail::coerce(p->Value(), kind, &v)) {
            c.addError(err::DataConversion,
                       QStringLiteral("Application uses a value of the wrong type for the current operation. "
                                      "(parameter %1)")
                           .arg(p->Name()),
                       0, QStringLiteral("22018"), QStringLiteral("ADODB.Command"));
            return nullptr;
        }
        params << v;
    }
    const QString sql = QStringLiteral("SELECT * FROM ") + c.backend()->quote(name) + QLatin1Char('(') +
                        args.join(QStringLiteral(", ")) + QLatin1Char(')');
    detail::ExecResult result;
    if (!c.backend()->callProcedure(sql, params, result)) return nullptr;
    if (recordsAffected) *recordsAffected = result.affected;
    auto rs = std::make_shared<Recordset>();
    if (!result.store) return rs;
    result.store->indexNames();
    detail::Store& store = *result.store;
    if (!returnsRows) {
        // Output parameters come back as the columns of the one row: by name, or else in order.
        const bool hasRow = !store.rows.empty();
        std::vector<bool> used(store.columns.size(), false);
        std::vector<std::pair<ParameterPtr, int>> outputs;
        for (const auto& p : m_parameters) {
            if (!isOutput(p->Direction())) continue;
            const QString column = p->Direction() == ParameterDirection::ReturnValue
                                       ? QStringLiteral("return_value")
                                       : dialect::foldName(p->Name());
            int index = column.isEmpty() ? -1 : store.byName.value(column, -1);
            if (index < 0 && p->Direction() == ParameterDirection::ReturnValue && store.columns.size() == 1 &&
                store.columns[0].name == name)
                index = 0; // a function that returns a single value
            if (index >= 0) used[static_cast<size_t>(index)] = true;
            outputs.emplace_back(p, index);
        }
        const int returnValue = store.byName.value(QStringLiteral("return_value"), -1);
        size_t next = 0;
        for (auto& [p, index] : outputs) {
            if (index >= 0 || p->Direction() == ParameterDirection::ReturnValue) continue;
            while (next < used.size() && (used[next] || static_cast<int>(next) == returnValue))
                ++next;
            if (next < used.size()) {
                index = static_cast<int>(next);
                used[next] = true;
            }
        }
        for (const auto& [p, index] : outputs) {
            if (index < 0) {
                if (p->Direction() != ParameterDirection::InputOutput) p->SetValue(QVariant());
                continue;
            }
            const QVariant v = hasRow ? store.value(0, index) : QVariant();
            QVariant converted;
            p->SetValue(detail::coerce(v, detail::kindOf(p->Type()), &converted) ? converted : v);
        }
        return rs;
    }
    rs->attachResult(result.store, m_connection, CursorType::ForwardOnly, LockType::ReadOnly);
    return rs;
}

} // namespace ado
