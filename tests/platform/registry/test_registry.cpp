/*
 * Checks a registry API in the Windows style that keeps its keys in JSON files, one for the
 * machine and one for the user, found through two environment variables. The fixture points both
 * variables at a temporary folder before a test and puts the old values back after it, so the
 * calls under test act on files that the test can also plant, read and inspect directly. Handles,
 * rights and return codes are checked through tables of cases walked in order. The conversions
 * between values and raw bytes are tested last, without a store.
 */
#include "platform/registry/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace registry;

namespace {

// Each test has stores of its own, never the system's.
class Registry : public ::testing::Test {
protected:
    // Removed with its contents when the fixture object goes, and gtest builds a new fixture for
    // each test, so no key outlives its test.
    QTemporaryDir dir;
    QByteArray savedMachine, savedUser;
    QString machine, user;

    // Neither file exists yet, nor do the folders above them, so the first write through the API
    // has to create the whole path. The environment belongs to the process, hence the saved copies
    // for TearDown.
    void SetUp() override {
        savedMachine = qgetenv("CORVANE_REGISTRY_MACHINE");
        savedUser = qgetenv("CORVANE_REGISTRY_USER");
        machine = dir.filePath(QStringLiteral("etc/corvane/registry.json"));
        user = dir.filePath(QStringLiteral("home/corvane/registry.json"));
        qputenv("CORVANE_REGISTRY_MACHINE", QFile::encodeName(machine));
        qputenv("CORVANE_REGISTRY_USER", QFile::encodeName(user));
    }
    void TearDown() override {
        restore("CORVANE_REGISTRY_MACHINE", savedMachine);
        restore("CORVANE_REGISTRY_USER", savedUser);
    }
    // qgetenv gives a null array for a variable that is not set, so null leads to removal; setting
    // it to an empty string would leave a variable that was not there before.
    static void restore(const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Bypasses the API to plant a file as is. WriteOnly truncates, so a second call on the same
    // file replaces its content. The function returns void because ASSERT_TRUE needs that, and a
    // failed assertion leaves this function, not the test that called it.
    static void write(const QString& file, const QByteArray& data) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // A key's value as text, or the error code.
    static std::string query(HKEY root, const QString& path, const QString& name) {
        // Opens, reads and closes in one go, and folds failures into the text: a missing key and a
        // missing value both come back as "error 2", so a table needs just one expected string per
        // case.
        HKEY k{};
        if (const LONG r = RegOpenKeyEx(root, path, KEY_READ, &k); r != ERROR_SUCCESS)
            return "error " + std::to_string(r);
        QByteArray data;
        // The room offered, in bytes. A longer value would come back as an error text, not cut
        // off.
        DWORD type = 0, size = 1024;
        const LONG r = RegQueryValueEx(k, name, &type, &data, &size);
        RegCloseKey(k);
        if (r != ERROR_SUCCESS) return "error " + std::to_string(r);
        return type == REG_DWORD ? std::to_string(dwordFromData(data)) : stringFromData(data).toStdString();
    }
};

// Five nested keys: the drive and folders of a file path are ordinary key names here, and "C:" has
// to be accepted as one of them.
const QString kLegacy = QStringLiteral("Software\\Corvane\\C:\\Incidents\\fire2005.mdb");

} // namespace

TEST_F(Registry, CreatesKeysAndKeepsTypedValues) {
    HKEY k{};
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kLegacy, KEY_ALL_ACCESS, &k, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(RegSetValueEx(k, QStringLiteral("Serial#"), REG_SZ, stringData(QStringLiteral("s3cr3t-hash"))),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(k, QStringLiteral("Count"), REG_DWORD, dwordData(42)), ERROR_SUCCESS);
    // An empty name addresses the key's default value.
    EXPECT_EQ(RegSetValueEx(k, QString(), REG_SZ, stringData(QStringLiteral("default"))), ERROR_SUCCESS);
    // The length is given because the data starts with a zero byte; without it the array would end
    // there and be empty.
    const QByteArray binary("\x00\x01\xff\x00", 4);
    EXPECT_EQ(RegSetValueEx(k, QStringLiteral("Blob"), REG_BINARY, binary), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);

    // Every key on the way exists; names compare without regard to case.
    struct Case {
        QString path, name;
        const char* value;
    };
    // A trailing backslash is accepted when opening. "software\corvane" exists as a step of the
    // longer path but holds no values, so it gives the same error 2 as a key that was never made.
    const Case cases[] = {
        {kLegacy, QStringLiteral("Serial#"), "s3cr3t-hash"},
        {kLegacy.toUpper(), QStringLiteral("serial#"), "s3cr3t-hash"},
        {kLegacy + QLatin1Char('\\'), QStringLiteral("COUNT"), "42"},
        {kLegacy, QString(), "default"},
        {kLegacy, QStringLiteral("Missing"), "error 2"},
        {QStringLiteral("software\\corvane"), QStringLiteral("Serial#"), "error 2"},
        {QStringLiteral("Software\\Nothing"), QStringLiteral("Serial#"), "error 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(query(HKEY_LOCAL_MACHINE, c.path, c.name), c.value)
            << c.path.toStdString() << " " << c.name.toStdString();
    // The user's store is another one.
    EXPECT_EQ(query(HKEY_CURRENT_USER, kLegacy, QStringLiteral("Serial#")), "error 2");

    // The first create made this key on its way down, so a second create under another spelling
    // opens it instead of adding a twin.
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\corvane"), KEY_READ, &k, &disposition),
        ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    HKEY sub{};
    // The path is relative to the handle k, not to a root, and picks up where "SOFTWARE\corvane"
    // ends.
    ASSERT_EQ(RegOpenKeyEx(k, QStringLiteral("c:\\incidents\\FIRE2005.MDB"), KEY_READ, &sub), ERROR_SUCCESS);
    QByteArray data;
    // On input the size is the room in the buffer, on return the length of the value: 16 goes in
    // and 4 comes out.
    DWORD type = 0, size = 16;
    EXPECT_EQ(RegQueryValueEx(sub, QStringLiteral("blob"), &type, &data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(data, binary);
    EXPECT_EQ(size, 4u);
    RegCloseKey(sub);
    RegCloseKey(k);
}

TEST_F(Registry, QueriesReportSizesAsThePlatformDoes) {
    HKEY k{};
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, QStringLiteral("Software\\Corvane"), KEY_ALL_ACCESS, &k),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(k, QStringLiteral("Name"), REG_SZ, stringData(QStringLiteral("abc"))),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(k, QStringLiteral("Path"), REG_EXPAND_SZ, stringData(QStringLiteral("%HOME%"))),
              ERROR_SUCCESS);
    // room is the size passed in; size and type are what the variables must hold after the call,
    // whether it succeeds or not.
    struct Case {
        const char* name;
        bool withData;
        DWORD room;
        LONG result;
        DWORD size;
        DWORD type;
    };
    // "abc" takes 3 + 1 = 4 bytes, so 4 is just enough room and 3 is not. "%HOME%" takes 6 + 1 =
    // 7, which shows that it is returned unexpanded. For the missing value, size and type keep the
    // 256 and 99 they came in with.
    const Case cases[] = {
        {"Name", true, 1024, ERROR_SUCCESS, 4, REG_SZ}, // the closing zero counts
        {"Name", true, 4, ERROR_SUCCESS, 4, REG_SZ},
        {"Name", true, 3, ERROR_MORE_DATA, 4, REG_SZ}, // too little room: the room needed
        {"Name", false, 0, ERROR_SUCCESS, 4, REG_SZ},  // size only
        {"Path", true, 256, ERROR_SUCCESS, 7, REG_EXPAND_SZ},
        {"None", true, 256, ERROR_FILE_NOT_FOUND, 256, 99},
    };
    for (const Case& c : cases) {
        // Recognisable starting values, so that a call which writes to its outputs when it should
        // not is noticed.
        QByteArray data("untouched");
        DWORD size = c.room, type = 99;
        EXPECT_EQ(RegQueryValueEx(k, QString::fromLatin1(c.name), &type, c.withData ? &data : nullptr, &size),
                  c.result)
            << c.name << " " << c.room;
        EXPECT_EQ(size, c.size) << c.name << " " << c.room;
        EXPECT_EQ(type, c.type) << c.name << " " << c.room;
        if (c.result != ERROR_SUCCESS || !c.withData) {
            EXPECT_EQ(data, QByteArray("untouched")) << c.name;
        }
    }
    QByteArray data;
    // A buffer without a size is refused, since its room is unknown. With neither, the call merely
    // tells whether the value exists.
    EXPECT_EQ(RegQueryValueEx(k, QStringLiteral("Name"), nullptr, &data, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueEx(k, QStringLiteral("Name"), nullptr, nullptr, nullptr), ERROR_SUCCESS);
    // Values that do not fit their type are refused.
    EXPECT_EQ(RegSetValueEx(k, QStringLiteral("D"), REG_DWORD, QByteArray("12")), ERROR_INVALID_PARAMETER);
    // dwordData gives four bytes where a REG_QWORD takes eight.
    EXPECT_EQ(RegSetValueEx(k, QStringLiteral("Q"), REG_QWORD, dwordData(1)), ERROR_INVALID_PARAMETER);
    // One character more than the 16383 that Windows allows in a value name.
    EXPECT_EQ(RegSetValueEx(k, QString(16384, QLatin1Char('n')), REG_SZ, stringData(QString())),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(k);
}

TEST_F(Registry, PathsHandlesAndRightsFailWithTheirCodes) {
    HKEY k{};
    struct Case {
        const char* what;
        std::function<LONG()> call;
        LONG expected;
    };
    // This also creates A, which the two restricted handles below are opened on, while k stays on
    // B until a later case deletes that key.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("A\\B"), KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
    HKEY readOnly{}, setOnly{};
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("A"), KEY_READ, &readOnly), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("A"), KEY_SET_VALUE, &setOnly), ERROR_SUCCESS);
    HKEY out{};
    // The order matters, because the calls run in the loop below and share one store. A cannot be
    // deleted while B exists; "delete leaf" removes B, which turns k into the handle of a deleted
    // key and lets the later delete of A succeed. Cases that need B have to stay above that one.
    const Case cases[] = {
        {"leading backslash",
         [&] { return RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("\\A"), KEY_READ, &out); },
         ERROR_BAD_PATHNAME},
        {"empty name inside",
         [&] { return RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("A\\\\B"), KEY_READ, &out); },
         ERROR_BAD_PATHNAME},
        {"name too long",
         [&] { return RegCreateKeyEx(HKEY_LOCAL_MACHINE, QString(256, QLatin1Char('x')), KEY_READ, &out); },
         ERROR_INVALID_PARAMETER},
        {"no result",
         [&] { return RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("A"), KEY_READ, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"missing key",
         [&] { return RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("A\\C"), KEY_READ, &out); },
         ERROR_FILE_NOT_FOUND},
        {"unknown handle", [&] { return RegOpenKeyEx(HKEY{0x1234}, QStringLiteral("A"), KEY_READ, &out); },
         ERROR_INVALID_HANDLE},
        {"close unknown", [&] { return RegCloseKey(HKEY{0x1234}); }, ERROR_INVALID_HANDLE},
        {"close a root", [&] { return RegCloseKey(HKEY_LOCAL_MACHINE); }, ERROR_SUCCESS},
        {"set through a read handle",
         [&] {
             // Rights are those asked for when the handle was opened, so this handle is refused
             // although the key itself can be written.
             return RegSetValueEx(readOnly, QStringLiteral("v"), REG_SZ, stringData(QStringLiteral("x")));
         },
         ERROR_ACCESS_DENIED},
        {"query through a set handle",
         [&] { return RegQueryValueEx(setOnly, QStringLiteral("v"), nullptr, nullptr, nullptr); },
         ERROR_ACCESS_DENIED},
        {"create under a read handle",
         [&] { return RegCreateKeyEx(readOnly, QStringLiteral("New"), KEY_READ, &out); },
         ERROR_ACCESS_DENIED},
        {"open an existing key under a read handle",
         [&] { return RegCreateKeyEx(readOnly, QStringLiteral("B"), KEY_READ, &out); }, ERROR_SUCCESS},
        {"key with subkeys", [&] { return RegDeleteKey(HKEY_LOCAL_MACHINE, QStringLiteral("A")); },
         ERROR_ACCESS_DENIED},
        {"a root", [&] { return RegDeleteKey(HKEY_LOCAL_MACHINE, QString()); }, ERROR_ACCESS_DENIED},
        {"delete missing", [&] { return RegDeleteKey(HKEY_LOCAL_MACHINE, QStringLiteral("A\\C")); },
         ERROR_FILE_NOT_FOUND},
        {"delete leaf", [&] { return RegDeleteKey(HKEY_LOCAL_MACHINE, QStringLiteral("a\\b")); },
         ERROR_SUCCESS},
        {"handle of a deleted key",
         [&] { return RegSetValueEx(k, QStringLiteral("v"), REG_SZ, stringData(QStringLiteral("x"))); },
         ERROR_KEY_DELETED},
        {"query a deleted key",
         [&] { return RegQueryValueEx(k, QStringLiteral("v"), nullptr, nullptr, nullptr); },
         ERROR_KEY_DELETED},
        {"now without subkeys", [&] { return RegDeleteKey(HKEY_LOCAL_MACHINE, QStringLiteral("A")); },
         ERROR_SUCCESS},
        {"a root that holds nothing",
         [&] { return RegOpenKeyEx(HKEY_CURRENT_CONFIG, QStringLiteral("System"), KEY_READ, &out); },
         ERROR_FILE_NOT_FOUND},
        {"nor takes anything",
         [&] { return RegCreateKeyEx(HKEY_CLASSES_ROOT, QStringLiteral("x"), KEY_ALL_ACCESS, &out); },
         ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;
    // A handle outlives its key and still has to be closed. The first close frees it, and the
    // second finds an unknown handle.
    EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
    RegCloseKey(readOnly);
    RegCloseKey(setOnly);
}

TEST_F(Registry, AMachineStoreThatCannotBeWrittenRefusesWritesOnly) {
    // The tests run as root, so a store nobody may write is one whose folder
    // cannot be made: a file stands where the folder should be.
    write(dir.filePath(QStringLiteral("blocked")), "not a folder");
    // Replaces the path from SetUp; TearDown still restores the value saved before the test. No
    // folder can be made below a regular file, not even by root.
    qputenv("CORVANE_REGISTRY_MACHINE",
            QFile::encodeName(dir.filePath(QStringLiteral("blocked/registry.json"))));
    HKEY k{};
    // For reading, a store that does not exist counts as empty: the key is not found, and access
    // is not denied.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("Software"), KEY_READ, &k),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("Software"), KEY_READ, &k),
              ERROR_ACCESS_DENIED);
    // The empty path means the root itself. Nothing would be created, yet asking for write rights
    // is enough to be refused.
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, QString(), KEY_ALL_ACCESS, &k), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegSetValueEx(HKEY_LOCAL_MACHINE, QStringLiteral("v"), REG_SZ, stringData(QStringLiteral("x"))),
              ERROR_ACCESS_DENIED);
    // The key does not exist either, but the refusal to write is reported ahead of that.
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, QStringLiteral("Software")), ERROR_ACCESS_DENIED);
    // The user's store is not affected.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, QStringLiteral("Software"), KEY_ALL_ACCESS, &k),
              ERROR_SUCCESS);
    RegCloseKey(k);
}

