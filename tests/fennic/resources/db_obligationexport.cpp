// The accrual export with the real encryptor: a throwaway GnuPG home and key per test, the file
// decrypted to check it, the capture dated only once the encrypted file exists; the checks
// before anything is written; and finding the encryptor.

#include "tests/fennic/resources/obligationtest.h"

#include "fennic/resources/obligationexport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace fennic;
using obligationtest::kCrLf;

namespace {

const QString kGpg = QStringLiteral("/usr/bin/gpg");
const QString kRecipient = QStringLiteral("accrual@test.invalid");
const QString kCapture = QStringLiteral("12/14/2005 10:30:00 AM");
// What the failure box then tells the user to do.
const QString kAdvice =
    QStringLiteral("Check the encryptor on the Accrual page of File > Options: its Command "
                   "Line Options must name the receiving office's key (--recipient and its "
                   "key id or e-mail address).");

constexpr QFileDevice::Permissions kRights =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
    QFileDevice::ExeOther;

QFileDevice::Permissions rights(const QString& path) {
    return QFile::permissions(path) & kRights;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// A GnuPG home of its own, short enough for the agent's socket, with one key without a
// passphrase; the agent is stopped at the end.
class GnuPG {
public:
    GnuPG()
        : home(QStringLiteral("/tmp/gpgXXXXXX")) {
        qputenv("GNUPGHOME", QFile::encodeName(home.path()));
        ok = run({"--batch", "--pinentry-mode", "loopback", "--passphrase", "", "--quick-gen-key",
                  "Accrual Test <" + kRecipient + ">", "future-default", "default", "never"}) == 0;
    }
    ~GnuPG() {
        QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--kill"), QStringLiteral("gpg-agent")});
        qunsetenv("GNUPGHOME");
    }
    int run(const QStringList& arguments, QByteArray* out = nullptr) {
        QProcess p;
        p.start(kGpg, arguments);
        p.closeWriteChannel();
        if (!p.waitForFinished(-1)) return -1;
        if (out) *out = p.readAllStandardOutput();
        errors = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QByteArray decrypt(const QString& path) {
        QByteArray plain;
        if (run({"--batch", "--decrypt", path}, &plain) != 0) return "(not decrypted) " + errors;
        return plain;
    }

    QTemporaryDir home;
    QByteArray errors;
    bool ok = false;
};

class ExportDb : public obligationtest::AccrualDb {
protected:
    void SetUp() override {
        AccrualDb::SetUp();
        capture("'2005-12-14 10:30:00'", "1");
        // A name the code page has and one it lacks; AD sorts before FED under the same code.
        db.exec(
            "update obligchange set name = 'Café Crew' where name = 'CREW 1';"
            "insert into obligchange (capturedate, accountingcode, name, requestnumber, kindcode, obligcode, "
            "totalamt, change, initial, finalized) values ('2005-12-14 10:30:00', 'P5AB12', 'Ωmega Café', "
            "'C-9', 'HC1', 'AD', 10, 10, 1, 1)");
    }
    void setting(const char* key, const QString& value) { Settings().WriteString("SETTINGS", key, value); }
    QString setting(const char* key) { return Settings().GetString("SETTINGS", key); }
    QString staged(const QString& name) const { return QDir(ExportStagingFolder()).filePath(name); }
    QString exported() const {
        return scalar(
            "select coalesce(string_agg(distinct coalesce(to_char(exportdate, 'MM/DD/YYYY'), '-'), ','), "
            "'') from obligchange where capturedate = '2005-12-14 10:30:00'");
    }
    QString recipientOptions() const { return DefaultEncryptorCommands() + " --recipient " + kRecipient; }
    // The capture's lines sorted by their keys, as the file holds them.
    static QByteArray expectedFile() {
        return QByteArray(
            "OTHER               CONT  0503051214|OTHER|E-1|DOZER|DOZ2|50.00|50.00|1|1\r\n"
            "P5AB12              AD    0501051214|P5AB12|C-9|?mega Caf\xE9|HC1|10.00|10.00|1|1\r\n"
            "P5AB12              FED   0501051214|P5AB12|C-1|Caf\xE9 Crew|HC2|300.00|220.00|1|0\r\n");
    }
    QString questionText() const {
        return "This process will export the obligation report for submission to the Vellmark." + kCrLf +
               "It can only be run once for capture date " + kCapture + kCrLf + kCrLf +
               "Press OK to continue export or CANCEL to stop.";
    }
};

class Export : public ExportDb {
protected:
    void SetUp() override {
        ExportDb::SetUp();
        ASSERT_TRUE(gpg.ok) << gpg.errors.toStdString();
    }
    GnuPG gpg;
};

TEST_F(Export, TheEncryptedFileHoldsTheSortedLinesAndOnlyThenIsTheCaptureDated) {
    const struct {
        const char* kill;
        bool plainKept;
    } cases[] = {{nullptr, false}, {"YES", false}, {"no", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kill ? c.kill : "(empty)");
        db.exec("update obligchange set exportdate = null");
        QDir(FennicDataFolder()).removeRecursively();
        setting("EXPORTKILL", c.kill ? QString::fromLatin1(c.kill) : QString());
        setting("ENCRYPTOR", "");
        setting("ENCRYPTORCOMMANDS", recipientOptions());
        testsupport::TestDialogScript script;
        open();
        EXPECT_EQ(window->msCaptureDate, kCapture);
        ASSERT_TRUE(window->cmdExport->isEnabled());
        ASSERT_FALSE(window->cmdExport->isHidden());
        script.answer(forms::Answer::OK).answer(forms::Answer::OK);
        window->cmdExport->click();
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_EQ(script.shown()[0].text, questionText());
        EXPECT_EQ(script.shown()[0].title, "Obligation Export");
        EXPECT_EQ(script.shown()[0].buttons, (QStringList{"OK", "Cancel"}));
        const QString asc = staged("X-051214-P5AB12.asc");
        EXPECT_EQ(script.last().text,
                  "Export Complete For Capture Date " + kCapture + kCrLf + "File Location: " + asc);
        EXPECT_EQ(script.last().icon, forms::Icon::Information);

        EXPECT_EQ(gpg.decrypt(asc), expectedFile());
        EXPECT_TRUE(readAll(asc).startsWith("-----BEGIN PGP MESSAGE-----"));
        const QString dat = staged("X-051214-P5AB12.dat");
        EXPECT_EQ(QFileInfo::exists(dat), c.plainKept);
        if (c.plainKept) {
            EXPECT_EQ(readAll(dat), expectedFile());
            EXPECT_EQ(rights(dat), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        EXPECT_EQ(rights(ExportStagingFolder()),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_TRUE(QFileInfo(ExportArchiveFolder()).isDir());
        EXPECT_EQ(exported(), today());
        EXPECT_EQ(cell(0, 2), today());
        EXPECT_FALSE(window->cmdExport->isEnabled());
        // The default encryptor was taken and recorded.
        EXPECT_EQ(setting("ENCRYPTOR"), kGpg);
        window.reset();
    }
}

TEST_F(Export, AFailedEncryptionLeavesThePlainFileAndTheCaptureToExportAgain) {
    // No recipient: gpg refuses, and the encrypted file left from an earlier try must not count.
    setting("ENCRYPTORCOMMANDS", "");
    ASSERT_TRUE(CreateExportFolders());
    const QString asc = staged("X-051214-P5AB12.asc");
    {
        QFile stale(asc);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("old");
    }
    testsupport::TestDialogScript script;
    open();
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    window->cmdExport->click();
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_TRUE(script.last().text.startsWith("An Error Occured During Export For Day " + kCapture + kCrLf +
                                              "The encryptor ended with code "))
        << script.last().text.toStdString();
    // Under the code, gpg's own last word on it, then what to do.
    const QStringList lines = script.last().text.split(kCrLf);
    ASSERT_EQ(lines.size(), 4) << script.last().text.toStdString();
    EXPECT_TRUE(lines[2].startsWith("gpg: ")) << script.last().text.toStdString();
    EXPECT_EQ(lines[3], kAdvice);
    EXPECT_EQ(script.last().title, "Obligation Export");
    EXPECT_FALSE(QFileInfo::exists(asc));
    const QString dat = staged("X-051214-P5AB12.dat");
    EXPECT_EQ(readAll(dat), expectedFile());
    EXPECT_EQ(rights(dat), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(exported(), "-");
    EXPECT_TRUE(window->cmdExport->isEnabled());
}

TEST_F(Export, AStampThatFailsKeepsThePlainFileForTheNextTry) {
    setting("ENCRYPTORCOMMANDS", recipientOptions());
    db.exec("create function refuse_stamp() returns trigger language plpgsql as $$ begin raise exception "
            "'refused'; end $$; create trigger refuse_stamp before update on obligchange for each row "
            "execute function refuse_stamp()");
    testsupport::TestDialogScript script;
    open();
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    window->cmdExport->click();
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.last().text, "An Error Occured During Export For Day " + kCapture);
    EXPECT_EQ(readAll(staged("X-051214-P5AB12.dat")), expectedFile());
    EXPECT_EQ(exported(), "-");
}

TEST_F(Export, ShellCharactersInTheOptionsAreArgumentsAndAPathWithBlanksRuns) {
    QTemporaryDir tools;
    const QString encryptor = tools.filePath("my tools/g p g");
    QDir().mkpath(tools.filePath("my tools"));
    ASSERT_TRUE(QFile::link(kGpg, encryptor));
    const QString pwned = tools.filePath("pwned");
    setting("ENCRYPTOR", encryptor);
    setting("ENCRYPTORCOMMANDS", recipientOptions() + " --comment \"a; touch " + pwned +
                                     "\" --comment \"$(touch " + pwned + "2)\"");
    testsupport::TestDialogScript script;
    open();
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    window->cmdExport->click();
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_TRUE(script.last().text.startsWith("Export Complete For Capture Date "))
        << script.last().text.toStdString();
    const QByteArray armored = readAll(staged("X-051214-P5AB12.asc"));
    EXPECT_TRUE(armored.contains(("Comment: a; touch " + pwned).toUtf8())) << armored.constData();
    EXPECT_TRUE(armored.contains(("Comment: $(touch " + pwned + "2)").toUtf8()));
    EXPECT_FALSE(QFileInfo::exists(pwned));
    EXPECT_FALSE(QFileInfo::exists(pwned + "2"));
    EXPECT_EQ(gpg.decrypt(staged("X-051214-P5AB12.asc")), expectedFile());
    // A path found in the setting stays as it was.
    EXPECT_EQ(setting("ENCRYPTOR"), encryptor);
}

TEST_F(Export, F3ExportsAnExportedCaptureAgainAfterTheQuestion) {
    db.exec("update obligchange set exportdate = '2005-12-15'");
    setting("ENCRYPTORCOMMANDS", recipientOptions());
    testsupport::TestDialogScript script;
    open();
    EXPECT_EQ(cell(0, 2), "12/15/2005");
    EXPECT_FALSE(window->cmdExport->isEnabled());
    pressF3();
    EXPECT_TRUE(window->cmdExport->isEnabled());
    script.answer(forms::Answer::OK).answer(forms::Answer::OK);
    // Closing the window while the encryptor runs is refused; the export ends in it.
    bool closed = true;
    QTimer::singleShot(0, window.get(), [&] { closed = window->close(); });
    window->cmdExport->click();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].text, questionText());
    EXPECT_EQ(gpg.decrypt(staged("X-051214-P5AB12.asc")), expectedFile());
    EXPECT_EQ(exported(), today());
    EXPECT_TRUE(window->close());
}

class ExportChecks : public ExportDb {};

TEST_F(ExportChecks, AnEncryptorThatFailsOrWritesNothingLeavesTheCaptureUnexported) {
    // Stand-ins for the user's encryptor: the output goes where "--output" says.
    const struct {
        const char* name;
        const char* body;
        const char* why;
    } cases[] = {
        {"part of an output, then exit 1", "printf 'partial' > \"$2\"\nexit 1\n",
         "The encryptor ended with code 1."},
        {"exit 0 with an empty output", ": > \"$2\"\nexit 0\n", "The encryptor wrote no encrypted file."},
        {"exit 0 with no output", "exit 0\n", "The encryptor wrote no encrypted file."},
        {"its reason on the error output, then exit 2",
         "echo 'encryptor: reading keys' >&2\necho 'encryptor: no valid addressees' >&2\necho >&2\nexit 2\n",
         "The encryptor ended with code 2.\r\nencryptor: no valid addressees"},
    };
    QTemporaryDir tools;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(FennicDataFolder()).removeRecursively();
        const QString encryptor = tools.filePath(QString::fromLatin1(c.name).replace(' ', '_'));
        {
            QFile f(encryptor);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("#!/bin/sh\nwhile [ \"$1\" != --output ]; do shift; done\n") + c.body);
        }
        QFile::setPermissions(encryptor,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setting("ENCRYPTOR", encryptor);
        setting("ENCRYPTORCOMMANDS", "");
        testsupport::TestDialogScript script;
        open();
        script.answer(forms::Answer::OK).answer(forms::Answer::OK);
        window->cmdExport->click();
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_EQ(script.last().text,
                  "An Error Occured During Export For Day " + kCapture + kCrLf + c.why + kCrLf + kAdvice);
        EXPECT_FALSE(QFileInfo::exists(staged("X-051214-P5AB12.asc")));
        EXPECT_EQ(readAll(staged("X-051214-P5AB12.dat")), expectedFile());
        EXPECT_EQ(exported(), "-");
        EXPECT_TRUE(window->cmdExport->isEnabled());
        window.reset();
    }
}

TEST_F(ExportChecks, CodesWithoutRegionUnitStopTheExportBeforeAnythingIsWritten) {
    db.exec("update accountingcodes set regionunit = '' where accountingcode = 'OTHER';"
            "update accountingcodes set regionunit = null where accountingcode = 'P5AB12'");
    testsupport::TestDialogScript script;
    open();
    script.answer(forms::Answer::OK);
    window->cmdExport->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text,
              "WARNING" + kCrLf + kCrLf +
                  "The following accounting code (s) do not have a Region / Unit defined for capture date " +
                  kCapture + kCrLf + "They need to be fixed before exporting." + kCrLf + kCrLf +
                  "Accounting Code (s):" + kCrLf + "OTHER" + kCrLf + "P5AB12" + kCrLf + kCrLf + kCrLf +
                  "Press OK to abort export.");
    EXPECT_EQ(script.last().title, "Accural Export Warning");
    EXPECT_EQ(script.last().icon, forms::Icon::Exclamation);
    EXPECT_EQ(script.last().buttons, (QStringList{"OK"}));
    EXPECT_FALSE(QFileInfo::exists(ExportStagingFolder()));
    EXPECT_EQ(exported(), "-");

    // The check cannot run: the error box, and the export stops.
    db.exec("alter table accountingcodes rename column regionunit to regionunit_gone");
    script.clearShown();
    script.answer(forms::Answer::OK);
    window->cmdExport->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.last().text.startsWith("An Application Error Has Occured In Fennic"))
        << script.last().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ExportStagingFolder()));
}

