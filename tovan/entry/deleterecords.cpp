#include "tovan/entry/maintenance.h"

#include "corvane/delete.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
#include "platform/vb/value.h"
#include "tovan/entry/entryform.h"
#include "tovan/entry/entrystate.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/options.h"
#include "tovan/frame/smallwindows.h"
#include "tovan/frame/tableview.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovan {

namespace {

// The grid of gDeleteContext, or null.
forms::Grid* deleteGrid() {
    if (gDeleteContext == QLatin1String("incidents"))
        return IncidentsWindow() ? IncidentsWindow()->grd_incidents : nullptr;
    if (gDeleteContext == QLatin1String("tableview"))
        return OpenTableView() ? OpenTableView()->grd_tableview : nullptr;
    if (gDeleteContext == QLatin1String("allpersons"))
        return OpenTableView() ? OpenTableView()->grd_allpersons : nullptr;
    if (gDeleteContext == QLatin1String("form")) return gEntryForm ? gEntryForm->grd_persons : nullptr;
    if (gDeleteContext == QLatin1String("fieldsizes")) {
        const auto* options = MainForm() ? MainForm()->findChild<frmOptions*>() : nullptr;
        return options ? options->grd_fieldsizes : nullptr;
    }
    return nullptr;
}

// The values of a field in the selected rows, in the order of the selection.
QVariantList selectedValues(forms::Grid* grid, const QString& column) {
    QVariantList out;
    forms::GridColumn* c = grid->column(column);
    for (const QVariant& bookmark : grid->selectedBookmarks()) {
        const int row = grid->rowOfBookmark(bookmark);
        if (row < 0) continue;
        if (c) {
            out << grid->cellValue(row, c->index());
        } else {
            forms::RowSource* rows = grid->rowSource();
            out << rows->value(row, rows->fieldIndex(column));
        }
    }
    return out;
}

} // namespace

