// The report viewer's parameter windows opened while the server is stopped, on the test's own X
// display, their boxes answered with Enter: one box says why, the window keeps its print kind
// and date and shows that its lists could not be read; each press while the server stays away
// says why again; the server started, the next press reads the lists and the report runs. A pick
// or a date changed in an open window while the server is stopped leaves the window, and what
// its next read goes by, as they were.

#include "tests/corvane/privateserver.h"
#include "tests/scrivo/viewerdb.h"

#include "platform/ado/connection.h"
#include "platform/forms/lists.h"
#include "platform/forms/openingreads.h"
#include "platform/forms/widgets.h"
#include "scrivo/runstate.h"
#include "scrivo/showreport.h"
#include "scrivo/startup.h"
#include "tests/support/modal.h"
#include "tests/support/userkeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidgetItem>

#include <memory>

using namespace scrivo;

namespace {

// The boxes of one press, each answered with Enter as the user answers it; their titles and texts.
struct Said {
    QStringList titles, texts;
    qsizetype size() const { return texts.size(); }
};
std::shared_ptr<Said> answerWithEnter() {
    auto said = std::make_shared<Said>();
    testsupport::whenModal([said](QDialog* box) {
        if (auto* m = qobject_cast<QMessageBox*>(box)) {
            said->titles << m->windowTitle();
            said->texts << m->text();
        }
        QTest::keyClick(box, Qt::Key_Return);
    });
    return said;
}

template <class T> T* child(const QWidget& window, const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name));
}

// The viewer on a server of the test's own with one incident: a crew of one person with a day
// posted, and a contractor.
class LostOpening : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
        ASSERT_TRUE(own.ok());
        QString error;
        ASSERT_TRUE(own.server().execute(
            "embers",
            "INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
            "(1, 'Bear Ridge', 'OR-DEF-001', '2005-07-01');"
            "INSERT INTO resources (resourceid, incidentid, name, requestnumber, collection) VALUES "
            "(100, 1, 'Crew 7', 'C-7', 1);"
            "INSERT INTO persons (personid, resourceid, firstname, lastname) VALUES (1000, 100, 'Ann', "
            "'Able');"
            "INSERT INTO personspost (personspostid, personid, activitydt, starttime, stoptime, hours, rate, "
            "kindcode, accountingid, invoiceid) VALUES (1, 1000, '2005-07-02', '1899-12-30 06:00', "
            "'1899-12-30 18:00', 12, 30, 'FFT1', 0, 0);"
            "INSERT INTO contractor (contractorid, incidentid, contractorname) VALUES (1, 1, 'Acme Water')",
            &error))
            << error.toStdString();
        scrivotest::ConnectViewer(own.name(), "embers");
        RunState& s = State();
        s.gIncidentID = 1;
        ASSERT_TRUE(s.connection() && s.connection()->State() == ado::ObjectState::Open);
    }
    void TearDown() override {
        CloseViewerWindows();
        State().gReport.reset();
        State().gSecurity.CloseDBConn();
        ResetState();
    }
    // The parameter window of a report, opened as the menu opens it.
    QWidget* open(int report) {
        State().gReportNumber = static_cast<qint16>(report);
        EXPECT_TRUE(OpenReportForm());
        QWidget* w = OpenForm(report);
        if (w) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        return w;
    }

    testsupport::ModalGuard guard;
    corvanetest::PrivateServer own{"EMBERS\\CORVANE", "embers"};
};

// One box, in the words every program tells a lost link in, titled with the program's name (no
// routine of the program named).
void lostOnce(const Said& said) {
    ASSERT_EQ(said.size(), 1) << said.texts.join(" / ").toStdString();
    EXPECT_TRUE(ado::namesLostLink(said.texts.front()) || said.texts.front().contains("does not answer"))
        << said.texts.front().toStdString();
    EXPECT_EQ(said.titles.front(), QCoreApplication::applicationName());
}

