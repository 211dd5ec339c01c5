#pragma once
// The check-in program started on the frame's sample incident database with the data-entry
// commands registered: kinds for the sample resources, two accounting codes of incident 7
// (51 its default) and one list of all incidents in the table view.

#include "tests/tovan/frame/framedb.h"

#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "tovan/entry/entryform.h"
#include "tovan/entry/entrystate.h"
#include "tovan/entry/register.h"
#include "tovan/frame/hooks.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace entrytest {

class EntryDbTest : public tovantest::FrameDbTest {
protected:
    void SetUp() override {
        FrameDbTest::SetUp();
        db.exec("UPDATE defaults SET value = 'one' WHERE id = 'mult_inc'");
        db.exec(
            "INSERT INTO l_kind (kindcode, kinddesc, requestcat) VALUES ('HC2', 'Hand Crew Type 2', 'C'), "
            "('ES3', 'Engine Strike Team Type 3', 'E'), ('ENG3', 'Engine Type 3', 'E'), "
            "('ENG6', 'Engine Type 6', 'E'), ('DOZ1', 'Dozer Type 1', 'E') ON CONFLICT DO NOTHING");
        db.exec("UPDATE l_kind SET requestcat = 'C' WHERE kindcode = 'HC2'");
        db.exec("UPDATE l_kind SET requestcat = 'E' WHERE kindcode IN ('ES3', 'ENG3', 'ENG6', 'DOZ1')");
        db.exec(
            "INSERT INTO accountingcodes (accountingid, incidentid, accountingcode, incidentdefault) VALUES "
            "(51, 7, 'P1ABCD', 1), (52, 7, 'P1WXYZ', 0)");
        extraSetUp();
        tovan::RegisterEntry();
        view = start();
        tovan::gCurrentIncidentID = 7;
    }
    virtual void extraSetUp() {}
    void TearDown() override {
        tovan::ResetEntryState();
        FrameDbTest::TearDown();
        tovan::Hooks() = tovan::FrameHooks();
    }
    // A new resource in the entry window, as Edit, Add Resource opens it.
    tovan::frmDataEntry* add() {
        tovan::Hooks().AddResource(0);
        return tovan::gEntryForm;
    }
    // A crew with every required item.
    tovan::frmDataEntry* addCrew(const QString& request = "C-5", const QString& name = "BLUE CREW") {
        tovan::frmDataEntry* f = add();
        f->txt_RequestNum->setText(request);
        f->txt_FirstName->setText(name);
        f->txt_Kind->setText("HC2");
        f->txt_Config->setText("S");
        return f;
    }
    int rowOf(qint32 resourceId) const {
        forms::Grid* grid = view->grd_tableview;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cellValue(r, 9).toInt() == resourceId) return r;
        return -1;
    }
    // Selects rows of the table view by resource id, in this order, the first made current.
    void select(std::initializer_list<qint32> ids) {
        forms::Grid* grid = view->grd_tableview;
        grid->clearSelectedRows();
        bool first = true;
        for (qint32 id : ids) {
            const int row = rowOf(id);
            ASSERT_GE(row, 0) << id;
            if (first) grid->setRow(row);
            first = false;
            grid->selectBookmark(grid->rowBookmark(row));
        }
    }
    tovan::frmDataEntry* edit(qint32 id) {
        select({id});
        tovan::Hooks().EditResource(id);
        return tovan::gEntryForm;
    }
    tovan::frmTableView* view = nullptr;
};

} // namespace entrytest
