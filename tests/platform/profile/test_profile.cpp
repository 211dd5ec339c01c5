/*
 * Checks the profile functions, which read and write INI settings files with the calls and answers
 * of the Windows private profile API. Nearly every test puts exact bytes in a file of its own
 * temporary folder, calls the functions on it, then compares the returned value, the code in
 * profile::lastError() and often the file's bytes. The last error belongs to the latest call, so a
 * check of it has to come before the next call. Two tests about paths change environment variables
 * of the whole process instead, and put them back at their end.
 */
#include "platform/profile/profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using profile::OptionalText;

namespace {

// Fixture for the tests that work on real files. Each test gets a new temporary folder, deleted
// with its contents when the fixture goes, so tests may reuse a file name such as "dalvo.ini"
// without seeing each other's data.
class Profile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Replaces the file's whole content, as WriteOnly truncates. The data reaches the disk when f
    // is destroyed on return. A failed ASSERT leaves only this helper: the test is marked failed
    // but goes on. ASSERT also needs a function returning void.
    static void write(const QString& file, const QByteArray& data) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Gives "<missing>" for a file that cannot be opened, so that a comparison can tell it from a
    // file that exists but is empty.
    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Short form of a read for tests that look only at the text; the returned count is dropped.
    // The default "dflt" occurs as a value in no test file, so getting it back means that the key
    // was not found. Names and default go through Latin-1, so pass no UTF-8 literals beyond ASCII
    // here.
    static QString get(const QString& file, const char* section, const char* key, const char* def = "dflt",
                       quint32 size = 255) {
        QString out;
        profile::GetPrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key),
                                         QString::fromLatin1(def), &out, size, file);
        return out;
    }
};

// Shared by the reading tests, which count on its exact layout: the stray line must stay the 19th,
// the first section must keep its 11 entries in this order, and the section names must add up to
// the list lengths checked below. "[ settings ]" repeats the first section in another case and
// with blanks, to show which of the two a read uses.
const QByteArray kSample = "; settings of the time recording program\n"
                           "[SETTINGS]\n"
                           "Server = FIRE1\\CORVANE \n"
                           "Catalog=Fire2005\n"
                           "Quoted=\"  spaced  \"\n"
                           "Single='x'\n"
                           "Mismatch=\"x'\n"
                           "Empty=\n"
                           "Number= 42abc\n"
                           "Negative=-5\n"
                           "Huge=99999999999\n"
                           "Tabs=\ta b\t\n"
                           "Inline=a ; not a comment\n"
                           "\n"
                           "[Login1]\n"
                           "SERVER=A\n"
                           "[ settings ]\n"
                           "Server=second\n"
                           "garbage line here\n";

} // namespace

// One read per row, covering matching of names, trimming, quotes, defaults and cutting to the
// buffer size.
TEST_F(Profile, ReadsValuesAsThePlatformDoes) {
    const QString file = path("dalvo.ini");
    write(file, kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        quint32 size;
        const char* text;
    };
    // The size counts the terminating null of the original API, so 5 leaves room for four
    // characters: "Fire2005" gives "Fire" and "long default" gives "long". Sizes 1 and 0 leave
    // room for none. Quotes are taken off only as a matching pair, so "x' comes back with both
    // marks.
    const Case cases[] = {
        {"SETTINGS", "Server", "d", 255, "FIRE1\\CORVANE"},
        {"settings", "SERVER", "d", 255, "FIRE1\\CORVANE"}, // case ignored; the first section counts
        {" SETTINGS ", " Server ", "d", 255, "FIRE1\\CORVANE"},
        {"SETTINGS", "Catalog", "", 5, "Fire"}, // cut to the buffer
        {"SETTINGS", "Catalog", "", 1, ""},
        {"SETTINGS", "Catalog", "", 0, ""},
        {"SETTINGS", "Quoted", "", 255, "  spaced  "}, // quotes go, the blanks inside stay
        {"SETTINGS", "Single", "", 255, "x"},
        {"SETTINGS", "Mismatch", "", 255, "\"x'"},
        {"SETTINGS", "Empty", "dflt", 255, ""}, // present but empty: no default
        {"SETTINGS", "Tabs", "", 255, "a b"},
        {"SETTINGS", "Inline", "", 255, "a ; not a comment"},
        {"SETTINGS", "Missing", "dflt", 255, "dflt"},
        {"SETTINGS", "Missing", "dflt  ", 255, "dflt"}, // the default loses trailing blanks
        {"SETTINGS", "Missing", "long default", 5, "long"},
        {"Nowhere", "Server", "dflt", 255, "dflt"},
        {"Login1", "server", "", 255, "A"},
    };
    for (const Case& c : cases) {
        // Starts with a text no row expects, so the rows that expect an empty result prove that
        // the call cleared the string and did not merely leave it alone.
        QString out = QStringLiteral("untouched");
        const quint32 n =
            profile::GetPrivateProfileString(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                             QString::fromLatin1(c.def), &out, c.size, file);
        EXPECT_EQ(out.toStdString(), c.text) << c.section << "/" << c.key;
        // The count returned is the length of the text given out, after any cut and without a
        // terminator.
        EXPECT_EQ(n, static_cast<quint32>(out.size())) << c.section << "/" << c.key;
    }
    // The line that is no section, key or comment is named, and the rest still reads.
    EXPECT_EQ(profile::lastError().code, profile::InvalidData);
    // The last row's read, of Login1, succeeded, yet the error is set: a line that cannot be
    // understood is reported beside the value and does not make the read fail. Lines are counted
    // from 1 over the whole file, comments and blanks included.
    EXPECT_TRUE(profile::lastError().message.contains(QLatin1String("line 19")))
        << profile::lastError().message.toStdString();
    EXPECT_TRUE(profile::lastError().message.contains(file));
}

