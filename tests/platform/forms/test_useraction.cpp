// The guard of a window's handlers: an action that fails on a lost link puts the window back as
// the press found it, its typing kept, unless a server confirmed what the action stored; the
// action's further handlers do not run.

#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/rowsource.h"
#include "platform/forms/useraction.h"
#include "platform/forms/widgets.h"

#include "formstest.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace forms;

namespace {

struct Entry : ::testing::Test {
    XArray rows{0, 2, 0, 0};
    ArrayRowSource source{&rows};
    QWidget form;
    DataCombo* kind = nullptr;
    QLineEdit* name = nullptr;
    MaskedEdit* released = nullptr; // a date box: its own text under the mask, not the line's
    DatePicker* arrived = nullptr;  // a date box with its calendar
    QLabel* mode = nullptr;
    QCheckBox* leader = nullptr;
    QRadioButton* dispatch = nullptr;
    QTabWidget* tabs = nullptr;
    QStackedWidget* pages = nullptr;
    QPushButton* save = nullptr;
    QString addMode = "Add"; // a variable the window's handlers set
    std::unique_ptr<ActionGuard> guard;
    std::function<void()> onSave;
    int handlersRun = 0;
    ado::ConnectionPtr connection = ado::Connection::create();

    void SetUp() override {
        const char* kinds[3] = {"CREW", "ENGINE", "DOZER"};
        for (int r = 0; r < 3; ++r)
            rows.setValue(r, 0, kinds[r]);
        source.setFieldNames({"Kind"});
        form.resize(500, 400);
        kind = new DataCombo(&form);
        kind->setObjectName("cboKind");
        kind->setRowSource(&source);
        kind->setListField("Kind");
        kind->setBoundColumn("Kind");
        kind->setGeometry(10, 10, 120, 24);
        name = new QLineEdit(&form);
        name->setObjectName("txt_Name");
        name->setGeometry(10, 40, 120, 24);
        released = new MaskedEdit("##/##/####", QString(), &form);
        released->setObjectName("mskDate");
        released->setGeometry(140, 40, 100, 24);
        released->setText("07/20/2024");
        arrived = new DatePicker(&form);
        arrived->setObjectName("dtpArrived");
        arrived->setGeometry(250, 10, 110, 24);
        arrived->setValue(QDate(2024, 7, 18));
        mode = new QLabel("Add", &form);
        mode->setObjectName("lblMode");
        mode->setGeometry(200, 10, 80, 24);
        leader = new QCheckBox("Leader", &form);
        leader->setObjectName("chkLeader");
        leader->move(10, 70);
        leader->resize(leader->sizeHint()); // its click lands on its caption
        dispatch = new QRadioButton("Dispatch", &form);
        dispatch->setObjectName("optDispatch");
        dispatch->setGeometry(10, 100, 120, 24);
        tabs = new QTabWidget(&form);
        tabs->setObjectName("tabDetails");
        tabs->addTab(new QWidget, "Person");
        tabs->addTab(new QWidget, "Equipment");
        tabs->setGeometry(200, 40, 250, 120);
        pages = new QStackedWidget(&form);
        pages->setObjectName("fraPages");
        pages->addWidget(new QWidget);
        pages->addWidget(new QWidget);
        pages->setGeometry(200, 170, 100, 50);
        save = new QPushButton("Save", &form);
        save->setObjectName("cmdSave");
        save->setGeometry(10, 300, 90, 28);
        guard = std::make_unique<ActionGuard>(&form, [this](WindowState& s) { s.hold(addMode); });
        QObject::connect(save, &QPushButton::clicked, [this] {
            guard->run(
                [this] {
                    ++handlersRun;
                    if (onSave) onSave();
                },
                "the entry window");
        });
        kind->setBoundText("CREW");
        formstest::showActive(&form);
        connection->SetConnectionString("provider=SQLOLEDB;data source=NOSUCHSERVER;initial catalog=x");
    }

