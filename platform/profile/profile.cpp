/*
 * Reads and edits INI-style settings files through functions shaped like the Windows
 * private-profile calls. A call resolves the file name, load parses the file into a Document of
 * lines, and the call then answers from it or changes it inside update, which writes the whole
 * file back. Lines keep their original text beside the parsed name and value, so comments and
 * unreadable lines outlive an edit elsewhere in the file. Failures go into a per-thread error,
 * which lastError returns. Once a call has loaded or updated the file, reportProblem passes that
 * error to the installed handler, at most once per path.
 */
#include "platform/profile/profile.h"

#include "platform/registry/registry.h"
#include "platform/vb/system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <functional>

Q_LOGGING_CATEGORY(lcProfile, "corvane.profile")

namespace profile {

namespace {

// Settings files are small; anything near these sizes is not one.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
// A longer line is classed as Garbage by parseLine: lookups skip it, but its text stays in the
// Document.
constexpr int kMaxLineLength = 65535;

// One error per thread, so a call on another thread cannot overwrite the reason before lastError
// is asked for it.
thread_local Error t_error;

void clearError() {
    t_error = Error();
}

// Records the error for this thread and logs it, except for a missing file. After 1000 different
// messages nothing new is logged, which bounds the set; t_error is still set each time.
void setError(int code, const QString& message) {
    t_error = Error{code, message};
    if (code == FileNotFound) return; // a settings file not written yet is normal
    // Say it once per message, not on every read of the same broken file.
    static QMutex mutex;
    static QSet<QString> said;
    const QMutexLocker lock(&mutex);
    if (said.size() < 1000 && !said.contains(message)) {
        said.insert(message);
        qCWarning(lcProfile).noquote() << message;
    }
}

// Guards both the handler and the set of paths already reported.
QMutex g_problemMutex;
ProblemHandler g_problemHandler;
QSet<QString> g_reported;

// Tells the handler of the problem the last call met on the file, once per file.
void reportProblem(const QString& path) {
    // The error is copied because the handler may read settings itself and overwrite t_error; the
    // copy is put back afterwards, so the caller still sees its own error.
    const Error e = t_error;
    if (path.isEmpty() || e.code == NoError || e.code == FileNotFound || e.code == InvalidParameter) return;
    ProblemHandler handler;
    {
        const QMutexLocker lock(&g_problemMutex);
        // With no handler installed the path is not marked, so a handler set later still hears of
        // the file.
        if (!g_problemHandler || g_reported.contains(path)) return;
        g_reported.insert(path);
        handler = g_problemHandler;
    }
    // Called with the mutex released: a handler that comes back into this module would otherwise
    // deadlock on it. The path is already marked, so the same file cannot call the handler again
    // from within.
    handler(path, e);
    t_error = e;
}

// One line of the file. Only text is written back; name and value serve lookups, so a changed line
// has to be parsed anew rather than have its value edited.
struct Line {
    enum Kind { Blank, Comment, Section, Key, Garbage } kind = Blank;
    QString text;  // as written in the file
    QString name;  // the section or key name, trimmed
    QString value; // a key's value, trimmed, quotes kept
};

// Classifies one line. inSection carries state from line to line: the first header sets it and
// nothing here clears it, so a file must be parsed from the top with the same flag.
Line parseLine(const QString& text, bool* inSection) {
    Line l;
    l.text = text;
    const QString t = text.trimmed();
    if (t.isEmpty()) return l;
    if (text.size() > kMaxLineLength || text.contains(QChar(0))) {
        l.kind = Line::Garbage;
        return l;
    }
    if (t.startsWith(QLatin1Char(';'))) {
        l.kind = Line::Comment;
        return l;
    }
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close < 0) {
            l.kind = Line::Garbage;
            return l;
        }
        l.kind = Line::Section;
        // The name ends at the first "]" and the rest of the line is ignored: "[Main] x" is
        // section "Main".
        l.name = t.mid(1, close - 1).trimmed();
        *inSection = true;
        return l;
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    // Refuses a line with no "=", one that starts with "=", and a key that stands before the first
    // section header.
    if (eq <= 0 || !*inSection) {
        l.kind = Line::Garbage;
        return l;
    }
    l.kind = Line::Key;
    l.name = t.left(eq).trimmed();
    // Split at the first "=" only: "a = b=c" gives name "a" and value "b=c".
    l.value = t.mid(eq + 1).trimmed();
    if (l.name.isEmpty()) l.kind = Line::Garbage;
    return l;
}

// Section names, key names and file names are all matched through this, without regard to case.
bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The file as a flat list of lines. A section is no object of its own but the index of its header
// plus the lines up to the next header, so indexes found earlier go stale once lines before them
// are added or removed.
struct Document {
    QList<Line> lines;
    bool crlf = false;
    bool bom = false;