// A null key asks for the section's key names and a null section for the section names. Each name
// in the answer ends with a null character, which the returned count includes.
TEST_F(Profile, ListsSectionsAndKeys) {
    const QString file = path("dalvo.ini");
    write(file, kSample);
    QString out;
    // SETTINGS, Login1 and settings with a null after each make 9 + 7 + 9 = 25. The repeated
    // section is listed again, in its own spelling and without its blanks, though reads by name
    // use only the first.
    EXPECT_EQ(profile::GetPrivateProfileString(std::nullopt, std::nullopt, QString(), &out, 255, file), 25u);
    EXPECT_EQ(profile::splitList(out), (QStringList{QStringLiteral("SETTINGS"), QStringLiteral("Login1"),
                                                    QStringLiteral("settings")}));
    EXPECT_EQ(
        profile::GetPrivateProfileString(QStringLiteral("login1"), std::nullopt, QString(), &out, 255, file),
        7u);
    // Six letters and one null make the 7 returned above. The null stays in the string, which is
    // why lists are taken apart with splitList.
    EXPECT_EQ(out, QStringLiteral("SERVER") + QChar(0));
    // Cut short: the answer is size - 2.
    EXPECT_EQ(profile::GetPrivateProfileString(std::nullopt, std::nullopt, QString(), &out, 12, file), 10u);
    // Ten characters hold "SETTINGS", its null and the "L" of Login1. The cut falls inside a name,
    // so a caller that gets size - 2 back must take the list as incomplete.
    EXPECT_EQ(profile::splitList(out), (QStringList{QStringLiteral("SETTINGS"), QStringLiteral("L")}));
    EXPECT_EQ(
        profile::GetPrivateProfileString(QStringLiteral("Nowhere"), std::nullopt, QString(), &out, 255, file),
        0u);

    // A whole section comes back as key=value entries. Blanks around the name and value are gone,
    // while quotes stay, unlike in a read of the single value. Blank lines and the second settings
    // section add no entries, which leaves 11.
    const quint32 n = profile::GetPrivateProfileSection(QStringLiteral("Settings"), &out, 4096, file);
    const QStringList lines = profile::splitList(out);
    EXPECT_EQ(n, static_cast<quint32>(out.size()));
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("Server=FIRE1\\CORVANE"));
    EXPECT_EQ(lines[2], QStringLiteral("Quoted=\"  spaced  \""));
    EXPECT_EQ(lines[5], QStringLiteral("Empty="));
    // The same cut as for names: size 6 gives 6 - 2 = 4 characters, "SERV" of "SERVER=A".
    EXPECT_EQ(profile::GetPrivateProfileSection(QStringLiteral("Login1"), &out, 6, file), 4u);
    EXPECT_EQ(out, QStringLiteral("SERV"));
    EXPECT_EQ(profile::GetPrivateProfileSection(QStringLiteral("Nowhere"), &out, 255, file), 0u);
}

