// The wizard on a server of the test's own, as the server stops under it and starts again: each
// page's press that reads the server says why once (a box, or a line where the page writes its
// progress), claims no database missing and leaves the page and its typing; back, the same press
// goes on.

#include "database/suitedb.h"
#include "lurrawizard/wizard.h"
#include "platform/forms/dialogs.h"
#include "platform/server/credentials.h"
#include "platform/server/localserver.h"
#include "tests/support/lostsweep.h"
#include "tests/support/modal.h"
#include "tests/support/ownlocalinstance.h"

#include <QDir>
#include <QTemporaryDir>

using namespace lurra;

namespace {

QString pathOf(const QString& database) {
    return QDir(server::databaseFolder()).absoluteFilePath(database + QStringLiteral(".mdf"));
}

QStringList lines(const QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

// One page's press: how the page is reached, the press, and what shows the press went on once
// the server is back.
struct PageCase {
    QString name;
    bool split = false;
    int step = 0;
    std::function<void(Wizard&)> fill; // the page's typing, as the user types it
    std::function<void(Wizard&)> press;
    bool progressLine = false; // the page says why in its progress list, not in a box
    std::function<bool(const Wizard&)> wentOn;
    QLabel* Wizard::*message = nullptr; // or in its own message line, not in a box
};

// Pages no press of which reads the server.
// 0: the operation is picked; 4: the report's print surface, never shown; 6 and 10: the finished
// texts; 8 and 11: ticking an incident is the list's own (the incidents are read by the Next before).

TEST(LostServer, EachPageSaysWhyOnceAndKeepsWhatItShows) {
    testsupport::OwnLocalInstance own(QStringLiteral("/tmp/lwl-XXXXXX"));
    server::LocalServer local;
    QString error;
    ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
    for (const QString& name : {QStringLiteral("alder"), QStringLiteral("embers")}) {
        ASSERT_TRUE(suitedb::createSuiteDatabase(local, name, &error)) << error.toStdString();
        for (int id : {1, 2})
            ASSERT_TRUE(local.execute(name,
                                      QStringLiteral("INSERT INTO incidents (incidentid, incidentnumber, "
                                                     "incidentname) VALUES (%1, 'AZ-%1', '%2 %1')")
                                          .arg(id)
                                          .arg(name),
                                      &error))
                << error.toStdString();
    }
    server::Credentials::Files files;
    files.local = local.options().credentialsFile;
    const QString password =
        server::Credentials(files).password(server::LocalServer::instanceName(), QStringLiteral("VESAPP"));
    ASSERT_FALSE(password.isEmpty());

    const auto typeInto = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        QTest::keyClicks(box, text);
    };
    const auto nextKey = [](Wizard& w) { QTest::mouseClick(w.cmdNav[3], Qt::LeftButton); };
    const std::vector<PageCase> cases{
        {QStringLiteral("server page"), false, 1, [&](Wizard& w) { typeInto(w.txtPassword, password); },
         nextKey, false, [](const Wizard& w) { return w.stepIndex() == 2; }, &Wizard::lblMessage},
        {QStringLiteral("merge paths"), false, 2,
         [&](Wizard& w) {
             typeInto(w.txtDataBasePath[0], pathOf(QStringLiteral("alder")));
             typeInto(w.txtDataBasePath[1], pathOf(QStringLiteral("embers")));
             typeInto(w.txtDataBasePath[2], pathOf(QStringLiteral("merged")));
         },
         nextKey, false, [](const Wizard& w) { return w.stepIndex() == 3; }},
        {QStringLiteral("check"),
         false,
         3,
         {},
         [](Wizard& w) { QTest::mouseClick(w.cmdCheckDB, Qt::LeftButton); },
         true,
         [](const Wizard& w) { return w.checkCompleted; }},
        {QStringLiteral("split paths"), true, 7,
         [&](Wizard& w) {
             typeInto(w.txtDataBasePath[3], pathOf(QStringLiteral("alder")));
             typeInto(w.txtDataBasePath[4], pathOf(QStringLiteral("kept")));
         },
         nextKey, false,
         [](const Wizard& w) { return w.stepIndex() == 8 && w.lstIncidents->topLevelItemCount() == 2; }},
    };

    QTemporaryDir work;
    forms::DialogScript boxes([](const QString&) {});
    testsupport::ModalGuard guard;
    QStringList offenders;
    for (const PageCase& c : cases) {
        Wizard::Options o;
        o.programFolder = testsupport::sourceDir() + QStringLiteral("/lurrawizard/files");
        o.workFolder = work.path();
        o.workA = QStringLiteral("w_a_lost");
        o.workB = QStringLiteral("w_b_lost");
        o.derivePassword = [](const QString& typed) { return typed; };
        Wizard w(o);
        w.show();
        if (c.split) w.optSplit->setChecked(true);
        // The pages before, as the user goes through them.
        w.next();
        if (c.step != 1) {
            cases[0].fill(w);
            w.next();
        }
        if (c.step == 3) {
            cases[1].fill(w);
            w.next();
        }
        ASSERT_EQ(w.stepIndex(), c.step) << c.name.toStdString() << w.lblIDMessage->text().toStdString();
        if (c.fill) c.fill(w);
        QApplication::processEvents();
        const QStringList shown = testsupport::shownState(&w);
        const QStringList progress = lines(w.lstProgress[0]);
        ASSERT_TRUE(local.stop());
        const size_t boxesBefore = boxes.shown().size();
        c.press(w);
        QApplication::processEvents();
        const size_t said = boxes.shown().size() - boxesBefore;
        // What the page says why on is left out of the comparison.
        QString saidOn;
        if (c.progressLine) {
            const QStringList now = lines(w.lstProgress[0]);
            if (said != 0 || now.size() != progress.size() + 1 || now.mid(0, progress.size()) != progress ||
                !now.back().contains(QLatin1String("does not answer")))
                offenders << c.name + QStringLiteral(": one progress line naming the lost server wanted, ") +
                                 QString::number(said) + QStringLiteral(" boxes and lines: ") +
                                 now.mid(progress.size()).join(QStringLiteral(" / "));
            saidOn = w.lstProgress[0]->objectName();
        } else if (c.message) {
            QLabel* line = w.*c.message;
            if (said != 0 || line->text() != QLatin1String("The server is stopped."))
                offenders << c.name + QStringLiteral(": its line saying the server is stopped wanted: ") +
                                 QString::number(said) + QStringLiteral(" boxes, ") + line->text();
            saidOn = line->objectName();
        } else if (said != 1 || !boxes.shown().back().text.contains(QLatin1String("does not answer"))) {
            offenders << c.name + QStringLiteral(": one box naming the lost server wanted: ") +
                             QString::number(said) + QStringLiteral(" boxes ") +
                             (said ? boxes.shown().back().text : QString());
        }
        QStringList now = testsupport::shownState(&w), before = shown;
        if (!saidOn.isEmpty()) {
            const auto ofIt = [&](const QString& l) { return l.startsWith(saidOn + QLatin1Char(' ')); };
            now.removeIf(ofIt);
            before.removeIf(ofIt);
        }
        if (now != before)
            offenders << c.name + QStringLiteral(": changed what it shows: ") +
                             testsupport::shownChanges(before, now);
        if (w.stepIndex() != c.step) offenders << c.name + QStringLiteral(": left its page");
        ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
        const size_t boxesBack = boxes.shown().size();
        c.press(w);
        QApplication::processEvents();
        if (boxes.shown().size() != boxesBack || !c.wentOn(w))
            offenders << c.name + QStringLiteral(": the server back, the press did not go on: ") +
                             w.lblIDMessage->text() + w.lblSplitIDmsg->text() + w.lblMessage->text() +
                             lines(w.lstProgress[0]).join(QStringLiteral(" / "));
        w.close();
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

} // namespace
