#pragma once
// Writes the rows of a recordset to a delimited text file: an optional header line of the
// field names, then one line per row. Values are never quoted: the delimiter and line breaks
// inside a value become one blank each. Lines end in CR LF; the text is UTF-8.

#include "platform/ado/types.h"

#include <QString>

namespace fennic {

class clsAdoToText {
public:
    bool CreateHeader(const ado::RecordsetPtr& rs, const QString& delimiter);
    bool WriteFile(const ado::RecordsetPtr& rs, const QString& filePath = {}, const QString& delimiter = {},
                   const QString& rowDelimiter = {}, bool append = false, const QString& headerRecord = {});

    long ErrorNumber() const { return m_errorNumber; }
    QString ErrorDescription() const { return m_errorDescription; }
    QString ErrorPlace() const { return m_errorPlace; }
    QString FilePath() const { return m_filePath; }
    void SetFilePath(const QString& path) { m_filePath = path; }
    QString Delimeter() const { return m_delimiter; }
    void SetDelimeter(const QString& d) { m_delimiter = d; }
    QString RowDelimeter() const { return m_rowDelimiter; }
    void SetRowDelimeter(const QString& d) { m_rowDelimiter = d; }

    // One value as the file holds it.
    static QString cleanValue(const QVariant& value, const QString& delimiter);

private:
    void fail(long number, const QString& description, const QString& place);
    QString m_filePath, m_delimiter, m_rowDelimiter, m_header;
    long m_errorNumber = 0;
    QString m_errorDescription, m_errorPlace;
};

} // namespace fennic