TEST_F(LostOpening, TheOf288OpenedOnAStoppedServerSaysWhyKeepsItsChoicesAndReadsAgainOnceItIsBack) {
    QString error;
    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    auto said = answerWithEnter();
    const QPointer<QWidget> w(open(6));
    ASSERT_NE(w, nullptr);
    auto* draft = child<QRadioButton>(*w, "optPrint(1)");
    auto* endDate = child<forms::DatePicker>(*w, "dtpEndDate");
    auto* requestNums = child<forms::DataCombo>(*w, "dbcRequestNums");
    auto* crews = child<forms::DataCombo>(*w, "dbcCrewNames");
    auto* persons = child<forms::DataCombo>(*w, "dbcPersons");
    auto* preview = child<QPushButton>(*w, "RunButton(0)");
    for (QWidget* c : std::initializer_list<QWidget*>{draft, endDate, requestNums, crews, persons, preview})
        ASSERT_NE(c, nullptr);
    lostOnce(*said);
    EXPECT_TRUE(draft->isChecked());
    EXPECT_EQ(endDate->value().toDate(), QDate::currentDate());
    for (forms::DataCombo* list : {requestNums, crews, persons})
        EXPECT_TRUE(forms::listMarkedUnread(list)) << list->objectName().toStdString();

    // Still stopped: the list's arrow and Preview each say why once, and nothing opens.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        said = answerWithEnter();
        if (press == 0)
            testsupport::clickComboArrow(requestNums);
        else
            QTest::mouseClick(preview, Qt::LeftButton);
        QApplication::processEvents();
        lostOnce(*said);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(ViewerWindow(1), nullptr);
        EXPECT_TRUE(forms::listMarkedUnread(requestNums));
    }

    // Back: the arrow opens the list with its rows, and a click on its row chooses the crew.
    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    testsupport::clickComboArrow(requestNums);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(QApplication::activePopupWidget()));
    QAbstractItemView* view = requestNums->view();
    ASSERT_EQ(view->model()->rowCount(), 1);
    int column = 0;
    while (view->visualRect(view->model()->index(0, column)).width() <= 0)
        ++column;
    ASSERT_TRUE(testsupport::clickOpenListRow(view, view->model()->index(0, column))) << "the list closed";
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_EQ(requestNums->text(), "C-7");
    EXPECT_TRUE(requestNums->placeholderText().isEmpty());
    EXPECT_EQ(endDate->value().toDate(), QDate(2005, 7, 2));
    EXPECT_EQ(persons->count() + crews->count() > 0, true);
    QTest::mouseClick(preview, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return ViewerWindow(1) != nullptr; }));

    delete w;
}

