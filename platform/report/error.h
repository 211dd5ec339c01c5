#pragma once
// A failure of the report writer, raised the way the run time it stands in for
// raises them: a number, a description and the source.

#include <QString>
#include <stdexcept>

namespace report {

enum class ErrorCode {
    FileNotFound = 501,
    InvalidTemplate = 502,
    FormulaInvalid = 503,
    SectionNotFound = 504,
    ParameterNotFound = 505,
    SubreportNotFound = 506,
    TableNotFound = 507,
    FieldNotFound = 508,
    NoData = 509,
    PrintFailed = 510,
    ExportFailed = 511,
    InvalidArgument = 512,
    DataSourceFailed = 513,
};

class Error : public std::runtime_error {
public:
    Error(ErrorCode code, const QString& description)
        : std::runtime_error(description.toStdString())
        , m_code(code)
        , m_description(description) {}
    int number() const { return static_cast<int>(m_code); }
    ErrorCode code() const { return m_code; }
    const QString& description() const { return m_description; }
    static QString source() { return QStringLiteral("Corvane Report Writer"); }

private:
    ErrorCode m_code;
    QString m_description;
};

} // namespace report