    // The first match wins; a later section of the same name is not reached by key lookups, though
    // its name is still listed.
    int findSection(const QString& name) const {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Line::Section && same(lines[i].name, name)) return i;
        return -1;
    }
    // Index one past the section's last line: the next header, or the end of the file.
    int sectionEnd(int header) const {
        int i = header + 1;
        while (i < lines.size() && lines[i].kind != Line::Section)
            ++i;
        return i;
    }
    int findKey(int header, const QString& key) const {
        const int end = sectionEnd(header);
        for (int i = header + 1; i < end; ++i)
            if (lines[i].kind == Line::Key && same(lines[i].name, key)) return i;
        return -1;
    }
    // Where a new line of the section goes: after its last line that is not blank.
    int insertPoint(int header) const {
        // With the header at 0, a key at 1, blanks at 2 and 3 and the next header at 4, this gives
        // 2, so the blank lines stay between the sections. A section without lines gives header +
        // 1.
        int pos = sectionEnd(header);
        while (pos - 1 > header && lines[pos - 1].kind == Line::Blank)
            --pos;
        return pos;
    }
    void append(const QString& text) {
        bool inSection = true;
        lines.append(parseLine(text, &inSection));
    }
    void insert(int at, const QString& text) {
        // The text is parsed as if a header had been seen; otherwise "k=v" would be classed as
        // Garbage and findKey would miss it.
        bool inSection = true;
        lines.insert(at, parseLine(text, &inSection));
    }
    // Sets the new header off with a blank line unless the file is empty or already ends in one,
    // and returns the header's index.
    int appendSection(const QString& name) {
        if (!lines.isEmpty() && lines.last().kind != Line::Blank) append(QString());
        append(QLatin1Char('[') + name + QLatin1Char(']'));
        return static_cast<int>(lines.size()) - 1;
    }
    void dropTrailingBlanks() {
        while (!lines.isEmpty() && lines.last().kind == Line::Blank)
            lines.removeLast();
    }

    // Every line gets a line ending, the last one too, and the same kind throughout. The output is
    // UTF-8 whatever was read, so a file decoded as Latin-1 changes its encoding on its first
    // write.
    QByteArray serialize() const {
        const QString eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
        QString text;
        for (const Line& l : lines)
            text += l.text + eol;
        QByteArray out = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        return out + text.toUtf8();
    }
};

QString decode(const QByteArray& data) {
    // Stateless makes a sequence cut off at the end of the data count as an error too. A single
    // bad byte sends the whole file to Latin-1: a lone 0xE9 then reads as "é".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError()) return text;
    // Files from the old platform are in its 8-bit code page.
    return QString::fromLatin1(data);
}

