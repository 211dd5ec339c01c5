// Control routines on the forms kit's widgets, without a database.

#include "dalvo/shell/combos.h"
#include "dalvo/shell/controls.h"
#include "dalvo/shell/globals.h"
#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace dalvo;

TEST(SetMaskedText, TextUnderEachKindOfMask) {
    struct Case {
        const char* mask;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"##/##/####", "7/4/2024", "07/04/2024"},
        {"99/99/9999", "12/4/2024", "12/04/2024"},
        {"##/##/####", "07/04/2024", "07/04/2024"},
        {"99:99", "0745", "07:45"},
        {"99:99", "7:45 PM", "19:45"},
        {"###-##-####", "123456789", "123-45-6789"},
        {"###-##-####", "123-45-6789", "123-45-6789"},
        {">?-9999", "c-12__", "C-12__"},
        {"", "free text", "free text"},
        {"##/##/####", "", ""},
    };
    for (const Case& c : cases) {
        forms::MaskedEdit box;
        box.setMask(c.mask);
        box.setText(QStringLiteral("01/01/2000"));
        SetMaskedText(&box, c.text);
        EXPECT_EQ(box.text(), QString(c.shown)) << c.mask << " " << c.text;
        EXPECT_EQ(box.mask(), QString(c.mask)) << c.mask;
    }
}

TEST(MaskedArrays, SetUpAndClearedKeepingTheirMasks) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    QList<forms::MaskedEdit*> boxes;
    for (int i = 0; i < 3; ++i) {
        auto* box = forms::named(new forms::MaskedEdit(&form), "mskPost", i);
        box->setVisible(false);
        layout->addWidget(box);
        boxes << box;
    }
    SetupMaskedArray("99:99", "HH:mm", "0800", boxes);
    for (forms::MaskedEdit* box : boxes) {
        EXPECT_EQ(box->mask(), QString("99:99"));
        EXPECT_EQ(box->format(), QString("HH:mm"));
        EXPECT_EQ(box->text(), QString("08:00"));
        EXPECT_FALSE(box->isHidden());
    }
    Working = false;
    ClearMaskedArray(boxes[1]);
    for (forms::MaskedEdit* box : boxes) {
        EXPECT_EQ(box->text(), QString()); // emptied: nothing typed is no text
        EXPECT_EQ(box->mask(), QString("99:99"));
    }
    EXPECT_FALSE(Working);
}

TEST(ControlArrays, WalksStopAtAMissingControl) {
    QWidget form;
    QLabel a(&form), b(&form), c(&form);
    HideControlArray({&a, &b, nullptr, &c});
    EXPECT_TRUE(a.isHidden());
    EXPECT_TRUE(b.isHidden());
    EXPECT_FALSE(c.isHidden());
    ShowControlArray({&a, &b, &c});
    EXPECT_FALSE(a.isHidden() || b.isHidden() || c.isHidden());
    ZOrderControlArray({&a});
    EXPECT_EQ(form.children().last(), &a);
}

TEST(SetLabelArrayCaptions, FromTheStartForCountOrToTheLastLabel) {
    struct Case {
        const char* captions;
        int start;
        int count;
        QStringList expected; // labels 0..4; label 3 does not exist
    };
    const Case cases[] = {
        {"A|B|C", 1, 2, {"-", "A", "B", "", "-"}},
        {"A|B|C", 0, 0, {"A", "B", "C", "", "-"}}, // label 3 missing: its caption is passed over
        {"A", 2, 0, {"-", "-", "A", "", "-"}},
        {"A|B|C|D|E|F", 4, 5, {"-", "-", "-", "", "A"}},
    };
    for (const Case& c : cases) {
        QWidget form;
        for (int i : {0, 1, 2, 4})
            forms::named(new QLabel("-", &form), "lblDay", i);
        SetLabelArrayCaptions(form.findChild<QLabel*>("lblDay(2)"), c.captions, c.start, c.count);
        for (int i : {0, 1, 2, 4})
            EXPECT_EQ(form.findChild<QLabel*>(forms::arrayName("lblDay", i))->text(), c.expected[i])
                << c.captions << " " << i;
    }
}

