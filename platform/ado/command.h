#pragma once
// A statement or stored procedure with its parameters.
//
// A stored procedure of the suite database is a function: the command calls
//   SELECT * FROM name(param => $1, ...)
// naming each input parameter after its Name without "@", lower-cased
// (positionally when the parameters carry no names), fills output parameters
// from the result columns of the same name ("return_value" for the return
// value), and answers the rows when the function returns a table.

#include "platform/ado/errors.h"
#include "platform/ado/types.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace ado {

class Parameter {
public:
    Parameter() = default;
    Parameter(QString name, DataType type, ParameterDirection direction, long size, QVariant value)
        : m_name(std::move(name))
        , m_type(type)
        , m_direction(direction)
        , m_size(size)
        , m_value(std::move(value)) {}
    static ParameterPtr create(const QString& name = {}, DataType type = DataType::Empty,
                               ParameterDirection direction = ParameterDirection::Input, long size = 0,
                               const QVariant& value = {}) {
        return std::make_shared<Parameter>(name, type, direction, size, value);
    }

    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    DataType Type() const { return m_type; }
    void SetType(DataType type) { m_type = type; }
    ParameterDirection Direction() const { return m_direction; }
    void SetDirection(ParameterDirection direction) { m_direction = direction; }
    long Size() const { return m_size; }
    void SetSize(long size) { m_size = size; }
    int Precision() const { return m_precision; }
    void SetPrecision(int precision) { m_precision = precision; }
    int NumericScale() const { return m_scale; }
    void SetNumericScale(int scale) { m_scale = scale; }
    QVariant Value() const { return m_value; }
    void SetValue(const QVariant& value) { m_value = value; }

private:
    QString m_name;
    DataType m_type = DataType::Empty;
    ParameterDirection m_direction = ParameterDirection::Input;
    long m_size = 0;
    int m_precision = 0;
    int m_scale = 0;
    QVariant m_value;
};

class Parameters {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    void Append(const ParameterPtr& parameter) { m_items.push_back(parameter); }
    bool Delete(const QString& name);
    void Clear() { m_items.clear(); }
    // No parameter (a null pointer) when there is no such index or name; names compare
    // without regard to case and to a leading "@".
    ParameterPtr Item(int index) const;
    ParameterPtr Item(const QString& name) const;
    // The value of a parameter (Null when missing), as callers read outputs.
    QVariant value(const QString& name) const;
    QVariant value(int index) const;

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<ParameterPtr> m_items;
};

class Command {
public:
    Command() = default;
    static CommandPtr create() { return std::make_shared<Command>(); }

    ConnectionPtr ActiveConnection() const { return m_connection; }
    void SetActiveConnection(const ConnectionPtr& connection) { m_connection = connection; }
    QString CommandText() const { return m_text; }
    void SetCommandText(const QString& text) { m_text = text; }
    ado::CommandType CommandType() const { return m_type; }
    void SetCommandType(ado::CommandType type) { m_type = type; }
    int CommandTimeout() const { return m_timeout; }
    void SetCommandTimeout(int seconds) { m_timeout = seconds; }
    bool Prepared() const { return m_prepared; }
    void SetPrepared(bool prepared) { m_prepared = prepared; }

    ado::Parameters& Parameters() { return m_parameters; }
    ParameterPtr CreateParameter(const QString& name = {}, DataType type = DataType::Empty,
                                 ParameterDirection direction = ParameterDirection::Input, long size = 0,
                                 const QVariant& value = {}) const {
        return Parameter::create(name, type, direction, size, value);
    }

    // Runs the command. Answers the rows as an open recordset, a closed recordset when
    // there are none, or no recordset when it failed (the connection's Errors say why).
    // Values given here take the place of the input parameters' values, in order.
    RecordsetPtr Execute(long* recordsAffected = nullptr, const QVariantList& values = {});

private:
    RecordsetPtr executeProcedure(long* recordsAffected);
    ConnectionPtr m_connection;
    QString m_text;
    ado::CommandType m_type = ado::CommandType::Unspecified;
    int m_timeout = 30;
    bool m_prepared = false;
    ado::Parameters m_parameters;
};

} // namespace ado
