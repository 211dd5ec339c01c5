// The sample form over a real suite database, driven headless: a bound grid with a locked
// row, cancelled and accepted cell edits written through the data control, a drop-down
// column, a scripted Yes/No box, the masked date box, the dump, and the form and grid
// rendered to PNG beside the test program.
#include "sampleform.h"

#include "formstest.h"
#include "tests/support/testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace forms;

namespace {

struct SampleFormTest : ::testing::Test {
    testsupport::TestDatabase db;
    std::unique_ptr<SampleMain> main;
    SampleForm* form = nullptr;
    Grid* grid = nullptr;

    void SetUp() override {
        db.exec(
            "INSERT INTO personspost (personspostid, personid, activitydt, starttime, stoptime, kindcode, "
            "class, "
            "rate, hours, amt, invoiceid) VALUES "
            "(1, 11, '2024-03-01', '1899-12-30 08:00', '1899-12-30 16:00', 'CRW1', 'AD-1', 18.2, 8, 145.6, "
            "0),"
            "(2, 11, '2024-03-02', '1899-12-30 08:00', '1899-12-30 18:00', 'CRW1', 'AD-1', 18.2, 10, 182, 5),"
            "(3, 12, '2024-03-02', '1899-12-30 06:00', '1899-12-30 10:00', 'ENG3', 'AD-2', 20, 4, 80, NULL)");
        main = std::make_unique<SampleMain>(db.adoConnectionString());
        form = main->sample;
        grid = form->dbgPersonnelPost;
        formstest::showActive(main.get());
        form->tbFormOpen();
    }
    int col(const char* caption) { return grid->column(caption)->index(); }
    QModelIndex at(int row, const char* caption) { return grid->model()->index(row, col(caption)); }
    QString stored(const QString& sql) { return db.scalar(sql); }
};

} // namespace

TEST_F(SampleFormTest, BoundGridShowsTheRowsAndLocksTheInvoicedOne) {
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->cellText(0, col("Date")), "03/01/2024");
    EXPECT_EQ(grid->cellText(0, col("Start")), "08:00");
    EXPECT_EQ(grid->cellText(1, col("Rate")), "$18.20");
    EXPECT_EQ(grid->cellText(1, col("Amt")), "$182.00");
    EXPECT_FALSE(grid->model()->flags(at(1, "Class")) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->model()->flags(at(2, "Class")) & Qt::ItemIsEditable); // Null invoice
    EXPECT_EQ(grid->model()->data(at(1, "Class"), Qt::BackgroundRole).value<QColor>(), QColor(224, 224, 224));
    EXPECT_EQ(grid->model()->data(at(1, "Class"), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(form->prgLoad->value(), 2);
    EXPECT_FALSE(hourglassShown());
}

TEST_F(SampleFormTest, CancelledEditRestoresTheCellAndWritesNothing) {
    grid->setRow(0);
    EXPECT_TRUE(grid->model()->setData(at(0, "Hours"), "12"));
    EXPECT_EQ(grid->cellText(0, col("Hours")), "8");
    grid->setRow(2);
    EXPECT_EQ(stored("SELECT hours FROM personspost WHERE personspostid = 1"), "8");
}

TEST_F(SampleFormTest, AcceptedEditIsWrittenWhenTheRowIsLeft) {
    grid->setRow(0);
    grid->model()->setData(at(0, "Class"), "AD-3");
    EXPECT_EQ(stored("SELECT class FROM personspost WHERE personspostid = 1"), "AD-1");
    grid->setRow(2);
    EXPECT_EQ(stored("SELECT class FROM personspost WHERE personspostid = 1"), "AD-3");
    // The toolbar's Save reaches the form's verb, which writes the pending row.
    grid->model()->setData(at(2, "Class"), "AD-4");
    main->toolbar->button("Save")->trigger();
    EXPECT_EQ(stored("SELECT class FROM personspost WHERE personspostid = 3"), "AD-4");
}

TEST_F(SampleFormTest, ExcessRateAsksYesNo) {
    struct Case {
        Answer answer;
        const char* stored;
    };
    for (const Case& c : {Case{Answer::No, "18.2000"}, Case{Answer::Yes, "150.0000"}}) {
        DialogScript script;
        script.answer(c.answer);
        grid->setRow(0);
        grid->model()->setData(at(0, "Rate"), "150");
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.last().title, "Excess Rate");
        EXPECT_EQ(script.last().buttons, (QStringList{"Yes", "No"}));
        EXPECT_EQ(script.last().defaultButton, 1);
        EXPECT_EQ(script.last().icon, Icon::Question);
        EXPECT_TRUE(grid->update());
        EXPECT_EQ(stored("SELECT rate FROM personspost WHERE personspostid = 1"), c.stored);
    }
}