// Whole numbers are read from the leading digits of the value and returned unsigned.
TEST_F(Profile, ReadsWholeNumbers) {
    const QString file = path("dalvo.ini");
    write(file, kSample);
    struct Case {
        const char* key;
        qint32 def;
        quint32 expected;
    };
    // Digits count up to the first other character, so "42abc" gives 42, and text without leading
    // digits gives 0. The default stands in only for a missing or empty value: Catalog has text,
    // so its answer is 0 and not -1. A negative number gives 0, and one too large for 32 bits
    // stops at 4294967295.
    const Case cases[] = {
        {"Number", 7, 42}, {"Negative", 7, 0},       {"Empty", 7, 7},    {"Missing", 7, 7},
        {"Server", 7, 0},  {"Huge", 7, 4294967295u}, {"Catalog", -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profile::GetPrivateProfileInt(QStringLiteral("SETTINGS"), QString::fromLatin1(c.key), c.def,
                                                file),
                  c.expected)
            << c.key;
    EXPECT_EQ(profile::GetPrivateProfileInt(QStringLiteral("SETTINGS"), QStringLiteral("Number"), 7,
                                            path("none.ini")),
              7u);
}

// The steps run in order on one file, and each expected text is what the next step starts from.
// Adding, removing or moving a step therefore changes the expected texts of those after it.
TEST_F(Profile, WritesChangeOnlyTheLinesTheyTouch) {
    const QString file = path("fennic.ini");
    write(file, "; keep me\n[SETTINGS]\nServer=A\n; and me\nCatalog=B\n\n[Other]\nx=1\n");
    struct Step {
        std::function<bool()> call;
        const char* file;
    };
    // Builds a call to be run later. The inner lambda copies its arguments, since s, k and v are
    // gone by the time the loop runs the step.
    auto w = [&](OptionalText s, OptionalText k, OptionalText v) {
        return [=] { return profile::WritePrivateProfileString(s, k, v, file); };
    };
    // An empty QString and std::nullopt mean different things here. For a key, the empty string
    // writes "x=" while nullopt removes the line; for a whole section, the empty string leaves a
    // bare header while nullopt removes the header too.
    const Step steps[] = {
        // An existing key keeps its place and spelling.
        {w(QStringLiteral("settings"), QStringLiteral("SERVER"), QStringLiteral("C")),
         "; keep me\n[SETTINGS]\nServer=C\n; and me\nCatalog=B\n\n[Other]\nx=1\n"},
        // A new key goes after the section's last line, before the blank.
        {w(QStringLiteral("SETTINGS"), QStringLiteral("Login"), QStringLiteral("3")),
         "; keep me\n[SETTINGS]\nServer=C\n; and me\nCatalog=B\nLogin=3\n\n[Other]\nx=1\n"},
        // A new section goes at the end after a blank line.
        {w(QStringLiteral("LOGIN1"), QStringLiteral("SERVER"), QStringLiteral("FIRE1\\CORVANE")),
         "; keep me\n[SETTINGS]\nServer=C\n; and "
         "me\nCatalog=B\nLogin=3\n\n[Other]\nx=1\n\n[LOGIN1]\nSERVER=FIRE1\\CORVANE\n"},
        // Values are written as given; reading trims them.
        {w(QStringLiteral("Other"), QStringLiteral("y"), QStringLiteral(" padded ")),
         "; keep me\n[SETTINGS]\nServer=C\n; and me\nCatalog=B\nLogin=3\n\n[Other]\nx=1\ny= padded "
         "\n\n[LOGIN1]\nSERVER=FIRE1\\CORVANE\n"},
        {w(QStringLiteral("Other"), QStringLiteral("x"), QString()),
         "; keep me\n[SETTINGS]\nServer=C\n; and me\nCatalog=B\nLogin=3\n\n[Other]\nx=\ny= padded "
         "\n\n[LOGIN1]\nSERVER=FIRE1\\CORVANE\n"},
        // No value removes the key, no key the section.
        {w(QStringLiteral("OTHER"), QStringLiteral("X"), std::nullopt),
         "; keep me\n[SETTINGS]\nServer=C\n; and me\nCatalog=B\nLogin=3\n\n[Other]\ny= padded "
         "\n\n[LOGIN1]\nSERVER=FIRE1\\CORVANE\n"},
        {w(QStringLiteral("other"), std::nullopt, std::nullopt),
         "; keep me\n[SETTINGS]\nServer=C\n; and "
         "me\nCatalog=B\nLogin=3\n\n[LOGIN1]\nSERVER=FIRE1\\CORVANE\n"},
        {w(QStringLiteral("LOGIN1"), std::nullopt, std::nullopt),
         "; keep me\n[SETTINGS]\nServer=C\n; and me\nCatalog=B\nLogin=3\n"},
        // Removing what is not there changes nothing.
        {w(QStringLiteral("Nowhere"), std::nullopt, std::nullopt),
         "; keep me\n[SETTINGS]\nServer=C\n; and me\nCatalog=B\nLogin=3\n"},
        {w(QStringLiteral("SETTINGS"), QStringLiteral("None"), std::nullopt),
         "; keep me\n[SETTINGS]\nServer=C\n; and me\nCatalog=B\nLogin=3\n"},
        // A section written whole replaces the old one, comments and all.
        {[&] {
             // The names are trimmed on the way in, so " Catalog =E" is stored as "Catalog=E". The
             // header keeps the spelling of the file although the call says "Settings", and the
             // comment above the section stays because it lies outside it.
             return profile::WritePrivateProfileSection(
                 QStringLiteral("Settings"),
                 profile::joinList({QStringLiteral("Server=D"), QStringLiteral(" Catalog =E")}), file);
         },
         "; keep me\n[SETTINGS]\nServer=D\nCatalog=E\n"},
        {[&] {
             // A section that is not there yet is added at the end after a blank line, as when a
             // single key is written to a new section.
             return profile::WritePrivateProfileSection(QStringLiteral("New"),
                                                        profile::joinList({QStringLiteral("a=1")}), file);
         },
         "; keep me\n[SETTINGS]\nServer=D\nCatalog=E\n\n[New]\na=1\n"},
        {[&] { return profile::WritePrivateProfileSection(QStringLiteral("SETTINGS"), QString(), file); },
         "; keep me\n[SETTINGS]\n\n[New]\na=1\n"},
        {[&] { return profile::WritePrivateProfileSection(QStringLiteral("New"), std::nullopt, file); },
         "; keep me\n[SETTINGS]\n"},
    };
    // The whole file is compared after each step, so a change to a line the call had no business
    // with fails too.
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_TRUE(steps[i].call()) << "step " << i << ": " << profile::lastError().message.toStdString();
        EXPECT_EQ(read(file).toStdString(), steps[i].file) << "step " << i;
    }
    // Catalog went when its section was emptied, so the default comes back.
    EXPECT_EQ(get(file, "SETTINGS", "Catalog"), QStringLiteral("dflt"));
    // Only the settings file is left in the folder: no temporary or lock files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("fennic.ini")});
}