TEST_F(Registry, ABrokenStoreIsReportedAndLeftAlone) {
    // The outer closing brace is missing, so this does not parse.
    const QByteArray garbage = "{\"keys\": [ {\"path\": 12} ]";
    struct Case {
        const char* what;
        QByteArray content;
    };
    // The last two are valid JSON with the wrong structure: an object where the list of keys
    // belongs, and a value lacking its data. One bad value makes the whole store unreadable, not
    // just its key.
    const Case cases[] = {
        {"not JSON", "\x01\x02 garbage"},
        {"cut short", garbage},
        {"wrong shape", "{\"keys\": {}}"},
        {"value without data",
         "{\"keys\": [{\"path\": \"A\", \"values\": [{\"name\": \"v\", \"type\": 1}]}]}"},
    };
    for (const Case& c : cases) {
        write(machine, c.content);
        HKEY k{};
        EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("A"), KEY_READ, &k), ERROR_BADDB) << c.what;
        // B is in none of the contents, so creating it would mean writing the store. Treating a
        // damaged file as empty here would replace it and lose whatever could still be rescued.
        EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("B"), KEY_ALL_ACCESS, &k), ERROR_BADDB)
            << c.what;
        EXPECT_EQ(
            RegSetValueEx(HKEY_LOCAL_MACHINE, QStringLiteral("v"), REG_SZ, stringData(QStringLiteral("x"))),
            ERROR_BADDB)
            << c.what;
        // Compares the bytes after the failed writes, since an error code alone would not show
        // that the file was left as it was.
        QFile f(machine);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.content) << c.what;
    }
    // A folder where the store should be.
    QFile::remove(machine);
    // mkpath makes a folder under the very name of the store file, which is why the file from the
    // last case is removed first.
    QDir().mkpath(machine);
    HKEY k{};
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("A"), KEY_READ, &k), ERROR_BADDB);
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("A"), KEY_ALL_ACCESS, &k), ERROR_BADDB);
    EXPECT_TRUE(QFileInfo(machine).isDir());
}