TEST_F(SampleFormTest, DropDownColumnStoresTheChosenKind) {
    grid->setRow(2);
    grid->setCurrentIndex(at(2, "KindCode"));
    grid->edit(at(2, "KindCode"));
    auto* combo = grid->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    ASSERT_GT(combo->count(), 5); // the shipped kinds
    const int pick = form->ddcKindCode->findRow("OH") >= 0 ? form->ddcKindCode->findRow("OH") : 0;
    const QString code = form->ddcKindCode->listValue(pick).toString();
    combo->setCurrentIndex(pick);
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->cellValue(2, col("KindCode")).toString(), code);
    ASSERT_TRUE(grid->update());
    EXPECT_EQ(stored("SELECT kindcode FROM personspost WHERE personspostid = 3"), code);
}

TEST_F(SampleFormTest, RowChangedByAnotherUserIsNotOverwritten) {
    grid->setRow(0);
    grid->model()->setData(at(0, "Class"), "AD-9");
    db.exec("UPDATE personspost SET class = 'OTHER' WHERE personspostid = 1");
    DialogScript script;
    script.answer(Answer::OK);
    EXPECT_FALSE(grid->update());
    ASSERT_EQ(script.shown().size(), 1u); // the write error is shown
    EXPECT_EQ(stored("SELECT class FROM personspost WHERE personspostid = 1"), "OTHER");
}

TEST_F(SampleFormTest, DataControlErrorsGoToTheErrorEvent) {
    QList<long> numbers;
    bool cancelDisplay = true;
    QObject::connect(form->adoPost, &DataControl::error, [&](long n, const QString&, bool& cancel) {
        numbers << n;
        cancel = cancelDisplay;
    });
    form->adoPost->setRecordSource("SELECT * FROM no_such_table");
    EXPECT_FALSE(form->adoPost->refresh());
    EXPECT_EQ(numbers.size(), 1);
    // Without the cancel the control shows the error itself.
    cancelDisplay = false;
    DialogScript script;
    script.answer(Answer::OK);
    EXPECT_FALSE(form->adoPost->refresh());
    EXPECT_EQ(script.last().icon, Icon::Exclamation);
    EXPECT_EQ(grid->rowCount(), 3); // the rows already shown stay
}

TEST_F(SampleFormTest, FilterSortAndMovesReachTheBoundGrid) {
    int moves = 0;
    QObject::connect(form->adoPost, &DataControl::moveComplete, [&] { ++moves; });
    ASSERT_TRUE(form->adoPost->setFilter("personid = 11"));
    EXPECT_EQ(grid->rowCount(), 2);
    ASSERT_TRUE(form->adoPost->setSort("personspostid DESC"));
    EXPECT_EQ(grid->cellValue(0, col("PersonsPostID")).toInt(), 2);
    form->adoPost->moveLast();
    EXPECT_EQ(grid->row(), 1);
    grid->setRow(0);
    EXPECT_EQ(form->adoPost->recordset()->Fields("personspostid").Value().toInt(), 2);
    EXPECT_GE(moves, 3);
    grid->selectBookmark(grid->rowBookmark(1));
    EXPECT_EQ(grid->selectedBookmarks().size(), 1);
}

