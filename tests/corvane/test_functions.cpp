// The release-date check, the support box and the wait box as the programs call them.
#include "corvane/functions.h"
#include "corvane/librarysettings.h"
#include "corvane/waitbox.h"
#include "platform/ado/ado.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using testsupport::whenModal;

// Checks release dates against stored resources, then opens the support box and the wait box and
// reads their labels. Each date case has its own dialog script, so the box recorded belongs to
// that case alone. The support box is modal and blocks its caller, so the code that reads and
// closes it is registered before the box is opened. The wait box does not block, and it is shared
// by all Functions objects.
TEST(Functions, ReleaseDateIsCheckedAgainstTheStoredDates) {
    testsupport::TestDatabase db;
    db.exec("INSERT INTO resources (resourceid, name, checkindate, assigndate) VALUES "
            "(1, 'Both', '2024-06-10', '2024-06-12'), (2, 'Neither', NULL, NULL), "
            "(3, 'Check-in with a time', '2024-06-10 14:30', NULL), (4, 'Assign only', NULL, '2024-06-12')");
    auto conn = ado::Connection::create();
    ASSERT_TRUE(conn->Open(db.adoConnectionString()));
    const QString checkIn = " Is Prior To The Check-In Date of ";
    const QString assign = " Is Prior To The Assign Date of ";
    struct Case {
        QString text;
        qint32 resource;
        bool ok;
        QString message;
    } const cases[] = {
        {"06/15/2024", 1, true, ""},
        {"6/12/2024", 1, true, ""},
        {"June 12, 2024", 1, true, ""},
        {"06/11/2024", 1, false, "The Release Date of 06/11/2024" + assign + "06/12/2024"},
        // Before both: the assign date's text replaces the check-in date's.
        {"06/09/2024", 1, false, "The Release Date of 06/09/2024" + assign + "06/12/2024"},
        {"01/01/2000", 2, true, ""},
        {"06/10/2024", 3, true, ""},
        {"06/10/2024 8:00", 3, true, ""},
        {"06/09/2024", 3, false, "The Release Date of 06/09/2024" + checkIn + "06/10/2024"},
        {"06/11/2024", 4, false, "The Release Date of 06/11/2024" + assign + "06/12/2024"},
        {"06/15/2024", 99, false, "Resource Not Found In Database"},
        {"abc", 1, false, "The Entered Release Date: abc Is Not A Valid Date"},
        {"", 1, false, "The Entered Release Date:  Is Not A Valid Date"},
        {"02/30/2024", 1, false, "The Entered Release Date: 02/30/2024 Is Not A Valid Date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        testsupport::TestDialogScript script;
        // Accepted dates queue no answer, as they must not bring up a box.
        if (!c.ok) script.answer(forms::Answer::OK);
        // Only the day counts: resource 3 was checked in at 14:30, yet "06/10/2024 8:00" passes.
        EXPECT_EQ(corvane::Functions().IsReleaseDateOkay(conn, c.resource, c.text), c.ok);
        ASSERT_EQ(script.shown().size(), c.ok ? 0u : 1u);
        if (c.ok) continue;
        EXPECT_EQ(script.shown()[0].text, c.message);
        EXPECT_EQ(script.shown()[0].title, "Corvane Resource Release Date Check");
        EXPECT_EQ(script.shown()[0].icon, forms::Icon::Information);
    }
    // A failure of its own answers False without a box.
    testsupport::TestDialogScript script;
    // Resource 1 passed with this same date above, so False can now come only from the closed
    // connection.
    conn->Close();
    EXPECT_FALSE(corvane::Functions().IsReleaseDateOkay(conn, 1, "06/15/2024"));
    EXPECT_FALSE(corvane::Functions().IsReleaseDateOkay(nullptr, 1, "06/15/2024"));
    EXPECT_TRUE(script.shown().empty());
}

TEST(Functions, SupportBoxShowsTheSettingsOrNeutralTexts) {
    testsupport::ModalGuard guard;
    QStringList seen;
    // Reads the three labels and the button's caption, then presses OK; without that click the
    // modal call would not return. The list is cleared first because both openings fill the same
    // one.
    auto readBox = [&seen](QDialog* d) {
        seen.clear();
        for (const char* name : {"lblContact", "lblHours", "lblUpdates"})
            seen << d->findChild<QLabel*>(name)->text();
        auto* ok = d->findChild<QPushButton*>("cmdOK");
        seen << ok->text();
        ok->click();
    };
    // Settings left by an earlier run would hide the neutral texts.
    QFile::remove(corvane::LibrarySettings::defaultFile());
    whenModal(readBox);
    corvane::Functions().ShowCorvaneSupport();
    // The list stays empty if the box never opened, so its size is checked before it is indexed.
    ASSERT_EQ(seen.size(), 4);
    EXPECT_FALSE(seen[0].isEmpty());
    EXPECT_EQ(seen[3], "&OK");

    // Opening a QFile for writing does not create missing folders.
    QDir().mkpath(QFileInfo(corvane::LibrarySettings::defaultFile()).absolutePath());
    QFile f(corvane::LibrarySettings::defaultFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Support]\nContact=Help desk "
            "555-0100\nHours=06:00-22:00\nUpdates=https://updates.example/corvane\n");
    // Closing writes out the buffered text, which must be in the file before the box reads it.
    f.close();
    whenModal(readBox);
    corvane::Functions().ShowCorvaneSupport();
    EXPECT_EQ(seen.mid(0, 3),
              QStringList({"Help desk 555-0100", "06:00-22:00", "https://updates.example/corvane"}));
}

TEST(Functions, WaitBoxComesAndGoes) {
    corvane::Functions f;
    f.ShowMessageBox("Processing Request Please Wait...");
    // ShowMessageBox has returned with the box still up; a null box must end the test here, before
    // it is used below.
    ASSERT_NE(corvane::waitBox(), nullptr);
    EXPECT_FALSE(corvane::waitBox()->isModal());
    EXPECT_EQ(corvane::waitBox()->findChild<QLabel*>("lblMessage")->text(),
              "Processing Request Please Wait...");
    corvane::Functions().HideMessageBox(); // another object hides the same box
    EXPECT_EQ(corvane::waitBox(), nullptr);
}