// Reads a file. nullopt when it cannot be read whole (the reason is in
// lastError); a missing file gives an empty document and *missing.
std::optional<Document> load(const QString& path, bool* missing) {
    *missing = false;
    // Whatever t_error holds after load therefore belongs to this load and not to an earlier call.
    clearError();
    if (path.isEmpty()) {
        setError(InvalidParameter, QStringLiteral("No settings file was named."));
        return std::nullopt;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        *missing = true;
        setError(FileNotFound, QStringLiteral("The settings file %1 does not exist.").arg(path));
        return Document();
    }
    if (info.isDir()) {
        setError(AccessDenied, QStringLiteral("The settings file %1 is a folder.").arg(path));
        return std::nullopt;
    }
    if (!info.isFile()) {
        setError(AccessDenied, QStringLiteral("The settings file %1 is not a regular file.").arg(path));
        return std::nullopt;
    }
    if (info.size() > kMaxFileSize) {
        setError(FileTooLarge,
                 QStringLiteral("The settings file %1 is too large (%2 bytes) to be a settings file.")
                     .arg(path)
                     .arg(info.size()));
        return std::nullopt;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(AccessDenied,
                 QStringLiteral("The settings file %1 cannot be read: %2").arg(path, f.errorString()));
        return std::nullopt;
    }
    // The file may have grown since its size was asked; the one extra byte shows that it exceeds
    // the limit without reading all of it.
    QByteArray data = f.read(kMaxFileSize + 1);
    if (data.size() > kMaxFileSize || f.error() != QFileDevice::NoError) {
        setError(f.error() != QFileDevice::NoError ? AccessDenied : FileTooLarge,
                 QStringLiteral("The settings file %1 cannot be read whole: %2").arg(path, f.errorString()));
        return std::nullopt;
    }
    Document doc;
    if (data.startsWith("\xEF\xBB\xBF")) {
        // Remembered so that serialize puts the mark back.
        doc.bom = true;
        data.remove(0, 3);
    }
    const QString text = decode(data);
    // One CRLF anywhere decides for the whole file, so mixed line endings become CRLF on the next
    // write.
    doc.crlf = text.contains(QLatin1String("\r\n"));
    QStringList raw = text.split(QLatin1Char('\n'));
    // "a\n" splits into "a" and "". Keeping the empty piece would add a blank line on every
    // rewrite. An empty file likewise ends up with no lines.
    if (!raw.isEmpty() && raw.last().isEmpty()) raw.removeLast(); // the final line break
    bool inSection = false;
    QStringList bad;
    for (QString& r : raw) {
        if (r.endsWith(QLatin1Char('\r'))) r.chop(1);
        doc.lines.append(parseLine(r, &inSection));
        // The size after the append is the line's number counted from 1.
        if (doc.lines.last().kind == Line::Garbage) bad.append(QString::number(doc.lines.size()));
    }
    if (!bad.isEmpty()) {
        if (bad.size() > 10) bad = bad.mid(0, 10) << QStringLiteral("...");
        // Not a failure: the document is still returned and its good lines are used, so a call can
        // succeed while lastError gives InvalidData.
        setError(InvalidData,
                 QStringLiteral("The settings file %1 has lines that are not a section, a key or a "
                                "comment; they were ignored (line %2).")
                     .arg(path, bad.join(QStringLiteral(", "))));
    }
    return doc;
}

// Removes one pair of matching quotes: "\"a b\"" becomes "a b", while a lone quote or an unequal
// pair stays as it is.
QString unquote(const QString& v) {
    if (v.size() >= 2 && (v[0] == QLatin1Char('"') || v[0] == QLatin1Char('\'')) && v.back() == v[0])
        return v.mid(1, v.size() - 2);
    return v;
}

QString stripTrailingBlanks(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && (s[n - 1] == QLatin1Char(' ') || s[n - 1] == QLatin1Char('\t')))
        --n;
    return s.left(n);
}

// Copies a text into the caller's buffer of `size` characters.
quint32 copyText(const QString& text, QString* returned, quint32 size) {
    // size counts the terminator, as in a C buffer: "abcdef" with size 5 gives "abcd" and the
    // answer 4.
    const QString out = size == 0 ? QString() : text.left(size - 1);
    if (returned) *returned = out;
    return static_cast<quint32>(out.size());
}

// Copies a "\0"-separated list; cut short it ends with two "\0" and answers size - 2.
quint32 copyList(const QStringList& items, QString* returned, quint32 size) {
    QString full;
    for (const QString& s : items)
        full += s + QChar(0);
    // The items "ab" and "c" make 5 characters with their "\0"s and need a size of 6. With size 5
    // the text is cut to 3 characters, "ab\0", and 3 is returned. The sum is done in 64 bits so
    // that it cannot wrap.
    if (static_cast<quint64>(full.size()) + 1 <= size) {
        if (returned) *returned = full;
        return static_cast<quint32>(full.size());
    }
    const quint32 n = size >= 2 ? size - 2 : 0;
    if (returned) *returned = full.left(n);
    return n;
}