// A write that adds one key must leave the line ends and the byte order mark as found. The 8-bit
// text is the exception: it is read rightly, but the file is UTF-8 once written.
TEST_F(Profile, KeepsTheFilesLineEndsByteOrderMarkAndCodePage) {
    struct Case {
        const char* what;
        QByteArray before;
        const char* x;    // the value of x as read
        const char* y;    // the value written as y
        QByteArray after; // the file once y is written
    };
    // In the code page row the byte E9 alone is not valid UTF-8, so it is read as an 8-bit "é";
    // after the write that same letter is stored as the two bytes C3 A9. In the last row the open
    // line "x=1" is ended first, or the new key would run on as "x=1y=2".
    const Case cases[] = {
        {"line ends of the old platform", "[A]\r\nx=1\r\n", "1", "2", "[A]\r\nx=1\r\ny=2\r\n"},
        {"byte order mark", "\xEF\xBB\xBF[A]\nx=\xC3\xA9t\xC3\xA9\n", "été", "ü",
         "\xEF\xBB\xBF[A]\nx=\xC3\xA9t\xC3\xA9\ny=\xC3\xBC\n"},
        {"the old platform's 8-bit code page", "[A]\nx=caf\xE9\n", "café", "2", "[A]\nx=caf\xC3\xA9\ny=2\n"},
        {"no final line break", "[A]\nx=1", "1", "2", "[A]\nx=1\ny=2\n"},
    };
    for (const Case& c : cases) {
        const QString file = path("case.ini");
        write(file, c.before);
        EXPECT_EQ(get(file, "A", "x"), QString::fromUtf8(c.x)) << c.what;
        EXPECT_TRUE(profile::WritePrivateProfileString(QStringLiteral("A"), QStringLiteral("y"),
                                                       QString::fromUtf8(c.y), file))
            << c.what;
        EXPECT_EQ(read(file), c.after) << c.what;
    }
}

