#pragma once
// The library's settings-file object. A new object has a read buffer of 255 characters
// and no file name. A file name passed to a call (when not empty) becomes the object's
// file name for that and every later call. No member fails outward: each keeps the last
// error's number and text and answers an empty text, 0 or False.

#include <QString>
#include <QStringList>

namespace corvane {

class clsApi {
public:
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName) { m_fileName = fileName.trimmed(); }

    // The key's value, at most 254 characters; "" when the file, section or key is missing.
    QString GetString(const QString& section, const QString& key, const QString& fileName = {});
    // The number the key's value begins with; 0 when there is none.
    qint32 GetInteger(const QString& section, const QString& key, const QString& fileName = {});
    // Writes the key (value trimmed), creating section and file when needed.
    bool WriteString(const QString& section, const QString& key, const QString& value,
                     const QString& fileName = {});
    bool WriteInteger(const QString& section, const QString& key, qint16 value, const QString& fileName = {});
    // Removes the section with all its keys.
    bool DeleteSection(const QString& section, const QString& fileName = {});

    // Reads the section's entries ("key=value") into a buffer of BufferSize characters;
    // answers the raw text (entries ended by "\0"), "" when the section is missing or empty.
    QString GetSectionKeys(const QString& section, const QString& fileName = {});
    // The number of entries the last GetSectionKeys listed, and one of them (from 1).
    qint16 SectionKeyCount() const { return static_cast<qint16>(m_entries.size()); }
    QString SectionKey(qint16 index) const;
    // Replaces the whole section by the entries of value ("\0" or line breaks between them);
    // an empty value leaves the section present and empty.
    bool WriteSection(const QString& section, const QString& value, const QString& fileName = {});

    int BufferSize() const { return m_bufferSize; }
    void SetBufferSize(int size) { m_bufferSize = size; }
    long LastErr() const { return m_lastErr; }
    QString LastErrText() const { return m_lastErrText; }

private:
    QString useFile(const QString& fileName);
    bool fail(long number, const QString& text);
    void succeed();
    void takeProfileError();

    QString m_fileName;
    int m_bufferSize = 255;
    QStringList m_entries;
    long m_lastErr = 0;
    QString m_lastErrText;
};

} // namespace corvane