bool breaksLines(const QString& s) {
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')) || s.contains(QChar(0));
}

// Names and values that would change the file's structure are refused rather
// than written: a line break in a value would add keys of its own.
bool validSection(const QString& s) {
    // A "]" would end the name early when the header is read back.
    return !breaksLines(s) && !s.contains(QLatin1Char(']'));
}

bool validKey(const QString& k) {
    // An "=" would split the name in the wrong place, and a leading "[" or ";" would be read back
    // as a header or a comment.
    const QString t = k.trimmed();
    return !t.isEmpty() && !breaksLines(k) && !t.contains(QLatin1Char('=')) &&
           !t.startsWith(QLatin1Char('[')) && !t.startsWith(QLatin1Char(';'));
}

// Answers false so that a caller can record the error and return in one statement.
bool invalidArgument(const QString& what) {
    setError(InvalidParameter, what);
    return false;
}

bool isInside(const QString& path, const QString& folder) {
    // The added "/" keeps "/a/bc" from counting as inside "/a/b".
    const QString f = QDir::cleanPath(folder) + QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(f);
}

// Reads the file, lets `change` edit it and writes it back in one step. `change`
// answers whether it changed anything; nothing changed writes nothing.
bool update(const QString& fileName, const std::function<bool(Document&)>& change) {
    const QString path = resolvePath(fileName);
    if (path.isEmpty()) return invalidArgument(QStringLiteral("No settings file was named."));
    const QString dir = QFileInfo(path).absolutePath();
    if (!QFileInfo(dir).isDir()) {
        // The suite's own settings folder is made on first use; other folders must exist.
        if (!isInside(path, settingsFolder()) || !QDir().mkpath(dir)) {
            setError(PathNotFound,
                     QStringLiteral("The settings file %1 cannot be written: its folder %2 does not exist.")
                         .arg(path, dir));
            return false;
        }
    }
    bool missing = false;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return load(path, &missing).has_value(); // says why, makes no lock beside it
    // Constructed before the read and kept until update returns, so the read, the change and the
    // write all happen while it exists.
    const vb::FileUpdateLock lock(path);
    std::optional<Document> doc = load(path, &missing);
    if (!doc) return false;
    // Keeps a complaint about bad lines for lastError even after a good write. A missing file is
    // no error here, as the write creates it.
    const Error readProblem = missing ? Error() : t_error;
    // Nothing to change counts as success: removing a key from a file that does not exist returns
    // true and creates no file.
    if (!change(*doc)) {
        t_error = readProblem;
        return true;
    }
    QString why;
    // Asks for owner-only access in the settings folder; files elsewhere are also readable by
    // group and others.
    const QFile::Permissions perms =
        isInside(path, settingsFolder())
            ? QFile::ReadOwner | QFile::WriteOwner
            : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (!vb::writeFileAtomically(path, doc->serialize(), &why, perms)) {
        setError(WriteFault, QStringLiteral("The settings file %1 was not written: %2").arg(path, why));
        return false;
    }
    t_error = readProblem;
    return true;
}

} // namespace

QString settingsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/corvane");
}

QString machineFolder() {
    return QFileInfo(registry::storePath(registry::HKEY_LOCAL_MACHINE)).absolutePath();
}

// Replaces the handler; an empty one turns reports off. Paths already reported stay marked, so a
// new handler is not told of them again.
void setProblemHandler(ProblemHandler handler) {
    const QMutexLocker lock(&g_problemMutex);
    g_problemHandler = std::move(handler);
}

QString resolvePath(const QString& fileName) {
    if (fileName.isEmpty()) return QString();
    // A relative name is taken from the settings folder, not from the working directory.
    const QString path = QDir::cleanPath(
        QDir::isAbsolutePath(fileName) ? fileName : settingsFolder() + QLatin1Char('/') + fileName);
    if (QFileInfo::exists(path)) return path;
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    if (!dir.exists()) return path;
    // Only the last part of the path is matched without regard to case: "Main.INI" finds
    // "main.ini", but a folder spelled differently is not found. With no match the caller's
    // spelling is returned and names the new file.
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (same(e, info.fileName())) return dir.filePath(e);
    return path;
}