TEST_F(SampleFormTest, PrefixFilterNarrowsTheBoundGridLiterally) {
    struct Case {
        ado::PrefixFilter prefixes;
        int rows;
    };
    const Case cases[] = {
        {{{"kindcode", "crw"}}, 2}, {{{"kindcode", "crw"}, {"class", "ad-1"}}, 2},
        {{{"class", "AD-2"}}, 1},   {{{"kindcode", "%"}}, 0},
        {{{"kindcode", "_RW"}}, 0}, {{}, 3},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(form->adoPost->setPrefixFilter(c.prefixes));
        EXPECT_EQ(grid->rowCount(), c.rows);
    }
    // The grid reads its rows through a second cursor: it must show the narrowed rows, in order.
    ASSERT_TRUE(form->adoPost->setSort("personspostid DESC"));
    ASSERT_TRUE(form->adoPost->setPrefixFilter({{"kindcode", "CRW"}}));
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->cellValue(0, col("PersonsPostID")).toInt(), 2);
    EXPECT_EQ(grid->rowOfBookmark(grid->rowBookmark(1)), 1);
    int errors = 0;
    QObject::connect(form->adoPost, &DataControl::error, [&](long, const QString&, bool& cancel) {
        ++errors;
        cancel = true;
    });
    EXPECT_FALSE(form->adoPost->setPrefixFilter({{"nofield", "x"}}));
    EXPECT_EQ(errors, 1);
}

TEST_F(SampleFormTest, ValueFilterNarrowsTheBoundGridBySetsOfValues) {
    struct Case {
        const char* field;
        QStringList values;
        int rows;
    };
    const Case cases[] = {
        {"kindcode", {"crw1"}, 2},
        {"kindcode", {"CRW1", "eng3"}, 3},
        {"kindcode", {}, 0},
        {"kindcode", {"'"}, 0},
        {"", {}, 3},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(form->adoPost->setValueFilter(c.field, c.values));
        EXPECT_EQ(grid->rowCount(), c.rows) << c.values.join('|').toStdString();
    }
    int errors = 0;
    QObject::connect(form->adoPost, &DataControl::error, [&](long, const QString&, bool& cancel) {
        ++errors;
        cancel = true;
    });
    // The grid reads its rows through a second cursor: it shows the narrowed rows themselves.
    ASSERT_TRUE(form->adoPost->setValueFilter("kindcode", {"eng3"}));
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->cellValue(0, col("PersonsPostID")).toInt(), 3);
    EXPECT_FALSE(form->adoPost->setValueFilter("nofield", {"x"}));
    EXPECT_EQ(errors, 1);
}

TEST_F(SampleFormTest, RequeryStoresThePendingEditThenShowsRowsAddedElsewhere) {
    grid->setRow(0);
    ASSERT_TRUE(grid->model()->setData(at(0, "Class"), "AD-3"));
    db.exec(
        "INSERT INTO personspost (personspostid, personid, activitydt, kindcode, class, rate, hours, amt) "
        "VALUES (4, 12, '2024-03-03', 'ENG3', 'AD-2', 20, 2, 40)");
    ASSERT_TRUE(form->adoPost->requery());
    EXPECT_EQ(stored("SELECT class FROM personspost WHERE personspostid = 1"), "AD-3");
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->cellText(3, col("Amt")), "$40.00");
    EXPECT_FALSE(grid->hasPendingChanges());
}

TEST_F(SampleFormTest, MaskedDateBoxPersonComboAndTimer) {
    form->mskPost0->setFocus();
    QTest::keyClicks(form->mskPost0, "03152024");
    EXPECT_EQ(form->mskPost0->text(), "03/15/2024");
    form->dbcPersonnel->setBoundText("12");
    EXPECT_EQ(form->dbcPersonnel->text(), "BAKER, BOB");
    QTRY_VERIFY_WITH_TIMEOUT(form->ticks > 0, 2000);
}