TEST_F(ExportChecks, AnUnfinalizedCaptureIsRefusedEvenWhenF3OffersTheButton) {
    setting("EXPORT", "No");
    capture("'2005-12-16 08:00:00'");
    testsupport::TestDialogScript script;
    open();
    EXPECT_FALSE(window->mbExportAllowed);
    EXPECT_TRUE(window->cmdExport->isHidden());
    // A finalized capture does not enable it while the setting forbids.
    window->tdbGrid->setRow(1);
    EXPECT_EQ(window->msCaptureDate, kCapture);
    EXPECT_FALSE(window->cmdExport->isEnabled());
    window->tdbGrid->setRow(0);
    pressF3();
    EXPECT_FALSE(window->cmdExport->isHidden());
    EXPECT_TRUE(window->cmdExport->isEnabled());
    script.answer(forms::Answer::OK);
    window->cmdExport->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "Capture Date 12/16/2005 8:00:00 AM Has Not Been Finalized." + kCrLf +
                                      "Only A Finalized Capture Can Be Exported.");
    EXPECT_EQ(script.last().title, "Obligation Export");
    EXPECT_FALSE(QFileInfo::exists(ExportStagingFolder()));
    // Selecting a row sets the button by its rule again.
    window->tdbGrid->setRow(1);
    EXPECT_TRUE(window->cmdExport->isEnabled());
    window->tdbGrid->setRow(0);
    EXPECT_FALSE(window->cmdExport->isEnabled());
}