// A missing file is an ordinary state: reads give the default and only note FileNotFound, and the
// first write that stores something creates the file.
TEST_F(Profile, MissingFilesGiveDefaultsAndAreCreatedOnWrite) {
    const QString file = path("new.ini");
    EXPECT_EQ(get(file, "A", "x", "dflt"), QStringLiteral("dflt"));
    EXPECT_EQ(profile::lastError().code, profile::FileNotFound);
    EXPECT_TRUE(profile::lastError().message.contains(file));
    // Removing from a missing file succeeds and makes no file.
    EXPECT_TRUE(
        profile::WritePrivateProfileString(QStringLiteral("A"), QStringLiteral("x"), std::nullopt, file));
    // A removal has nothing to store, so no empty file may be left behind by it.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(profile::WritePrivateProfileString(QStringLiteral("A"), QStringLiteral("x"),
                                                   QStringLiteral("1"), file));
    // A call that succeeds clears the FileNotFound left by the read above.
    EXPECT_EQ(profile::lastError().code, profile::NoError);
    // The first section of a new file gets no blank line before it.
    EXPECT_EQ(read(file), "[A]\nx=1\n");
    EXPECT_EQ(get(file, "A", "x"), QStringLiteral("1"));
    EXPECT_EQ(profile::lastError().code, profile::NoError);
}

// For a path that is unusable as a settings file, each kind of read gives its default, and a write
// is refused with the same code, so that nothing there is replaced.
TEST_F(Profile, FilesThatCannotBeReadGiveDefaultsAndAreNotWrittenOver) {
    // The tests run as root, so an unreadable file is made of things that are no
    // file at all: a folder in its place, and a file too large to be settings.
    const QString folder = path("folder.ini");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    const QString large = path("large.ini");
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[A]\nx=1\n");
        // Grows the file to 17 MiB behind a valid "[A]" and "x=1". Were it read in spite of its
        // size, the key would be found and the default checked below would not come back.
        ASSERT_TRUE(f.resize(17 * 1024 * 1024));
    }
    struct Case {
        QString file;
        int code;
    };
    // The empty name is refused before it can mean some folder. /dev/zero opens and reads without
    // ever ending, so it has to be turned away for not being a regular file, not by reading it.
    const Case cases[] = {
        {folder, profile::AccessDenied},
        {large, profile::FileTooLarge},
        {QString(), profile::InvalidParameter},
        {QStringLiteral("/dev/zero"), profile::AccessDenied},
    };
    for (const Case& c : cases) {
        const std::string name = c.file.toStdString();
        EXPECT_EQ(get(c.file, "A", "x", "dflt"), QStringLiteral("dflt")) << name;
        EXPECT_EQ(profile::lastError().code, c.code) << name;
        EXPECT_FALSE(profile::lastError().message.isEmpty()) << name;
        EXPECT_EQ(profile::GetPrivateProfileInt(QStringLiteral("A"), QStringLiteral("x"), 9, c.file), 9u)
            << name;
        // Filled beforehand, so that the empty string checked below shows that a failed read
        // clears the caller's text.
        QString out = QStringLiteral("x");
        EXPECT_EQ(profile::GetPrivateProfileSection(QStringLiteral("A"), &out, 255, c.file), 0u) << name;
        EXPECT_TRUE(out.isEmpty()) << name;
        EXPECT_FALSE(profile::WritePrivateProfileString(QStringLiteral("A"), QStringLiteral("x"),
                                                        QStringLiteral("2"), c.file))
            << name;
        EXPECT_EQ(profile::lastError().code, c.code) << name;
    }
    // The refused writes left the folder's content and the large file's size as they were.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(QFileInfo(large).size(), 17 * 1024 * 1024);
    // A folder that does not exist is not made (outside the settings folder).
    EXPECT_FALSE(profile::WritePrivateProfileString(QStringLiteral("A"), QStringLiteral("x"),
                                                    QStringLiteral("1"), path("no/such/x.ini")));
    // The code differs from the FileNotFound of a missing file in an existing folder, which a
    // write would simply have created.
    EXPECT_EQ(profile::lastError().code, profile::PathNotFound);
}