frmDeleteRec::frmDeleteRec(const QString& caption, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frm_deleterec"));
    setWindowTitle(caption);
    setModal(true);
    auto* v = new QVBoxLayout(this);
    Label1 = forms::named(new QLabel(this), QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setText(
        caption == QLatin1String("Delete Incidents")
            ? QStringLiteral(
                  "This process will delete all the resources attached to the selected incidents.  "
                  "Are you sure you want to delete all these resources?")
            : QStringLiteral("This process will delete all the records attached to the selected resources."));
    v->addWidget(Label1);
    auto* h = new QHBoxLayout;
    const char* captions[] = {"Proceed", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        Command1[static_cast<size_t>(i)] = forms::named(
            new QPushButton(QString::fromLatin1(captions[i]), this), QStringLiteral("Command1"), i);
        h->addWidget(Command1[static_cast<size_t>(i)]);
    }
    v->addLayout(h);
    connect(Command1[0], &QPushButton::clicked, this, [this] {
        if (windowTitle() == QLatin1String("Delete Incidents"))
            DeleteIncidents();
        else
            DeleteResources();
        accept();
    });
    connect(Command1[1], &QPushButton::clicked, this, &QDialog::reject);
    resize(forms::twipsToPixelsX(3285, this), forms::twipsToPixelsY(1500, this));
    CentreOver(this);
}

void DeleteRecords() {
    forms::Grid* grid = deleteGrid();
    if (!grid || grid->selectedBookmarks().isEmpty()) return;
    if (gDeleteContext == QLatin1String("incidents") || gDeleteContext == QLatin1String("tableview")) {
        frmDeleteRec dialog(gDeleteContext == QLatin1String("incidents") ? QStringLiteral("Delete Incidents")
                                                                         : QStringLiteral("Delete Resources"),
                            MainForm());
        dialog.exec();
    } else if (gDeleteContext == QLatin1String("allpersons")) {
        DeleteAllPersonsRows();
    } else if (gDeleteContext == QLatin1String("form")) {
        if (gEntryForm && gEntryForm->fra_details->isVisible()) DeleteRosterPersons();
    } else if (gDeleteContext == QLatin1String("fieldsizes")) {
        DeleteFieldSizeRows();
    }
}

void DeleteIncidents() {
    frmIncidents* window = IncidentsWindow();
    if (!window) return;
    forms::setHourglass(true);
    for (const QVariant& id : selectedValues(window->grd_incidents, QStringLiteral("IncidentID"))) {
        qint32 incident = vb::CLng(vb::Nz(id));
        corvane::Delete().Incident(gCheckinConnection, incident);
    }
    if (frmTableView* view = OpenTableView()) {
        view->dat_tableview->refresh();
        view->calc_quickstats();
    }
    window->dat_incidents->refresh();
    window->dat_accounting->refresh();
    forms::setHourglass(false);
}

void DeleteResources() {
    frmTableView* view = OpenTableView();
    if (!view) return;
    forms::setHourglass(true);
    QStringList ids;
    for (const QVariant& id : selectedValues(view->grd_tableview, QStringLiteral("ResourceID")))
        ids << QString::number(vb::CLng(vb::Nz(id)));
    corvane::Delete().Resource(gCheckinConnection, ids.join(QLatin1Char(',')), 0, QStringLiteral(","));
    view->calc_quickstats();
    view->dat_tableview->refresh();
    forms::setHourglass(false);
}

void DeleteAllPersonsRows() {
    frmTableView* view = OpenTableView();
    if (!view) return;
    forms::Grid* grid = view->grd_allpersons;
    const QVariantList resources = selectedValues(grid, QStringLiteral("ResourceID"));
    const QVariantList persons = selectedValues(grid, QStringLiteral("PersonID"));
    for (qsizetype i = 0; i < resources.size() && i < persons.size(); ++i)
        corvane::Delete().Resource(gCheckinConnection, QString::number(vb::CLng(vb::Nz(resources[i]))),
                                   vb::CLng(vb::Nz(persons[i])), QStringLiteral(","));
    if (grid->isVisible()) view->RefreshAllPersons(QStringLiteral(" order by FullName"));
    view->calc_quickstats();
}

void DeleteRosterPersons() {
    frmDataEntry* f = gEntryForm;
    if (!f) return;
    const QVariantList persons = selectedValues(f->grd_persons, QStringLiteral("PersonID"));
    bool deleted = !persons.isEmpty();
    for (const QVariant& person : persons)
        deleted = corvane::Delete().Resource(gCheckinConnection,
                                             QString::number(IdOfText(f->txt_resourceid->text())),
                                             vb::CLng(vb::Nz(person)), QStringLiteral(",")) &&
                  deleted;
    // The one person of a one-person resource went: the window goes too, by its ordinary close,
    // which asks about what was typed. A declined or refused delete keeps the window and its typing.
    if (f->chkPerson->isChecked() && persons.size() == 1 && deleted && f->close()) return;
    f->PopulatePersonsGrid();
    const bool wasChanged = f->changes.bFormChanged;
    auto rs = gCheckinConnection->Execute(
        QStringLiteral("Select numberpersonnel from Resources where ResourceID = ?"),
        {IdOfText(f->txt_resourceid->text())});
    if (rs && !rs->Eof() && !vb::IsNull(rs->Value(0))) f->txt_NumPersonnel->setText(vb::Text(rs->Value(0)));
    if (f->changes.bNumPersChangedOnly || !wasChanged) f->changes.clean();
}

void DeleteFieldSizeRows() {
    forms::Grid* grid = deleteGrid();
    if (!grid) return;
    const QVariantList bookmarks = grid->selectedBookmarks();
    // From the last row up, so the bookmarks of the rows still to come stay valid.
    std::vector<int> rows;
    for (const QVariant& b : bookmarks) {
        const int row = grid->rowOfBookmark(b);
        if (row >= 0 &&
            vb::Text(grid->cellValue(row, 2)).compare(QLatin1String("y"), Qt::CaseInsensitive) != 0)
            rows.push_back(row);
    }
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) {
        grid->setRow(row);
        grid->deleteCurrentRow();
    }
}

} // namespace tovan
