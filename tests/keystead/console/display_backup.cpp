// Backup Now by the keyboard and the mouse, on a screen with a window manager: a backup file of the
// name typed that exists already is replaced only when the user answers Yes.

#include "keystead/console/frmbackup.h"
#include "keystead/console/session.h"
#include "platform/server/administration.h"
#include "tests/keystead/console/consoletest.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testdisplay.h"
#include "tests/support/testsupport.h"
#include "tests/support/userkeys.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keystead;

namespace {

QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The box's text wrapped by the box may break the path: compared without line breaks.
QString flat(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

TEST(BackupNowByKeys, AnExistingBackupIsReplacedOnlyWhenTheUserSaysYes) {
    QTemporaryDir dir;
    consoletest::signIn(dir.path());
    testsupport::TestDatabase db;
    const QString folder = dir.path() + QStringLiteral("/Manual");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/nightly.BAK");
    // The file of the name: another database's backup, which a careless press must not lose.
    {
        QFile older(file);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("the older backup");
    }
    const struct {
        const char* name;
        testsupport::BoxAnswer answer;
        bool replaced;
    } cases[] = {
        {"Enter takes No", {"Enter", Qt::Key_Return}, false},
        {"Escape", {"Escape", Qt::Key_Escape}, false},
        {"No clicked", {"No", Qt::Key_unknown, QStringLiteral("No")}, false},
        {"Yes clicked", {"Yes", Qt::Key_unknown, QStringLiteral("Yes")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = digest(file);
        frmBackupDB dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::hasKeyboard(&dialog); }, 15000));
        ASSERT_EQ(testsupport::clickInOpenList(dialog.cboDatabases,
                                               [&] { return dialog.cboDatabases->findText(db.name()); }),
                  testsupport::OpenListPick::Picked);
        for (QLineEdit* box : {dialog.txtName, dialog.txtDestination}) {
            testsupport::clickAt(box);
            testsupport::pressKey(Qt::Key_A, Qt::ControlModifier);
            testsupport::typeKeys(box == dialog.txtName ? QStringLiteral("nightly") : folder);
        }
        // The question, then (after Yes) the backup's own word.
        testsupport::AnswerBoxes boxes({c.answer, {"Enter", Qt::Key_Return}});
        testsupport::pressKey(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() >= (c.replaced ? 2 : 1); }, 15000));
        EXPECT_EQ(flat(boxes.texts.value(0)),
                  QStringLiteral("The backup file %1 exists. Do you want to replace it? No keeps it; type "
                                 "another name to back up beside it.")
                      .arg(QDir::toNativeSeparators(file)));
        if (c.replaced) {
            EXPECT_TRUE(boxes.texts.value(1).startsWith(QStringLiteral("Backup completed successfully.")))
                << boxes.texts.value(1).toStdString();
            server::Failure f;
            EXPECT_TRUE(server::verifyArchive(file, &f)) << f.text.toStdString();
        } else {
            QApplication::processEvents();
            EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" / ").toStdString();
            EXPECT_EQ(digest(file), before);
        }
        // The dialog stays, with what was typed.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.txtName->text(), QStringLiteral("nightly"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("nightly.BAK")});
    }
}