// Lines that make no sense are skipped by reads, named in the error and carried through writes
// unchanged.
TEST_F(Profile, GarbageAndOverlongLinesAreIgnoredAndKept) {
    const QString file = path("garbage.ini");
    const QByteArray longLine = "Long=" + QByteArray(70000, 'v');
    // The length is given because the bytes contain a null, at which a plain C string would end.
    const QByteArray binary("\x01\x02\x00\xff binary\n", 12);
    write(file, "stray=before any section\n[A]\n" + longLine + "\nx=1\n" + binary + "[broken\ny=2\n");
    EXPECT_EQ(get(file, "A", "x"), QStringLiteral("1"));
    EXPECT_EQ(get(file, "A", "y"), QStringLiteral("2"));
    // A line over the length limit is ignored whole; its key is not found with a shortened value.
    EXPECT_EQ(get(file, "A", "Long"), QStringLiteral("dflt"));
    // A key before the first header belongs to no section, and an empty section name does not
    // reach it either.
    EXPECT_EQ(get(file, "", "stray"), QStringLiteral("dflt"));
    EXPECT_EQ(profile::lastError().code, profile::InvalidData);
    EXPECT_TRUE(profile::lastError().message.contains(QLatin1String("line 1, 3, 5, 6")))
        << profile::lastError().message.toStdString();
    // A write keeps the lines it did not understand.
    ASSERT_TRUE(profile::WritePrivateProfileString(QStringLiteral("A"), QStringLiteral("x"),
                                                   QStringLiteral("9"), file));
    const QByteArray after = read(file);
    EXPECT_TRUE(after.contains(longLine));
    EXPECT_TRUE(after.contains("stray=before any section\n"));
    EXPECT_TRUE(after.contains("[broken\n"));
    EXPECT_EQ(get(file, "A", "x"), QStringLiteral("9"));
}

// Names and values are checked before anything is written, as one with a line break, bracket or
// equals sign in the wrong place would be read back as other lines than those meant.
TEST_F(Profile, RefusesNamesAndValuesThatWouldChangeTheFilesShape) {
    const QString file = path("shape.ini");
    write(file, "[A]\nx=1\n");
    struct Case {
        OptionalText section, key, value;
    };
    // For instance, the value "1\nAdmin=1" would add a second key, and the key ";x" would turn
    // into a comment. Each row breaks one rule, so a row that is accepted points to the check that
    // failed.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("x"), QStringLiteral("1")},
        {QStringLiteral("A]x"), QStringLiteral("x"), QStringLiteral("1")},
        {QStringLiteral("A\n[B"), QStringLiteral("x"), QStringLiteral("1")},
        {QStringLiteral("A"), QStringLiteral("x=y"), QStringLiteral("1")},
        {QStringLiteral("A"), QStringLiteral(""), QStringLiteral("1")},
        {QStringLiteral("A"), QStringLiteral("[B]"), QStringLiteral("1")},
        {QStringLiteral("A"), QStringLiteral(";x"), QStringLiteral("1")},
        {QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1\nAdmin=1")},
        {QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1\r")},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(profile::WritePrivateProfileString(c.section, c.key, c.value, file))
            << c.section.value_or(QStringLiteral("<null>")).toStdString() << "/"
            << c.key.value_or(QString()).toStdString();
        EXPECT_EQ(profile::lastError().code, profile::InvalidParameter);
    }
    // The entries of a whole section are held to the same rules: neither may pose as a header nor
    // hold a second line.
    EXPECT_FALSE(profile::WritePrivateProfileSection(QStringLiteral("A"),
                                                     profile::joinList({QStringLiteral("[B]")}), file));
    EXPECT_FALSE(profile::WritePrivateProfileSection(QStringLiteral("A"),
                                                     profile::joinList({QStringLiteral("a=1\nb=2")}), file));
    EXPECT_EQ(read(file), "[A]\nx=1\n");
    // With all three names null the Windows call asks for cached settings to be flushed; it
    // succeeds here as well, unlike the first row above, where a key is given without a section.
    EXPECT_TRUE(profile::WritePrivateProfileString(std::nullopt, std::nullopt, std::nullopt, file));
}

// A write that breaks off halfway must leave the settings as they were, not a shortened file.
TEST_F(Profile, AFailedWriteLeavesTheOldFileWhole) {
    const QString file = path("full.ini");
    write(file, "[A]\nx=1\n");
    // A file size limit stands in for a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Room for the small old file but not for the 20000 characters of the new value. SIGXFSZ is
    // ignored above because by default it ends the process; ignored, the write returns an error
    // instead. Only the soft limit is lowered, since an ordinary process may raise that again up
    // to the hard one.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = profile::WritePrivateProfileString(QStringLiteral("A"), QStringLiteral("big"),
                                                       QString(20000, QLatin1Char('b')), file);
    // Put back before the first check, because the limit holds for the whole process, including
    // any output or files of the test run.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(ok);
    EXPECT_EQ(profile::lastError().code, profile::WriteFault);
    EXPECT_EQ(read(file), "[A]\nx=1\n");
    // What was partly written must be cleaned up too, leaving the settings file alone in the
    // folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("full.ini")});
}

