/*
 * Reads and writes settings files through the profile functions and turns each outcome into a kept
 * error number and text. The public calls that reach a file first settle the file name through
 * useFile, then call the profile layer, then record success or failure. The file name, the last
 * error and the entries of the last section read stay in the object between calls.
 */
#include "corvane/clsapi.h"

#include "platform/profile/profile.h"

namespace corvane {

namespace {
constexpr quint32 kReadBuffer = 255; // a value comes back with at most 254 characters
constexpr long kNoFile = 52;         // "Bad file name or number"
} // namespace

// A blank name leaves the remembered one in force, so the result is empty only when no name has
// been given yet.
QString clsApi::useFile(const QString& fileName) {
    const QString given = fileName.trimmed();
    if (!given.isEmpty()) m_fileName = given;
    return m_fileName;
}

// Answers false so that a writing method can record the error and return in one statement.
bool clsApi::fail(long number, const QString& text) {
    m_lastErr = number;
    m_lastErrText = text;
    return false;
}

void clsApi::succeed() {
    m_lastErr = 0;
    m_lastErrText.clear();
}

// A read that met a problem (a file that could not be read, a garbled line) keeps it.
void clsApi::takeProfileError() {
    // A missing file counts as success here: the read then simply yields its default value.
    const profile::Error e = profile::lastError();
    if (e.code == profile::NoError || e.code == profile::FileNotFound)
        succeed();
    else
        fail(e.code, e.message);
}

QString clsApi::GetString(const QString& section, const QString& key, const QString& fileName) {
    const QString file = useFile(fileName);
    if (file.isEmpty()) {
        fail(kNoFile, QStringLiteral("No settings file is named."));
        return {};
    }
    QString value;
    profile::GetPrivateProfileString(section.trimmed(), key.trimmed(), QString(), &value, kReadBuffer, file);
    takeProfileError();
    return value;
}

qint32 clsApi::GetInteger(const QString& section, const QString& key, const QString& fileName) {
    const QString file = useFile(fileName);
    if (file.isEmpty()) {
        fail(kNoFile, QStringLiteral("No settings file is named."));
        return 0;
    }
    // The profile call gives an unsigned number. One above 2147483647 does not fit the result, so
    // 3000000000 comes back as 0 instead of turning negative.
    const quint32 n = profile::GetPrivateProfileInt(section.trimmed(), key.trimmed(), 0, file);
    takeProfileError();
    return n > 0x7FFFFFFFu ? 0 : static_cast<qint32>(n);
}

bool clsApi::WriteString(const QString& section, const QString& key, const QString& value,
                         const QString& fileName) {
    const QString file = useFile(fileName);
    if (file.isEmpty()) return fail(kNoFile, QStringLiteral("No settings file is named."));
    if (!profile::WritePrivateProfileString(section.trimmed(), key.trimmed(), value.trimmed(), file)) {
        const profile::Error e = profile::lastError();
        // A failed write that left no code is stored as WriteFault, so LastErr does not read 0
        // after a False.
        return fail(e.code ? e.code : profile::WriteFault, e.message);
    }
    succeed();
    return true;
}

bool clsApi::WriteInteger(const QString& section, const QString& key, qint16 value, const QString& fileName) {
    return WriteString(section, key, QString::number(value), fileName);
}

bool clsApi::DeleteSection(const QString& section, const QString& fileName) {
    const QString file = useFile(fileName);
    if (file.isEmpty()) return fail(kNoFile, QStringLiteral("No settings file is named."));
    // The absent key, as opposed to an empty one, is what asks for the whole section to be
    // removed.
    if (!profile::WritePrivateProfileString(section.trimmed(), std::nullopt, std::nullopt, file)) {
        const profile::Error e = profile::lastError();
        return fail(e.code ? e.code : profile::WriteFault, e.message);
    }
    succeed();
    return true;
}

QString clsApi::GetSectionKeys(const QString& section, const QString& fileName) {
    // Emptied before the checks, so that after a failed call SectionKeyCount is 0 and not the
    // count of an earlier section.
    m_entries.clear();
    const QString file = useFile(fileName);
    if (file.isEmpty()) {
        fail(kNoFile, QStringLiteral("No settings file is named."));
        return {};
    }
    // Also keeps a negative size from becoming a huge one in the unsigned cast below.
    if (m_bufferSize < 2) {
        fail(profile::InvalidParameter, QStringLiteral("The read buffer is too small."));
        return {};
    }
    QString raw;
    const quint32 n =
        profile::GetPrivateProfileSection(section.trimmed(), &raw, static_cast<quint32>(m_bufferSize), file);
    takeProfileError();
    raw = raw.left(static_cast<qsizetype>(n));
    m_entries = profile::splitList(raw);
    return raw;
}

QString clsApi::SectionKey(qint16 index) const {
    // Index 1 is the first entry; 0, negative numbers and those past the end answer an empty text.
    if (index < 1 || index > m_entries.size()) return {};
    return m_entries.at(index - 1);
}

bool clsApi::WriteSection(const QString& section, const QString& value, const QString& fileName) {
    const QString file = useFile(fileName);
    if (file.isEmpty()) return fail(kNoFile, QStringLiteral("No settings file is named."));
    QString text = value.trimmed();
    // Each line-break character becomes a separator of its own. "a=1\r\nb=2" thus has two between
    // its entries, and the empty part this makes is dropped by the split.
    text.replace(QLatin1Char('\r'), QChar(0)).replace(QLatin1Char('\n'), QChar(0));
    QStringList lines;
    for (const QString& part : text.split(QChar(0), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) lines << part.trimmed();
    // An empty list keeps the section, present and empty.
    if (!profile::WritePrivateProfileSection(section.trimmed(), profile::joinList(lines), file)) {
        const profile::Error e = profile::lastError();
        return fail(e.code ? e.code : profile::WriteFault, e.message);
    }
    succeed();
    return true;
}

} // namespace corvane