TEST_F(ExportChecks, TheEncryptorIsTheSettingTheDefaultOrTheAnswerAndMustBeAProgram) {
    QTemporaryDir tools;
    const QString plain = tools.filePath("notes.txt");
    QFile(plain).open(QIODevice::WriteOnly);
    const QString missing = tools.filePath("missing");
    const QString notLocated =
        "Accural Export Encryptor Program Can Not Be Located" + kCrLf + "Export Can Not Be Run";
    const struct {
        QString setting;
        QString defaultPath;
        std::optional<QString> answer; // nothing: no input box; empty: Cancel
        bool found;
        QString stored;
    } cases[] = {
        {kGpg, missing, std::nullopt, true, kGpg},
        {"", kGpg, std::nullopt, true, kGpg},
        {plain, missing, QString(kGpg), true, kGpg},
        {"", missing, QString(), false, ""},
        {"", missing, plain, false, ""},
        {"", missing, QString("gpg"), false, ""},
        {missing, missing, tools.path(), false, missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toStdString() + " / " + c.answer.value_or("(no box)").toStdString());
        setting("ENCRYPTOR", c.setting);
        testsupport::TestDialogScript script;
        open();
        window->DefaultEncryptor = c.defaultPath;
        if (c.answer) {
            if (c.answer->isEmpty())
                script.cancel();
            else
                script.input(*c.answer);
        }
        if (c.found)
            script.answer(forms::Answer::Cancel);
        else
            script.answer(forms::Answer::OK);
        window->cmdExport->click();
        size_t box = 0;
        if (c.answer) {
            ASSERT_GT(script.shown().size(), box);
            EXPECT_EQ(script.shown()[box].kind, forms::DialogKind::Input);
            EXPECT_EQ(script.shown()[box].text, "Enter Encryptor Program Path and Filename");
            EXPECT_EQ(script.shown()[box].title, "Encryptor Program Not Found");
            ++box;
        }
        ASSERT_EQ(script.shown().size(), box + 1);
        if (c.found) {
            EXPECT_EQ(script.last().text, questionText());
            EXPECT_EQ(window->msEncryptorPath, c.stored);
        } else {
            EXPECT_EQ(script.last().text, notLocated);
            EXPECT_EQ(script.last().title, "Accural Export");
        }
        EXPECT_EQ(setting("ENCRYPTOR"), c.stored);
        EXPECT_FALSE(QFileInfo::exists(ExportStagingFolder()));
        window.reset();
    }

    // Options with a quote left open are refused before anything is written.
    setting("ENCRYPTOR", kGpg);
    setting("ENCRYPTORCOMMANDS", "--batch --recipient \"Fire Finance");
    testsupport::TestDialogScript script;
    open();
    script.answer(forms::Answer::OK);
    window->cmdExport->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().text, "Encryptor Command Line Options Are Not Valid");
    EXPECT_FALSE(QFileInfo::exists(ExportStagingFolder()));
    EXPECT_EQ(exported(), "-");
}

} // namespace