TEST(GridRoutines, FormatsMarqueeAndQuietErrors) {
    forms::Grid grid;
    grid.addColumn("Start");
    grid.addColumn("Date");
    grid.addColumn("SSN");
    SetColumnFormat(cfTime, &grid, "Start");
    SetColumnFormat(cfDate, &grid, "Date");
    SetColumnFormat(cfSSN, &grid, "SSN");
    SetColumnFormat(cfTime, &grid, "NoSuchColumn");
    EXPECT_EQ(grid.column("Start")->editMask(), QString("##:##"));
    EXPECT_EQ(grid.column("Start")->numberFormat(), QString("HH:mm"));
    EXPECT_EQ(grid.column("Date")->editMask(), QString("##/##/####"));
    EXPECT_EQ(grid.column("Date")->numberFormat(), QString("MM/DD/YYYY"));
    EXPECT_EQ(grid.column("SSN")->editMask(), QString("###-##-####"));

    // A stored midnight shows as the end of the day; other times as they are.
    forms::XArray times(0, 2, 0, 0);
    times.setValue(0, 0, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    times.setValue(1, 0, QDateTime(QDate(1899, 12, 30), QTime(7, 30)));
    times.setValue(2, 0, QDateTime(QDate(2024, 7, 4), QTime(23, 45)));
    forms::ArrayRowSource timeSource(&times);
    forms::Grid timeGrid;
    timeGrid.addColumn("Stop");
    timeGrid.setRowSource(&timeSource);
    SetColumnFormat(cfTime, &timeGrid, "Stop");
    EXPECT_EQ(timeGrid.cellText(0, 0), "24:00");
    EXPECT_EQ(timeGrid.cellText(1, 0), "07:30");
    EXPECT_EQ(timeGrid.cellText(2, 0), "23:45");

    for (long n : {3639L, 16389L, 3604L, 3661L})
        EXPECT_TRUE(IgnoreAdodcError(n)) << n;
    for (long n : {0L, 3021L, 3640L, -2147217900L})
        EXPECT_FALSE(IgnoreAdodcError(n)) << n;

    QWidget form;
    auto* inForm = new forms::Grid(&form);
    inForm->addColumn("A");
    SetupGridHeaders(&form);
    EXPECT_FALSE(inForm->column(0)->isResizable());
    SetGridMarquee(&grid, false);
    SetGridMarquee(&grid, true);
    EXPECT_EQ(IsBookmarkSelected(&grid, 5), -1);
    EXPECT_EQ(IsBookmarkSelected(nullptr, 5), -1);
}

namespace {
LookupArray incidentArray() {
    LookupArray a;
    a.resize(3, 19);
    a.setFieldNames({"IncidentID", "IncidentName", "IncidentNumber"});
    const char* names[] = {"Alder Creek", "Bear Ridge", "Bear Wallow"};
    const char* numbers[] = {"CA-KNF-002", "OR-DEF-001", "OR-MAF-009"};
    for (int r = 0; r < 3; ++r) {
        a.setValue(r, 0, r + 1);
        a.setValue(r, 1, QString(names[r]));
        a.setValue(r, 2, QString(numbers[r]));
    }
    return a;
}
} // namespace

TEST(SetupLookupCombo, ColumnsOfEachKind) {
    const LookupArray incidents = incidentArray();
    struct Case {
        LookupKind kind;
        int style;
        bool oneIncident;
        QStringList shown; // captions of the visible columns
        int hidden;
    };
    const Case cases[] = {
        {LookupKind::Incidents, 0, true, {"IncidentName"}, 1},
        {LookupKind::Incidents, 1, true, {"IncidentNumber"}, 1},
        {LookupKind::Incidents, 3, true, {"IncidentName", "IncidentNumber"}, 1},
        {LookupKind::AccountingCodes, 0, true, {"AcctCode", "Agency", "Default"}, 2},
        {LookupKind::AccountingCodes, 0, false, {"Incident", "AcctCode", "Agency", "Default"}, 2},
        {LookupKind::States, 0, true, {"Code", "Description"}, 0},
        {LookupKind::Agencies, 0, true, {"Agency", "Agency Description"}, 0},
        // A kind without a layout of its own shows its first field alone.
        {LookupKind::Kinds, 0, true, {"IncidentID"}, 2},
    };
    for (const Case& c : cases) {
        forms::DataCombo combo;
        SetupLookupCombo(&combo, incidents, c.kind, c.style, c.oneIncident);
        QStringList shown;
        int hidden = 0;
        for (int i = 0; i < combo.list()->columnCount(); ++i) {
            forms::GridColumn* col = combo.list()->column(i);
            if (col->isVisible())
                shown << col->caption();
            else
                ++hidden;
        }
        EXPECT_EQ(shown, c.shown) << int(c.kind) << " style " << c.style;
        EXPECT_GE(hidden, c.hidden) << int(c.kind);
        // The open list shows the list field and the kind's other shown columns, no more.
        ASSERT_TRUE(combo.shownColumns().has_value());
        EXPECT_EQ(combo.shownColumns()->size() + 1, shown.size()) << int(c.kind);
        EXPECT_EQ(combo.selectedRow(), -1);
    }
    forms::DataCombo byName;
    SetupLookupCombo(&byName, incidents, LookupKind::Incidents, 0);
    // Widths go through whole pixels.
    EXPECT_NEAR(byName.list()->column("IncidentName")->width(), 2000, 20);
    EXPECT_EQ(GetComboBoundText(&byName), QVariant(QString()));
    ASSERT_TRUE(byName.setBoundText(2));
    EXPECT_EQ(byName.text(), QString("Bear Ridge"));
    EXPECT_EQ(GetComboBoundText(&byName).toInt(), 2);
    forms::DataCombo byNumber;
    SetupLookupCombo(&byNumber, incidents, LookupKind::Incidents, 1);
    ASSERT_TRUE(byNumber.setBoundText(3));
    EXPECT_EQ(byNumber.text(), QString("OR-MAF-009"));
}

TEST(SetupLookupCombo, GridDropDownShowsTheKindsColumns) {
    const LookupArray incidents = incidentArray();
    struct Case {
        int style;
        QStringList shown;
        const char* listField;
        double dropDownWidth;
    };
    const Case cases[] = {
        {0, {"IncidentName"}, "IncidentName", 0},
        {1, {"IncidentNumber"}, "IncidentNumber", 0},
        {3, {"IncidentName", "IncidentNumber"}, "IncidentName", 5200},
    };
    for (const Case& c : cases) {
        forms::GridDropDown dropDown("tdbDDIncident");
        SetupLookupCombo(&dropDown, incidents, LookupKind::Incidents, c.style);
        QStringList shown;
        for (const auto& column : dropDown.columns())
            shown << column.caption;
        EXPECT_EQ(shown, c.shown) << c.style;
        EXPECT_EQ(dropDown.listField(), QString(c.listField));
        EXPECT_EQ(dropDown.dropDownWidth(), c.dropDownWidth);
        EXPECT_EQ(dropDown.row(), -1);
        // The hidden key is still read from the chosen row.
        const int row = dropDown.findRow(QString(c.style == 1 ? "or-def-001" : "bear ridge"));
        ASSERT_EQ(row, 1) << c.style;
        dropDown.setRow(row);
        EXPECT_EQ(dropDown.columnValue("IncidentID").toInt(), 2);
    }
    // Laid out again for another kind, the columns are replaced.
    LookupArray states;
    states.resize(1, 2);
    states.setFieldNames({"Code", "Description"});
    forms::GridDropDown dropDown("tdbDDState");
    SetupLookupCombo(&dropDown, incidents, LookupKind::Incidents, 3);
    SetupLookupCombo(&dropDown, states, LookupKind::States);
    ASSERT_EQ(dropDown.columns().size(), 2u);
    EXPECT_EQ(dropDown.columns()[0].width, 520);
    EXPECT_EQ(dropDown.listField(), QString("Code"));
}

TEST(RebindComboKeepValue, TheChosenRowStaysChosen) {
    LookupArray incidents = incidentArray();
    forms::DataCombo combo;
    SetupLookupCombo(&combo, incidents, LookupKind::Incidents, 0);
    combo.setBoundText(2);
    // The array is loaded again with another order.
    incidents.setValue(0, 0, 2);
    incidents.setValue(0, 1, QString("Bear Ridge"));
    incidents.setValue(1, 0, 1);
    incidents.setValue(1, 1, QString("Alder Creek"));
    RebindComboKeepValue(&combo);
    EXPECT_EQ(combo.selectedRow(), 0);
    EXPECT_EQ(combo.text(), QString("Bear Ridge"));
    forms::DataCombo none;
    SetupLookupCombo(&none, incidents, LookupKind::Incidents, 0);
    none.setEditText("typed");
    RebindComboKeepValue(&none);
    EXPECT_EQ(none.text(), QString());
}

TEST(RebindComboKeepValue, TheCurrentMemberOfAListStaysCurrent) {
    LookupArray members;
    members.resize(3, 2);
    members.setFieldNames({"PersonID", "LnFn"});
    const std::pair<int, const char*> rows[] = {{7, "Abel, A"}, {8, "Baker, B"}, {9, "Cole, C"}};
    for (int r = 0; r < 3; ++r) {
        members.setValue(r, 0, rows[r].first);
        members.setValue(r, 1, QString(rows[r].second));
    }
    LookupRowSource source(&members);
    forms::DataList list;
    list.addColumn("Name", "LnFn");
    list.setRowSource(&source);
    list.setListField("LnFn");
    list.setBoundColumn("PersonID");
    list.setBoundText(8);
    EXPECT_EQ(GetComboBoundText(&list).toInt(), 8);
    // The crew's members are read again, Abel gone: Baker stays current on his new row.
    RebindComboKeepValue(&list, [&] {
        members.resize(2, 2);
        members.setValue(0, 0, 8);
        members.setValue(0, 1, QString("Baker, B"));
        members.setValue(1, 0, 9);
        members.setValue(1, 1, QString("Cole, C"));
    });
    EXPECT_EQ(list.row(), 0);
    EXPECT_EQ(GetComboBoundText(&list).toInt(), 8);
    // A member no longer in the list is no longer current.
    RebindComboKeepValue(&list, [&] {
        members.resize(1, 2);
        members.setValue(0, 0, 9);
        members.setValue(0, 1, QString("Cole, C"));
    });
    EXPECT_EQ(list.row(), -1);
    EXPECT_EQ(GetComboBoundText(&list), QVariant(QString()));
}

TEST(ComboAutoComplete, CompletesOrTakesTheLastCharacterBack) {
    const LookupArray incidents = incidentArray();
    forms::DataCombo combo;
    SetupLookupCombo(&combo, incidents, LookupKind::Incidents, 0);
    combo.setEditText("bear");
    ComboAutoComplete(&combo, 'R', incidents, 1);
    EXPECT_EQ(combo.currentText(), QString("Bear Ridge"));
    EXPECT_EQ(combo.lineEdit()->selectedText(), QString(" Ridge"));
    combo.hidePopup();
    // The character taken back, the rest completes again: leaving keeps the longest match.
    combo.setEditText("Bx");
    ComboAutoComplete(&combo, 'X', incidents, 1);
    EXPECT_EQ(combo.currentText(), QString("Bear Ridge"));
    EXPECT_EQ(combo.lineEdit()->selectedText(), QString("ear Ridge"));
    combo.hidePopup();
    combo.setEditText("zx");
    ComboAutoComplete(&combo, 'X', incidents, 1);
    EXPECT_EQ(combo.currentText(), QString("z"));
    combo.setEditText("al");
    ComboAutoComplete(&combo, 8, incidents, 1); // Backspace: nothing happens
    EXPECT_EQ(combo.currentText(), QString("al"));
}

// The rate-line grids: one array behind two grids of five and eight columns.
TEST(EditableLookupRowSource, TwoGridsChangeOneArrayByPosition) {
    LookupArray lines;
    lines.resize(0, 8);
    EditableLookupRowSource source(&lines);
    forms::Grid add, edit;
    for (int c = 0; c < 5; ++c)
        add.addColumn(QStringLiteral("Add %1").arg(c), QString::number(c));
    for (int c = 0; c < 8; ++c)
        edit.addColumn(QStringLiteral("Edit %1").arg(c), QString::number(c));
    add.setRowSource(&source);
    edit.setRowSource(&source);

    // A line typed in the five-column grid lands in the array's first five columns.
    add.setAllowAddNew(true);
    ASSERT_TRUE(add.model()->setData(add.model()->index(0, 1), QStringLiteral("Hourly")));
    ASSERT_TRUE(add.model()->setData(add.model()->index(0, 4), QStringLiteral("DOZER")));
    ASSERT_TRUE(add.update());
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.columnCount(), 8);
    EXPECT_EQ(lines.value(0, 1).toString(), "Hourly");
    EXPECT_EQ(lines.value(0, 4).toString(), "DOZER");
    EXPECT_EQ(edit.rowCount(), 1);
    EXPECT_EQ(edit.cellText(0, 4), "DOZER");

    // A cell changed in the other grid is the same cell.
    edit.setRow(0);
    ASSERT_TRUE(edit.model()->setData(edit.model()->index(0, 7), QStringLiteral("LOWBOY")));
    ASSERT_TRUE(edit.update());
    EXPECT_EQ(lines.value(0, 7).toString(), "LOWBOY");

    // An array emptied of rows (columns kept), then a removed line.
    lines.resize(2, 8);
    lines.setValue(1, 1, QStringLiteral("Daily"));
    source.reload();
    EXPECT_EQ(add.rowCount(), 2);
    edit.setAllowDelete(true);
    edit.setRow(0);
    ASSERT_TRUE(edit.deleteCurrentRow());
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.value(0, 1).toString(), "Daily");
    EXPECT_EQ(add.rowCount(), 1);
}