Error lastError() {
    return t_error;
}

// Without a section it lists the section names, without a key the key names of the section, and
// with both it gives one value. A file that cannot be read acts like an empty one: lists come back
// empty and a value falls to the default, with the reason in lastError.
quint32 GetPrivateProfileString(const OptionalText& section, const OptionalText& key,
                                const QString& defaultValue, QString* returned, quint32 size,
                                const QString& fileName) {
    bool missing = false;
    const QString path = resolvePath(fileName);
    const std::optional<Document> doc = load(path, &missing);
    reportProblem(path);
    const QString def = stripTrailingBlanks(defaultValue);
    if (!section) {
        QStringList names;
        if (doc)
            for (const Line& l : doc->lines)
                if (l.kind == Line::Section) names.append(l.name);
        return copyList(names, returned, size);
    }
    const int header = doc ? doc->findSection(section->trimmed()) : -1;
    if (!key) {
        QStringList names;
        if (header >= 0)
            for (int i = header + 1; i < doc->sectionEnd(header); ++i)
                if (doc->lines[i].kind == Line::Key) names.append(doc->lines[i].name);
        return copyList(names, returned, size);
    }
    const int at = header >= 0 ? doc->findKey(header, key->trimmed()) : -1;
    // A key written as "k=" is found and gives an empty text; the default is only for a key that
    // is absent.
    return copyText(at >= 0 ? unquote(doc->lines[at].value) : def, returned, size);
}

quint32 GetPrivateProfileInt(const QString& section, const QString& key, qint32 defaultValue,
                             const QString& fileName) {
    QString text;
    // Size 30 lets through at most 29 characters of the value.
    GetPrivateProfileString(section, key, QString(), &text, 30, fileName);
    // An absent key and an empty value both give the default; a text that does not begin with a
    // number, such as "yes", gives 0 instead.
    if (text.isEmpty()) return static_cast<quint32>(defaultValue);
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    quint64 value = 0;
    while (i < text.size() && text[i].isDigit()) {
        // Held at 4294967295 rather than wrapping; the product is formed in 64 bits, so the next
        // digit cannot overflow it. Reading stops at the first other character: "12abc" gives 12.
        value = std::min<quint64>(value * 10 + static_cast<quint64>(text[i].digitValue()), 0xFFFFFFFFull);
        ++i;
    }
    // A minus sign in the file gives 0, while a negative default passes through the cast: -1 comes
    // back as 4294967295.
    return negative ? 0 : static_cast<quint32>(value);
}

// Lists the keys as "name=value", rebuilt without the blanks around "=" and with quotes kept,
// unlike a single value read. Comments and unreadable lines are left out, and an absent section
// looks the same as an empty one.
quint32 GetPrivateProfileSection(const QString& section, QString* returned, quint32 size,
                                 const QString& fileName) {
    bool missing = false;
    const QString path = resolvePath(fileName);
    const std::optional<Document> doc = load(path, &missing);
    reportProblem(path);
    QStringList lines;
    const int header = doc ? doc->findSection(section.trimmed()) : -1;
    if (header >= 0)
        for (int i = header + 1; i < doc->sectionEnd(header); ++i)
            if (doc->lines[i].kind == Line::Key)
                lines.append(doc->lines[i].name + QLatin1Char('=') + doc->lines[i].value);
    return copyList(lines, returned, size);
}