    QStringList shown() const {
        return {kind->currentText(),
                name->text(),
                released->text(),
                arrived->value().toDate().toString(Qt::ISODate),
                mode->text(),
                leader->isChecked() ? "ticked" : "",
                dispatch->isChecked() ? "chosen" : "",
                QString::number(tabs->currentIndex()),
                QString::number(pages->currentIndex()),
                addMode};
    }

    // What a save sets before its read or write meets the lost link.
    void changeEverything() {
        kind->setBoundText("DOZER");
        name->setText("Smith");
        released->clearText();
        arrived->setValue(QDate(2024, 7, 25));
        mode->setText("Edit");
        leader->setChecked(true);
        dispatch->setChecked(true);
        tabs->setCurrentIndex(1);
        pages->setCurrentIndex(1);
        addMode = "Edit";
    }
};

TEST_F(Entry, AnActionThatFailedPutsBackWhatItChangedTheTypingKept) {
    DialogScript boxes;
    boxes.answer(Answer::OK);
    QTest::keyClicks(name, "Jo");
    const QStringList before = shown();
    connection->linkLost();
    onSave = [&] {
        changeEverything();
        EXPECT_EQ(connection->Execute("INSERT INTO resource VALUES (1)"), nullptr);
    };
    QTest::mouseClick(save, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(name->text(), "Jo");
    // The date box holds its date again, as a save reads it, not only as it shows it.
    EXPECT_FALSE(released->isEmpty());
    EXPECT_EQ(released->clipText(), "07202024");
    ASSERT_EQ(boxes.shown().size(), 1u) << "the read failed quietly and nothing said so";
    EXPECT_TRUE(ado::namesLostLink(boxes.shown()[0].text)) << boxes.shown()[0].text.toStdString();

    // The action's further handlers do not run; the next press's do.
    guard->run([&] { ++handlersRun; }, "the entry window");
    EXPECT_EQ(handlersRun, 1);
    boxes.answer(Answer::OK);
    onSave = {};
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(handlersRun, 2);
    boxes.allowUnused();
}

TEST_F(Entry, AnActionWhoseWriteWasConfirmedStoredIsNotPutBack) {
    DialogScript boxes;
    boxes.answer(Answer::OK);
    onSave = [&] {
        changeEverything();
        // The save's commit confirmed, then the link goes before its next read.
        connection->storeConfirmed();
        connection->linkLost();
        EXPECT_EQ(connection->Execute("SELECT 1"), nullptr);
    };
    QTest::mouseClick(save, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(shown(), QStringList({"DOZER", "Smith", "", "2024-07-25", "Edit", "ticked", "chosen", "1", "1",
                                    "Edit"}));
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The box does not say that nothing was saved.
    EXPECT_TRUE(boxes.shown()[0].text.contains("after your changes were stored"))
        << boxes.shown()[0].text.toStdString();
    EXPECT_FALSE(boxes.shown()[0].text.contains("nothing was saved"));
}

// A refusal of the server is told in its words once, whatever the handler asked before it or
// said of it: a question answered is no telling, the handler's own words of it are.
TEST_F(Entry, ARefusalIsToldOnceInItsWords) {
    const auto refused = [this] {
        connection->addError(-2147217911, "permission denied for table resource", 0, "42501");
    };
    struct Case {
        const char* what;
        std::function<void()> handler;
        std::vector<bool> refusalWords; // each box shown: whether it is the refusal's words
    } const cases[] = {
        {"a question answered, then refused",
         [&] {
             msgBox("Save the changes?", Buttons::YesNo, Icon::Question);
             refused();
         },
         {false, true}},
        {"refused, and told by the handler with the server's text",
         [&] {
             refused();
             msgBox("Error saving: permission denied for table resource");
         },
         {true}},
        {"refused, told by nobody", [&] { refused(); }, {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogScript boxes;
        for (size_t i = 0; i < c.refusalWords.size(); ++i)
            boxes.answer(c.refusalWords[i] ? Answer::OK : Answer::Yes);
        onSave = c.handler;
        QTest::mouseClick(save, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(boxes.shown().size(), c.refusalWords.size());
        for (size_t i = 0; i < c.refusalWords.size(); ++i)
            EXPECT_EQ(ado::namesRefusal(boxes.shown()[i].text), c.refusalWords[i])
                << boxes.shown()[i].text.toStdString();
    }
}

TEST_F(Entry, ATickLostWithItsActionIsPutBack) {
    // The press itself changes the box: its state as the press found it comes back.
    DialogScript boxes;
    boxes.answer(Answer::OK);
    connection->linkLost();
    QObject::connect(leader, &QCheckBox::clicked, [&] {
        guard->run([&] { EXPECT_EQ(connection->Execute("SELECT 1"), nullptr); }, "the entry window");
    });
    QTest::mouseClick(leader, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(leader->isChecked());
}

// A list whose current row is not selected comes back so: its current row and its selection as
// the press found them (putting back the current row alone selected it).
TEST_F(Entry, AListsCurrentRowAndSelectionArePutBackApart) {
    DialogScript boxes;
    boxes.answer(Answer::OK);
    auto* list = new QListWidget(&form);
    list->addItems({"CREW", "ENGINE", "DOZER"});
    list->setGeometry(300, 250, 150, 80);
    list->show();
    list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(list->selectionModel()->selectedIndexes().isEmpty());
    connection->linkLost();
    onSave = [&] {
        list->setCurrentRow(2);
        EXPECT_EQ(connection->Execute("SELECT 1"), nullptr);
    };
    QTest::mouseClick(save, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(list->selectionModel()->selectedIndexes().isEmpty());
}

// A put-back that comes after the user began another action (a press made before the event loop
// came back) leaves what that action found: it would undo the later action's work.
TEST_F(Entry, APutBackDoesNotUndoALaterAction) {
    DialogScript boxes;
    boxes.answer(Answer::OK);
    connection->linkLost();
    onSave = [&] {
        changeEverything();
        EXPECT_EQ(connection->Execute("SELECT 1"), nullptr);
    };
    QTest::mouseClick(save, Qt::LeftButton);
    beginAction();
    name->setText("Later");
    QApplication::processEvents();
    EXPECT_EQ(name->text(), "Later");
    EXPECT_EQ(mode->text(), "Edit");
}

// The focus given back to the control that had it, as its window is active again or a list
// closes, never left it: neither its coming back nor its going runs a handler. The first focus of
// a window's control, and every focus moved by the user or the program, does. A control hidden as
// it loses the focus, its window closing, was not left.
TEST(FocusSteps, AFocusGivenBackIsNoArrivalAndNoLeaving) {
    QWidget window;
    QLineEdit* had = new QLineEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
    window.show();
    const auto leave = [](QWidget* w, Qt::FocusReason reason) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(w, &out);
        return focusLeaves(w, &out);
    };
    const auto arrives = [](QWidget* w, Qt::FocusReason reason) {
        const QFocusEvent in(QEvent::FocusIn, reason);
        return focusArrives(w, &in);
    };
    for (const Qt::FocusReason back : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        SCOPED_TRACE(back);
        EXPECT_TRUE(arrives(had, back)) << "the window's first focus";
        EXPECT_FALSE(leave(had, back));
        EXPECT_FALSE(arrives(had, back)) << "given back";
        EXPECT_TRUE(arrives(other, back)) << "another control than the one that had it";
        EXPECT_TRUE(arrives(had, Qt::MouseFocusReason));
        EXPECT_TRUE(leave(had, Qt::TabFocusReason));
    }
    for (const Qt::FocusReason step : {Qt::MouseFocusReason, Qt::TabFocusReason, Qt::BacktabFocusReason,
                                       Qt::ShortcutFocusReason, Qt::OtherFocusReason}) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(leave(had, step));
        EXPECT_TRUE(arrives(had, step));
        EXPECT_TRUE(arrives(had, Qt::ActiveWindowFocusReason)) << "it had left";
    }
    const QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    EXPECT_FALSE(focusLeaves(had, &in));
    window.hide();
    EXPECT_FALSE(leave(had, Qt::OtherFocusReason));
}

} // namespace