TEST_F(SampleFormTest, LogDumpWritesTheFormWithPrivateValuesMasked) {
    QTemporaryDir dir;
    form->dumpFolder = dir.path() + "/";
    form->dbcPersonnel->setBoundText("11");
    EXPECT_EQ(callVerbOnAll(main->area(), "tbLogDump"), 1);
    QFile f(dir.filePath("frmSample.dump.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith(
        "Me.Caption = Sample Posting\nMe.Tag = Sample\nHoldMessages = False\nsPwd = ********\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("mskPost(0)\tMaskedEdit\t\t:\tText=")) << text.toStdString();
    EXPECT_TRUE(text.contains("dbgPersonnelPost\tGrid\t\t:\tRow=0"));
    EXPECT_TRUE(text.contains("txtPassword\tQLineEdit\t\t:\tText=********"));
    EXPECT_TRUE(text.contains("mskPersonnel(7)\tMaskedEdit\t\t:\tText=********"));
    EXPECT_FALSE(text.contains("s3cret"));
    EXPECT_FALSE(text.contains("6789"));
}

TEST_F(SampleFormTest, RendersTheFormAndTheGridToPng) {
    const QDir out(QCoreApplication::applicationDirPath());
    grid->selectBookmark(grid->rowBookmark(2));
    QCoreApplication::processEvents();
    const QImage window = main->grab().toImage();
    const QImage gridImage = grid->grab().toImage();
    ASSERT_TRUE(window.save(out.filePath("sample_form.png")));
    ASSERT_TRUE(gridImage.save(out.filePath("sample_grid.png")));
    // The locked row is painted grey somewhere in the grid.
    bool grey = false;
    for (int y = 0; y < gridImage.height() && !grey; ++y)
        for (int x = 0; x < gridImage.width() && !grey; ++x)
            grey = gridImage.pixelColor(x, y) == QColor(224, 224, 224);
    EXPECT_TRUE(grey);
}

TEST_F(SampleFormTest, WillChangeRecordMayRefuseTheWriteAndBoundFieldsFollowTheRow) {
    QObject::connect(form->adoPost, &DataControl::willChangeRecord,
                     [](int reason, bool& cancel) { cancel = reason == 1; });
    QString reported;
    QObject::connect(grid, &Grid::writeError, [&](const QString& message, bool& cancelDisplay) {
        reported = message;
        cancelDisplay = true;
    });
    grid->setRow(0);
    grid->model()->setData(at(0, "Class"), "AD-7");
    EXPECT_FALSE(grid->update());
    EXPECT_FALSE(reported.isEmpty());
    EXPECT_EQ(stored("SELECT class FROM personspost WHERE personspostid = 1"), "AD-1");
    EXPECT_EQ(grid->cellText(0, col("Class")), "AD-1");

    QLabel shown;
    form->adoPost->bindField(&shown, "class");
    grid->setRow(2);
    EXPECT_EQ(shown.text(), "AD-2");
    form->adoPost->moveFirst();
    EXPECT_EQ(shown.text(), "AD-1");
    EXPECT_EQ(grid->row(), 0);
}

TEST_F(SampleFormTest, RecordSourceValuesAreBoundAndKeptForRefreshAndRequery) {
    const QString statement = QStringLiteral("SELECT * FROM personspost WHERE personid = ? AND class <> ?");
    // A value holding an apostrophe stays one value, never text of the statement.
    form->adoPost->setRecordSource(statement, {12, QStringLiteral("O'X")});
    ASSERT_TRUE(form->adoPost->refresh());
    EXPECT_EQ(form->adoPost->recordSource(), statement);
    EXPECT_EQ(form->adoPost->recordSourceParams(), (QVariantList{12, QStringLiteral("O'X")}));
    EXPECT_EQ(grid->rowCount(), 1);
    db.exec(
        "INSERT INTO personspost (personspostid, personid, activitydt, kindcode, class, rate, hours, amt) "
        "VALUES (4, 12, '2024-03-03', 'ENG3', 'AD-2', 20, 2, 40), (5, 11, '2024-03-03', 'ENG3', 'AD-2', 20, "
        "2, 40)");
    ASSERT_TRUE(form->adoPost->requery());
    EXPECT_EQ(grid->rowCount(), 2);
    ASSERT_TRUE(form->adoPost->refresh());
    EXPECT_EQ(grid->rowCount(), 2);
    // A new record source without values drops the old ones.
    form->adoPost->setRecordSource(QStringLiteral("SELECT * FROM personspost"));
    EXPECT_TRUE(form->adoPost->recordSourceParams().isEmpty());
    ASSERT_TRUE(form->adoPost->refresh());
    EXPECT_EQ(grid->rowCount(), 5);
}