// Writes to both stores, then looks at the files themselves. The final listing includes hidden
// files, so a temporary or lock file left in the user's folder would fail the test.
TEST_F(Registry, StoresAreWrittenWholeWithTheirOwnersRights) {
    HKEY k{};
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, QStringLiteral("Software\\Corvane"), KEY_ALL_ACCESS, &k),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(k, QStringLiteral("v"), REG_SZ, stringData(QStringLiteral("x"))), ERROR_SUCCESS);
    RegCloseKey(k);
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Corvane"), KEY_ALL_ACCESS, &k),
              ERROR_SUCCESS);
    RegCloseKey(k);
    // The user's store must be closed to group and others alike, so both bits are masked out and
    // have to be clear.
    EXPECT_EQ(QFile::permissions(user) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // The machine's store is shared: other accounts may read it but not write to it.
    EXPECT_TRUE(QFile::permissions(machine) & QFile::ReadOther);
    EXPECT_FALSE(QFile::permissions(machine) & QFile::WriteOther);
    EXPECT_EQ(storePath(HKEY_LOCAL_MACHINE), machine);
    EXPECT_EQ(storePath(HKEY_CURRENT_USER), user);
    // This root has no file behind it, which an empty path expresses.
    EXPECT_TRUE(storePath(HKEY_CURRENT_CONFIG).isEmpty());
    // Nothing is left beside the stores.
    EXPECT_EQ(QDir(QFileInfo(user).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("registry.json")});
}