// Sets a value; without a value it removes the key, and without a key the whole section. Names and
// value are checked before update runs, so a refused call leaves the file untouched.
bool WritePrivateProfileString(const OptionalText& section, const OptionalText& key,
                               const OptionalText& value, const QString& fileName) {
    clearError();
    if (!section) {
        if (!key && !value) return true; // the platform flushes its cache here; there is none
        return invalidArgument(QStringLiteral("No section was named."));
    }
    const QString sec = section->trimmed();
    if (!validSection(sec))
        return invalidArgument(QStringLiteral("The section name %1 is not allowed.").arg(sec));
    if (key && !validKey(*key))
        return invalidArgument(QStringLiteral("The key name %1 is not allowed.").arg(*key));
    if (value && breaksLines(*value))
        return invalidArgument(
            QStringLiteral("The value of %1 holds a line break.").arg(key.value_or(QString())));
    const bool ok = update(fileName, [&](Document& doc) {
        const int header = doc.findSection(sec);
        if (!key) { // remove the section
            if (header < 0) return false;
            // Takes everything up to the next header, comments included.
            doc.lines.remove(header, doc.sectionEnd(header) - header);
            // If the last section went, the blank line that set it off would otherwise be left at
            // the end of the file.
            doc.dropTrailingBlanks();
            return true;
        }
        const QString k = key->trimmed();
        const int at = header >= 0 ? doc.findKey(header, k) : -1;
        if (!value) { // remove the key
            if (at < 0) return false;
            doc.lines.removeAt(at);
            return true;
        }
        if (at >= 0) {
            // The name keeps the file's spelling: "NAME" set to 2 over "Name=1" gives "Name=2".
            const QString line = doc.lines[at].name + QLatin1Char('=') + *value;
            // An identical line means no write at all; "Name = 1" differs from "Name=1" and is
            // rewritten.
            if (doc.lines[at].text == line) return false;
            doc.lines.removeAt(at);
            doc.insert(at, line);
            return true;
        }
        const int h = header >= 0 ? header : doc.appendSection(sec);
        // The value goes in as given, but parsing trims it: " a " reads back as "a". Outer blanks
        // survive only inside quotes.
        doc.insert(doc.insertPoint(h), k + QLatin1Char('=') + *value);
        return true;
    });
    reportProblem(resolvePath(fileName));
    return ok;
}

// Replaces all lines of a section, or removes the section when no list is given. Each item is
// checked first, so one refused item leaves the file as it was.
bool WritePrivateProfileSection(const QString& section, const OptionalText& keysAndValues,
                                const QString& fileName) {
    clearError();
    const QString sec = section.trimmed();
    if (!validSection(sec))
        return invalidArgument(QStringLiteral("The section name %1 is not allowed.").arg(sec));
    if (!keysAndValues) return WritePrivateProfileString(sec, std::nullopt, std::nullopt, fileName);
    QStringList lines;
    for (const QString& item : splitList(*keysAndValues)) {
        if (breaksLines(item) || item.trimmed().startsWith(QLatin1Char('[')))
            return invalidArgument(QStringLiteral("The line %1 cannot stand in section %2.").arg(item, sec));
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq > 0 && !validKey(item.left(eq)))
            return invalidArgument(QStringLiteral("The key name %1 is not allowed.").arg(item.left(eq)));
        // Blanks around the key name are dropped. An item without "=" goes in as it stands, so
        // ";note" becomes a comment line.
        lines.append(eq > 0 ? item.left(eq).trimmed() + QLatin1Char('=') + item.mid(eq + 1) : item);
    }
    const bool ok = update(fileName, [&](Document& doc) {
        int header = doc.findSection(sec);
        if (header < 0) {
            header = doc.appendSection(sec);
        } else {
            // Blank lines before the next header stay. With the header at 2, keys at 3 and 4, a
            // blank at 5 and the next header at 6, end is 5 and two lines go.
            const int end = doc.insertPoint(header);
            doc.lines.remove(header + 1, end - header - 1);
        }
        for (int i = 0; i < lines.size(); ++i)
            doc.insert(header + 1 + i, lines[i]);
        return true;
    });
    reportProblem(resolvePath(fileName));
    return ok;
}

// Stops at the first empty item: "a\0b\0\0c" gives "a" and "b", and a list that starts with "\0"
// gives nothing.
QStringList splitList(const QString& list) {
    QStringList out;
    for (const QString& s : list.split(QChar(0))) {
        if (s.isEmpty()) break; // a second "\0" ends the list
        out.append(s);
    }
    return out;
}

// Ends each item with "\0", the form copyList also builds. splitList restores the items only if
// none is empty or holds a "\0" itself, as an empty one would end the list early.
QString joinList(const QStringList& items) {
    QString out;
    for (const QString& s : items)
        out += s + QChar(0);
    return out;
}

} // namespace profile
