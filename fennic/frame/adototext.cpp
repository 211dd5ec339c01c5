#include "fennic/frame/adototext.h"

#include "platform/ado/recordset.h"
#include "platform/forms/format.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace fennic {

namespace {

QString settle(const QString& given, QString& kept, const QString& fallback) {
    if (!given.isEmpty())
        kept = given;
    else if (kept.isEmpty())
        kept = fallback;
    return kept;
}

} // namespace

void clsAdoToText::fail(long number, const QString& description, const QString& place) {
    m_errorNumber = number;
    m_errorDescription = description;
    m_errorPlace = place;
}

QString clsAdoToText::cleanValue(const QVariant& value, const QString& delimiter) {
    if (value.isNull() || !value.isValid()) return {};
    QString t = forms::formatValue(value, {});
    // A line break would split the row: it becomes one blank, as the delimiter does.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!delimiter.isEmpty()) t.replace(delimiter, QStringLiteral(" "));
    return t;
}

bool clsAdoToText::CreateHeader(const ado::RecordsetPtr& rs, const QString& delimiter) {
    const QString d = settle(delimiter, m_delimiter, QStringLiteral(","));
    if (!rs || rs->State() != ado::ObjectState::Open || rs->Fields().Count() == 0) return false;
    if (rs->RecordCount() != 0) rs->MoveFirst();
    QStringList names;
    for (int i = 0; i < rs->Fields().Count(); ++i)
        names << rs->Fields(i).Name();
    m_header = names.join(d);
    return true;
}

bool clsAdoToText::WriteFile(const ado::RecordsetPtr& rs, const QString& filePath, const QString& delimiter,
                             const QString& rowDelimiter, bool append, const QString& headerRecord) {
    if (!rs || rs->State() != ado::ObjectState::Open || rs->RecordCount() == 0) return false;
    if (!filePath.isEmpty()) m_filePath = filePath;
    if (m_filePath.isEmpty()) return false;
    const QString d = settle(delimiter, m_delimiter, QStringLiteral(","));
    settle(rowDelimiter, m_rowDelimiter, QStringLiteral("\r\n"));
    const QByteArray eol("\r\n");

    QByteArray text;
    const QString header = !headerRecord.isEmpty() ? headerRecord : m_header;
    if (!header.isEmpty()) text += header.toUtf8() + eol;
    rs->MoveFirst();
    const int fields = rs->Fields().Count();
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList values;
        values.reserve(fields);
        for (int i = 0; i < fields; ++i)
            values << cleanValue(rs->Fields(i).Value(), d);
        text += values.join(d).toUtf8() + eol;
    }

    // A new or replaced file appears whole or not at all, so an old file is never left half
    // written; appending adds to the file in place.
    if (append && QFileInfo::exists(m_filePath)) {
        QFile f(m_filePath);
        if (!f.open(QIODevice::Append)) {
            fail(f.error(), f.errorString(), QStringLiteral("OpenLogFile()"));
            return false;
        }
        if (f.write(text) != text.size()) {
            fail(f.error(), f.errorString(), QStringLiteral("OpenInterfaceFile()"));
            return false;
        }
        return true;
    }
    QSaveFile f(m_filePath);
    if (!f.open(QIODevice::WriteOnly)) {
        fail(f.error(), f.errorString(), QStringLiteral("OpenLogFile()"));
        return false;
    }
    if (f.write(text) != text.size() || !f.commit()) {
        fail(f.error(), f.errorString(), QStringLiteral("OpenInterfaceFile()"));
        return false;
    }
    return true;
}

} // namespace fennic