// Four threads share two keys: 0 and 2 write to T0, 1 and 3 to T1, and all of them to one file.
// The value names carry the thread number, so no write replaces another and all 4 * 20 = 80 must
// be there at the end. If two writers loaded the file and saved it in turn without a lock, the
// later save would drop the other's value.
TEST_F(Registry, WritersInSeveralThreadsLoseNothing) {
    QList<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, as the loop has moved on by the time the thread runs. Each
        // thread opens a handle of its own.
        threads.append(QThread::create([t] {
            HKEY k{};
            RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\T%1").arg(t % 2), KEY_ALL_ACCESS,
                           &k);
            for (int i = 0; i < 20; ++i)
                RegSetValueEx(k, QStringLiteral("v%1_%2").arg(t).arg(i), REG_DWORD, dwordData(i));
            RegCloseKey(k);
        }));
        threads.last()->start();
    }
    // A QThread must have finished before it is deleted, and the checks below need every write to
    // be done.
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    // Thread 2's value 7, for example, is "v2_7" under T0 and reads back as "7".
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(query(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\T%1").arg(t % 2),
                            QStringLiteral("v%1_%2").arg(t).arg(i)),
                      std::to_string(i));
}

// Needs no store, so it does without the fixture.
TEST(RegistryData, ConvertsTheCommonTypes) {
    EXPECT_EQ(stringData(QStringLiteral("ab")), QByteArray("ab\0", 3));
    // Text ends at the first zero, so "cd" is dropped; data without a closing zero, as in the next
    // check, is taken whole.
    EXPECT_EQ(stringFromData(QByteArray("ab\0cd", 5)), QStringLiteral("ab"));
    EXPECT_EQ(stringFromData(QByteArray("ab")), QStringLiteral("ab"));
    EXPECT_EQ(stringFromData(stringData(QStringLiteral("été"))), QStringLiteral("été"));
    // The lowest byte comes first, as spelled out here, so stored data does not depend on the
    // machine's byte order.
    EXPECT_EQ(dwordData(0x01020304), QByteArray("\x04\x03\x02\x01", 4));
    // Above 2147483647, so a detour through a signed 32-bit number would show.
    EXPECT_EQ(dwordFromData(dwordData(4000000000u)), 4000000000u);
    // Data shorter than four bytes gives 0, not the 513 that its two bytes would make.
    EXPECT_EQ(dwordFromData(QByteArray("\x01\x02", 2)), 0u);
}