// A server set up again while the window stood open: its link lost, the login it is opened again
// with refused. A pick says so in one box, in the words every program tells a lost link in, and the
// window goes back to what it showed; the login's password back, the same pick is taken.
TEST_F(LostOpening, APickWhoseLinkIsOpenedAgainWithARefusedLoginSaysWhyOnceAndIsPutBack) {
    const QPointer<QWidget> w(open(6));
    ASSERT_NE(w, nullptr);
    auto* requestNums = child<forms::DataCombo>(*w, "dbcRequestNums");
    auto* endDate = child<forms::DatePicker>(*w, "dtpEndDate");
    ASSERT_NE(requestNums, nullptr);
    ASSERT_NE(endDate, nullptr);
    const QDate shownDate = endDate->value().toDate();

    const server::Login login = own.login("QDALVAPP");
    const auto setPassword = [&](const QString& password) {
        QString error;
        ASSERT_TRUE(own.server().execute(
            "embers",
            QString("ALTER ROLE \"%1\" PASSWORD '%2'; SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                    "WHERE usename = '%1'")
                .arg(login.user, password),
            &error))
            << error.toStdString();
    };
    setPassword("set-up-again");
    // An earlier action of the user's met the link lost.
    ado::beginAction();
    EXPECT_EQ(State().connection()->Execute("SELECT 1"), nullptr);

    auto said = answerWithEnter();
    testsupport::pickFromOpenList(requestNums, "C-7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return said->size() > 0; }, 3000));
    QTest::qWait(200);
    ASSERT_EQ(said->size(), 1) << said->texts.join(" / ").toStdString();
    const QString text = said->texts.front();
    EXPECT_TRUE(ado::namesLostLink(text)) << text.toStdString();
    EXPECT_TRUE(text.contains("refused the login")) << text.toStdString();
    EXPECT_FALSE(text.contains("Login failed")) << text.toStdString();
    EXPECT_EQ(said->titles.front(), QCoreApplication::applicationName());
    EXPECT_TRUE(QTest::qWaitFor([&] { return requestNums->text().isEmpty(); }, 2000))
        << requestNums->text().toStdString();
    EXPECT_EQ(endDate->value().toDate(), shownDate);

    setPassword(login.password);
    testsupport::pickFromOpenList(requestNums, "C-7");
    QTest::qWait(200);
    EXPECT_EQ(requestNums->text(), "C-7");
    EXPECT_EQ(endDate->value().toDate(), QDate(2005, 7, 2));
    delete w;
}

// The equipment invoice windows alike: their lists show that they could not be read, each press on
// a list says why while the server stays away, and once it is back the list opens with its rows.
TEST_F(LostOpening, TheEquipmentInvoiceWindowsOpenedOnAStoppedServerReadTheirListsOnceItIsBack) {
    const struct {
        int report;
        const char* list;
        const char* option; // a choice set as the window opens, not read from the server
    } cases[] = {{7, "dbcContractors", "optPrint(1)"}, {8, "dbcContractors", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        QString error;
        ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
        auto said = answerWithEnter();
        const QPointer<QWidget> w(open(c.report));
        ASSERT_NE(w, nullptr);
        lostOnce(*said);
        auto* list = child<forms::DataCombo>(*w, c.list);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(forms::listMarkedUnread(list));
        if (c.option) {
            EXPECT_TRUE(child<QRadioButton>(*w, c.option)->isChecked());
        }
        said = answerWithEnter();
        testsupport::clickComboArrow(list);
        QApplication::processEvents();
        lostOnce(*said);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
        testsupport::clickComboArrow(list);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        EXPECT_EQ(list->view()->model()->rowCount(), 1);
        EXPECT_TRUE(list->placeholderText().isEmpty());
        testsupport::pressKey(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        delete w;
    }
}

// Every other parameter window chosen from the menu while the server is stopped: one box says
// why, and no window stands with an empty list as if there were no rows (it does not open, or
// its lists say that they could not be read).
TEST_F(LostOpening, EveryParameterWindowChosenWhileTheServerIsStoppedSaysWhyOnceAndStandsNoListEmpty) {
    const QPointer<QWidget> menu(open(0));
    ASSERT_NE(menu, nullptr);
    auto* incidents = child<forms::DataCombo>(*menu, "dbcIncidents");
    ASSERT_TRUE(incidents->setBoundText(1));
    Q_EMIT incidents->itemChange();
    QString error;
    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    // Every item but the OF-288 and OF-286, which have tests of their own above; items 2 and 10
    // run their report at once.
    for (int item : {1, 2, 3, 4, 5, 8, 9, 10, 11, 12}) {
        SCOPED_TRACE(item);
        const QWidgetList before = QApplication::topLevelWidgets();
        auto* option = child<QRadioButton>(*menu, qPrintable(QStringLiteral("Option%1").arg(item)));
        testsupport::clickCaption(option);
        ASSERT_TRUE(option->isChecked());
        auto said = answerWithEnter();
        QTest::mouseClick(child<QPushButton>(*menu, "cmdSelect"), Qt::LeftButton);
        QApplication::processEvents();
        lostOnce(*said);
        EXPECT_EQ(ViewerWindow(1), nullptr);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (before.contains(w) || !w->isVisible()) continue;
            for (const forms::DataCombo* list : w->findChildren<forms::DataCombo*>())
                EXPECT_TRUE(list->count() > 0 || forms::listMarkedUnread(list))
                    << w->objectName().toStdString() << " " << list->objectName().toStdString();
            w->close();
        }
    }
    // Back: the next Select opens the window with its list read.
    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    testsupport::clickCaption(child<QRadioButton>(*menu, "Option3"));
    QTest::mouseClick(child<QPushButton>(*menu, "cmdSelect"), Qt::LeftButton);
    const QPointer<QWidget> hours(OpenForm(3));
    ASSERT_NE(hours, nullptr);
    EXPECT_TRUE(hours->isVisible());
    EXPECT_EQ(child<forms::DataCombo>(*hours, "dbcPerson")->count(), 1);
    delete hours;
    delete menu;
}

// A contractor picked while the server is stopped: the agreement and equipment shown stay the
// first contractor's, and so do the debits read for them once the server is back (they were read
// for the contractor whose pick failed, and showed none).
TEST_F(LostOpening, TheContractorInvoiceAfterAFailedContractorPickReadsTheDebitsOfTheContractorShown) {
    QString error;
    ASSERT_TRUE(own.server().execute(
        "embers",
        "INSERT INTO contractor (contractorid, incidentid, contractorname) VALUES (2, 1, 'Bolt Hauling');"
        "INSERT INTO agreement (agreementid, contractorid, agreementnum) VALUES (10, 1, 'A-10'), (20, 2, "
        "'B-20');"
        "INSERT INTO resources (resourceid, incidentid, name, requestnumber, collection) VALUES "
        "(300, 1, 'Tender 3', 'E-3', 0), (301, 1, 'Tender 4', 'E-4', 0);"
        "INSERT INTO equipment (equipmentid, resourceid, agreementid) VALUES (500, 300, 10), (501, 301, 10);"
        "INSERT INTO contractordebit (contractordebitid, amt, contractorid, equipmentid) VALUES "
        "(1, 25, 1, 500), (2, 40, 1, 501);"
        "INSERT INTO equipmentpost (equipmentpostid, activitydt, uom, units, rate, amt, guaramt, "
        "agreementid, "
        "equipmentid) VALUES (1, '2005-07-02', 'Daily', 1, 100, 100, 0, 10, 500), "
        "(2, '2005-07-02', 'Daily', 1, 140, 140, 0, 10, 501)",
        &error))
        << error.toStdString();
    const QPointer<QWidget> w(open(8));
    ASSERT_NE(w, nullptr);
    auto* contractors = child<forms::DataCombo>(*w, "dbcContractors");
    auto* agreements = child<forms::DataCombo>(*w, "dbcAgreements");
    auto* equipment = child<forms::DataCombo>(*w, "dbcEquipment");
    auto* debits = child<QLabel>(*w, "lbTotalDebits");
    auto* invoice = child<QLabel>(*w, "lbTotalInvoice");
    testsupport::pickFromOpenList(contractors, "Acme Water");
    testsupport::pickFromOpenList(agreements, "A-10");
    testsupport::pickFromOpenList(equipment, "Tender 3");
    ASSERT_EQ(debits->text(), "$25.00");
    ASSERT_EQ(invoice->text(), "$75.00");

    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    auto said = answerWithEnter();
    testsupport::pickFromOpenList(contractors, "Bolt Hauling");
    ASSERT_TRUE(QTest::qWaitFor([&] { return said->size() > 0; }, 3000));
    QTest::qWait(200);
    lostOnce(*said);
    EXPECT_EQ(contractors->text(), "Acme Water");
    EXPECT_EQ(agreements->text(), "A-10");
    EXPECT_EQ(equipment->text(), "Tender 3");
    EXPECT_EQ(debits->text(), "$25.00");

    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    testsupport::pickFromOpenList(equipment, "Tender 4");
    QTest::qWait(200);
    EXPECT_EQ(debits->text(), "$40.00");
    EXPECT_EQ(invoice->text(), "$100.00");
    delete w;
}

// A date of the personnel time report stepped while the server is stopped: one box, the date back
// and the offices read for the period shown still there with their checks (they were emptied, and
// the date stood on a period never read).
TEST_F(LostOpening, ThePersonnelTimeReportKeepsItsOfficesAndDateWhenAPeriodCannotBeRead) {
    QString error;
    ASSERT_TRUE(own.server().execute("embers",
                                     "UPDATE persons SET fedcode = 'FED', agencycode = 'USFS', "
                                     "faxphone = '5415550101' WHERE personid = 1000;"
                                     "INSERT INTO accountingcodes (accountingid, incidentid, accountingcode) "
                                     "VALUES (5, 1, 'P1AB12');"
                                     "UPDATE personspost SET accountingid = 5",
                                     &error))
        << error.toStdString();
    const QPointer<QWidget> w(open(15));
    ASSERT_NE(w, nullptr);
    auto* start = child<forms::DatePicker>(*w, "dtpStartDate");
    auto* end = child<forms::DatePicker>(*w, "dtpEndDate");
    auto* offices = child<forms::TreeView>(*w, "tvwOffices");
    start->setValue(QDate(2005, 7, 1));
    end->setValue(QDate(2005, 7, 3));
    const QList<QTreeWidgetItem*> nodes = offices->allNodes();
    ASSERT_EQ(nodes.size(), 3); // the agency, its fax number and the person
    offices->setChecked(nodes.at(1), true);

    ASSERT_TRUE(own.server().stop(&error)) << error.toStdString();
    auto said = answerWithEnter();
    testsupport::clickAt(start);
    testsupport::pressKey(Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return said->size() > 0; }, 3000));
    QTest::qWait(200);
    lostOnce(*said);
    EXPECT_EQ(start->value().toDate(), QDate(2005, 7, 1));
    ASSERT_EQ(offices->allNodes().size(), 3);
    EXPECT_TRUE(forms::TreeView::isChecked(offices->allNodes().at(1)));
    ASSERT_TRUE(own.server().ensureRunning(&error)) << error.toStdString();
    delete w;
}

} // namespace
