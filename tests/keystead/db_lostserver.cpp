// The administration console on a server of the test's own, as the server stops under it and
// starts again (testsupport::sweepWindow): Refresh and a pick in each of its lists each say why
// once and leave what it shows; back, the next Refresh fills it again.

#include "database/suitedb.h"
#include "keystead/console/frmmain.h"
#include "keystead/console/session.h"
#include "platform/forms/dialogs.h"
#include "platform/server/credentials.h"
#include "platform/server/localserver.h"
#include "tests/support/lostsweep.h"
#include "tests/support/modal.h"
#include "tests/support/ownlocalinstance.h"

#include <QAction>

using namespace keystead;

namespace {

TEST(LostServer, TheConsoleKeepsWhatItShowsAndSaysWhyOnce) {
    testsupport::OwnLocalInstance own(QStringLiteral("/tmp/ksl-XXXXXX"));
    server::LocalServer local;
    QString error;
    ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
    // Two databases: the first pick in the list chooses another than the one shown.
    for (const QString& name : {QStringLiteral("alder"), QStringLiteral("embers")})
        ASSERT_TRUE(suitedb::createSuiteDatabase(local, name, &error)) << error.toStdString();
    resetSession();
    Session& s = session();
    s.SessionServer = QStringLiteral("(local)");
    s.SessionLogin = QStringLiteral("VESAPP");
    server::Credentials::Files files;
    files.local = local.options().credentialsFile;
    s.SessionPassword =
        server::Credentials(files).password(QStringLiteral("(local)"), QStringLiteral("VESAPP"));

    forms::DialogScript boxes([](const QString&) {});
    testsupport::ModalGuard guard;
    frmMain main;
    main.LoadDBs(QStringLiteral("embers"));
    main.show();
    QApplication::processEvents();

    testsupport::ServerLoss server;
    // The console opens a connection for each command: every press reaches for the server.
    bool stopped = false;
    server.lose = [&] {
        ASSERT_TRUE(local.stop());
        stopped = true;
    };
    server.found = [&] { return stopped; };
    server.nextAction = [&] {
        ASSERT_TRUE(local.ensureRunning(&error)) << error.toStdString();
        stopped = false;
    };
    server.restore = server.nextAction;
    server.lostText = QStringLiteral("does not answer");
    server.live = {QStringLiteral("lvwProcesses")};
    const std::vector<testsupport::Press> menu{
        {QStringLiteral("refresh"),
         [&] { main.findChild<QAction*>(QStringLiteral("mnuRefresh"))->trigger(); }}};
    const QStringList offenders =
        testsupport::sweepWindow(&main, QStringLiteral("frmMain"), boxes, server, menu);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
    resetSession();
}

} // namespace