// Each write reads the file, changes it and stores it again. If two writers overlapped, the later
// one would store its older copy and drop the other's key, so all 100 keys must be there at the
// end.
TEST_F(Profile, WritersInSeveralThreadsLoseNothing) {
    const QString file = path("busy.ini");
    QList<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        // Threads 0 and 2 share section S0, 1 and 3 share S1, so writers meet within a section as
        // well as in the file. The key holds the thread and the round, as in "k2_7", so no writer
        // replaces another's key. The lambda copies t, which changes as the loop goes on.
        threads.append(QThread::create([file, t] {
            for (int i = 0; i < 25; ++i)
                profile::WritePrivateProfileString(QStringLiteral("S%1").arg(t % 2),
                                                   QStringLiteral("k%1_%2").arg(t).arg(i), QString::number(i),
                                                   file);
        }));
        threads.last()->start();
    }
    // Waiting first is needed twice over: a QThread must not be destroyed while it runs, and the
    // reads below need every write finished.
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(
                get(file, t % 2 ? "S1" : "S0", QStringLiteral("k%1_%2").arg(t).arg(i).toLatin1().constData()),
                QString::number(i));
}

// Names without a folder are resolved inside the user's settings folder, which follows
// XDG_CONFIG_HOME; absolute paths and the empty name are left as given.
TEST(ProfilePaths, RelativeNamesLiveInTheUsersSettingsFolder) {
    // A settings folder of its own, whatever the environment says.
    QTemporaryDir home;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const QString folder = profile::settingsFolder();
    EXPECT_EQ(folder, home.path() + QStringLiteral("/corvane"));
    // None of these files exists yet, so the name keeps the spelling it was asked with, as
    // "Fennic.INI" shows.
    for (const char* name :
         {"dalvo.ini", "Fennic.INI", "rusko.ini", "tovan.ini", "corvanekeystead.ini", "lurra.ini"})
        EXPECT_EQ(profile::resolvePath(QString::fromLatin1(name)),
                  folder + QLatin1Char('/') + QString::fromLatin1(name));
    EXPECT_EQ(profile::resolvePath(QStringLiteral("/tmp/x/legacy.ini")), QStringLiteral("/tmp/x/legacy.ini"));
    EXPECT_EQ(profile::resolvePath(QString()), QString());

    // The first write makes the folder; the file is the user's alone; a name
    // differing in case finds the same file.
    EXPECT_TRUE(profile::WritePrivateProfileString(QStringLiteral("SETTINGS"), QStringLiteral("Server"),
                                                   QStringLiteral("(local)"), QStringLiteral("Fennic.INI")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Fennic.INI")));
    // Neither the group nor others may read the file, since settings can hold private values.
    EXPECT_EQ(QFile::permissions(folder + QStringLiteral("/Fennic.INI")) &
                  (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
    // Now that Fennic.INI exists, any spelling leads to it. Otherwise a case-sensitive file system
    // would get a second file beside the first.
    EXPECT_EQ(profile::resolvePath(QStringLiteral("fennic.ini")), folder + QStringLiteral("/Fennic.INI"));
    QString out;
    profile::GetPrivateProfileString(QStringLiteral("settings"), QStringLiteral("server"), QString(), &out,
                                     255, QStringLiteral("FENNIC.ini"));
    EXPECT_EQ(out, QStringLiteral("(local)"));
    // A null array means that the variable was not set; it is then removed again instead of being
    // set to an empty text.
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

// The problem handler hears of a file's problem at its first occurrence and not again, while
// lastError() still reports it to each caller.
TEST_F(Profile, ProblemsAreToldOncePerFileAndRun) {
    struct Told {
        QString path;
        int code;
        QString message;
    };
    QList<Told> told;
    // The handler writes to the local list by reference, so it must be taken off again before this
    // test ends.
    profile::setProblemHandler([&](const QString& p, const profile::Error& e) {
        told.append({p, e.code, e.message});
    });
    const QString folder = path("folder.ini");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString garbage = path("garbage.ini");
    static const char kGarbage[] = "\x01\x02\x00 not a setting\n[A]\nx=1\n";
    // sizeof counts the literal's closing null, which the 1 takes off, and keeps the null inside
    // the text.
    write(garbage, QByteArray(kGarbage, sizeof kGarbage - 1));
    // A plain file takes the place of the folder that "blocked/x.ini" would need, so that path
    // cannot be reached or created.
    write(path("blocked"), "a file where a folder should be");
    const QString blocked = path("blocked/x.ini");
    const QString fresh = path("fresh.ini"); // missing at first: no problem
    const QString good = path("good.ini");
    write(good, "[A]\nx=1\n");
    // The second round meets the same problems again and must add nothing. The file fresh.ini is
    // missing only at the first read and is created by the write after it.
    for (int round = 0; round < 2; ++round) {
        for (const QString& file : {folder, garbage, blocked, fresh, good}) {
            get(file, "A", "x");
            profile::WritePrivateProfileString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"),
                                               file);
        }
    }
    const struct {
        QString file;
        int code;
    } expected[] = {
        {folder, profile::AccessDenied}, {garbage, profile::InvalidData}, {blocked, profile::PathNotFound}};
    // Ends the test on a wrong count, because the loop below indexes the list. Entries come in the
    // order in which the files were first touched.
    ASSERT_EQ(told.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(told[i].path, expected[i].file);
        EXPECT_EQ(told[i].code, expected[i].code) << told[i].message.toStdString();
        EXPECT_TRUE(told[i].message.contains(expected[i].file)) << told[i].message.toStdString();
    }
    // The caller still reads the problem after the handler ran.
    get(folder, "A", "x");
    EXPECT_EQ(profile::lastError().code, profile::AccessDenied);
    EXPECT_EQ(get(fresh, "A", "x"), QStringLiteral("2"));
    profile::setProblemHandler({});
}

// The folder for settings of the whole machine must not depend on which user runs the program.
TEST(ProfilePaths, TheMachineFolderIsEveryUsersAndTheRegistrysLocalMachineFolder) {
    const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedDirs = qgetenv("XDG_CONFIG_DIRS");
    const QByteArray savedStore = qgetenv("CORVANE_REGISTRY_MACHINE");
    // Both variables can move the machine folder, so they are cleared to check the default place,
    // whatever the test run's own environment sets.
    qunsetenv("XDG_CONFIG_DIRS");
    qunsetenv("CORVANE_REGISTRY_MACHINE");
    QTemporaryDir first, second;
    QStringList folders;
    // Two different user folders stand for two users: the settings folder follows each, while the
    // machine folder must come out the same both times.
    for (const QTemporaryDir* user : {&first, &second}) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(user->path()));
        folders << profile::machineFolder();
        EXPECT_EQ(profile::settingsFolder(), user->path() + QStringLiteral("/corvane"));
    }
    EXPECT_EQ(folders, QStringList(2, QStringLiteral("/etc/xdg/corvane")));
    // A machine store placed elsewhere takes the folder with it.
    qputenv("CORVANE_REGISTRY_MACHINE", "/srv/corvane/machine/registry.json");
    // The variable names the registry file; the machine folder is the folder that holds it.
    EXPECT_EQ(profile::machineFolder(), QStringLiteral("/srv/corvane/machine"));
    // Puts a variable back as found, removing it if it was not set before, so that later tests in
    // this process see their usual environment.
    const auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("XDG_CONFIG_HOME", savedHome);
    restore("XDG_CONFIG_DIRS", savedDirs);
    restore("CORVANE_REGISTRY_MACHINE", savedStore);
}
