#include "tovan/entry/maintenance.h"

#include "corvane/nextnumber.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
#include "platform/vb/value.h"
#include "tovan/entry/entryform.h"
#include "tovan/entry/entrystate.h"
#include "tovan/entry/rules.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/lookups.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/smallwindows.h"
#include "tovan/frame/tableview.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace tovan {

namespace {

QPointer<frmIncidents> g_incidents;
bool g_incidentsModal = false;

void incidentsSay(const QString& text, const QString& title = {}) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::None, title.isEmpty() ? ProgramTitle() : title);
}

// Start-date shorthand of the incidents grid: MMDDYY(YY) and MMDD gain their slashes.
QString startDateText(const QString& typed) {
    if (typed.contains(QLatin1Char('/'))) return typed;
    if (typed.size() == 6 || typed.size() == 8)
        return typed.left(2) + QLatin1Char('/') + typed.mid(2, 2) + QLatin1Char('/') + typed.mid(4);
    if (typed.size() == 4)
        return typed.left(2) + QLatin1Char('/') + typed.mid(2, 2) + QLatin1Char('/') +
               QString::number(QDate::currentDate().year());
    return typed;
}

} // namespace

frmIncidents::frmIncidents(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frm_incidents"));
    setWindowTitle(QStringLiteral("Incidents"));
    resize(forms::twipsToPixelsX(9465, this), forms::twipsToPixelsY(5895, this));
    auto* g = new QGridLayout(this);
    dat_incidents = forms::named(new forms::DataControl(this), QStringLiteral("dat_incidents"));
    dat_accounting = forms::named(new forms::DataControl(this), QStringLiteral("dat_accounting"));
    for (forms::DataControl* d : {dat_incidents, dat_accounting}) {
        d->setVisible(false);
        d->setConnection(gCheckinConnection);
    }
    grd_incidents = forms::named(new forms::Grid(this), QStringLiteral("grd_incidents"));
    grd_accounting = forms::named(new forms::Grid(this), QStringLiteral("grd_accounting"));
    g->addWidget(grd_incidents, 0, 0, 1, 2);
    g->addWidget(grd_accounting, 1, 0);
    auto* note =
        new QLabel(QStringLiteral("To save information entered in either grid, move off the current row or "
                                  "press the save button."),
                   this);
    note->setWordWrap(true);
    note->setFrameShape(QFrame::Box);
    g->addWidget(note, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("* Required Item"), this), 2, 0);
    auto* buttons = new QVBoxLayout;
    const char* captions[] = {"Save", "Close"};
    for (int i = 0; i < 2; ++i) {
        Command1[static_cast<size_t>(i)] = forms::named(
            new QPushButton(QString::fromLatin1(captions[i]), this), QStringLiteral("Command1"), i);
        buttons->addWidget(Command1[static_cast<size_t>(i)]);
        connect(Command1[static_cast<size_t>(i)], &QPushButton::clicked, this,
                [this, i] { Command1_Click(i); });
    }
    buttons->addStretch(1);
    g->addLayout(buttons, 0, 2, 2, 1);

    grd_incidents->setRowSource(dat_incidents->rows());
    dat_incidents->addBoundCommit(grd_incidents, [this] { return grd_incidents->update(); });
    const std::pair<const char*, const char*> incidentColumns[] = {
        {"* Incident Name", "IncidentName"}, {"Incident Number", "IncidentNumber"},
        {"Location", "IncidentLocation"},    {"State", "IncidentState"},
        {"Start Date", "StartDate"},         {"IncidentID", "IncidentID"}};
    for (const auto& [caption, field] : incidentColumns)
        grd_incidents->addColumn(QString::fromLatin1(caption), QString::fromLatin1(field));
    grd_incidents->column(0)->setWidth(2200);
    grd_incidents->column(4)->setNumberFormat(QStringLiteral("m/d/yyyy"));
    grd_incidents->column(5)->setVisible(false);
    grd_incidents->setAllowAddNew(true);
    grd_incidents->setKeepRefusedRow(true);
    // A full incident number or a long name widens its column rather than being cut, as it is
    // read and as it is typed.
    connect(dat_incidents, &forms::DataControl::refreshed, grd_incidents,
            [this] { grd_incidents->fitColumnsToContents(); });
    connect(grd_incidents, &forms::Grid::afterColUpdate, grd_incidents,
            [this](int) { grd_incidents->fitColumnsToContents(); });
    grd_accounting->setRowSource(dat_accounting->rows());
    dat_accounting->addBoundCommit(grd_accounting, [this] { return grd_accounting->update(); });
    grd_accounting->addColumn(QStringLiteral("Accounting Codes"), QStringLiteral("AccountingCode"))
        ->setWidth(2400);
    for (const char* hidden : {"IncidentID", "accountingid", "IncidentDefault"})
        grd_accounting->addColumn(QString::fromLatin1(hidden), QString::fromLatin1(hidden))
            ->setVisible(false);
    grd_accounting->setAllowAddNew(true);
    grd_accounting->setKeepRefusedRow(true);

    // Typed keys: letters as capitals, digits, "/", "-", "_", the blank and backspace only.
    for (forms::Grid* grid : {grd_incidents, grd_accounting}) {
        connect(grid, &forms::Grid::keyPress, this, [](int& ascii) {
            if (ascii >= 'a' && ascii <= 'z') {
                ascii -= 32;
                return;
            }
            const bool keep = (ascii >= 'A' && ascii <= 'Z') || (ascii >= '0' && ascii <= '9') ||
                              ascii == '/' || ascii == '-' || ascii == '_' || ascii == 8 || ascii == ' ';
            if (!keep) ascii = 0;
        });
        connect(grid, &forms::Grid::selChange, grid, [grid] { grid->setFocus(); });
    }
    connect(grd_incidents, &forms::Grid::beforeColUpdate, this, [this](forms::ColumnUpdate& u) {
        if (u.column == 0 && vb::Text(u.newValue).trimmed().isEmpty()) {
            incidentsSay(QStringLiteral("An incident name is required."));
            u.cancel = true;
        } else if (u.column == 4) {
            const QString typed = vb::Text(u.newValue);
            if (typed.isEmpty()) return;
            const QString text = startDateText(typed);
            if (const auto date = DateOfText(text)) {
                u.newValue = QDateTime(*date, QTime(0, 0));
            } else {
                incidentsSay(QStringLiteral("Invalid Start Date"));
                u.cancel = true;
            }
        }
    });
    // The name is required of every row written, also one whose name cell was never entered: a
    // row left, or its window closed, with only a number typed was stored without a name.
    connect(grd_incidents, &forms::Grid::beforeUpdate, this, [this](bool& cancel) {
        if (!grd_incidents->column(0)->text().trimmed().isEmpty()) return;
        incidentsSay(QStringLiteral("An incident name is required."));
        cancel = true;
    });
    connect(grd_incidents, &forms::Grid::headClick, this, [this](int column) {
        QString sql = dat_incidents->recordSource();
        const qsizetype at = sql.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
        if (at >= 0) sql = sql.left(at).trimmed();
        dat_incidents->setRecordSource(sql + QStringLiteral(" order by ") +
                                       grd_incidents->column(column)->dataField());
        dat_incidents->refresh();
    });
    connect(grd_incidents, &forms::Grid::onAddNew, this, [this] {
        lNewIncidentID = corvane::GetNextNumber(gCheckinConnection, QStringLiteral("INCIDENTS"),
                                                QStringLiteral("INCIDENTID"), corvane::kNarrowFieldName);
        grd_incidents->setColumnValue(5, lNewIncidentID);
    });
    connect(grd_incidents, &forms::Grid::rowColChange, this,
            [this](int lastRow, int) { FollowIncident(lastRow); });
    connect(grd_accounting, &forms::Grid::onAddNew, this, [this] {
        const bool first = grd_accounting->rowCount() == 0;
        grd_accounting->setColumnValue(
            2, corvane::GetNextNumber(gCheckinConnection, QStringLiteral("ACCOUNTINGCODES"),
                                      QStringLiteral("ACCOUNTINGID"), corvane::kNarrowFieldName));
        const QVariant incident = grd_incidents->column(5)->value();
        grd_accounting->setColumnValue(1, vb::Text(incident).isEmpty() ? QVariant(lNewIncidentID) : incident);
        if (first) grd_accounting->setColumnValue(3, 1);
    });
    connect(grd_accounting, &forms::Grid::writeError, this, [](const QString&, bool& cancelDisplay) {
        bool duplicate = false;
        for (const auto& e : gCheckinConnection->Errors())
            duplicate = duplicate || e.NativeError == ado::native::DuplicateKey;
        if (!duplicate) return;
        incidentsSay(QStringLiteral("Duplicate accounting codes cannot be entered for the same incident."));
        cancelDisplay = true;
    });
    grd_accounting->installEventFilter(this);

    Activate();
    if (dat_incidents->refresh()) FollowFirstIncident();
    CentreOver(this);
}

void frmIncidents::FollowFirstIncident() {
    if (!dat_incidents->hasRecords()) return;
    grd_incidents->setRow(0);
    dat_accounting->setRecordSource(QStringLiteral("select * from accountingcodes where IncidentId = ?"),
                                    {grd_incidents->cellValue(0, 5)});
    dat_accounting->refresh();
}

frmIncidents::~frmIncidents() {
    DisconnectChildren(this);
}

void DisconnectChildren(QWidget* window) {
    for (QObject* child : window->findChildren<QObject*>())
        child->disconnect(window);
}

void frmIncidents::Activate() {
    if (!bLoaded) {
        forms::setHourglass(true);
        dat_incidents->setRecordSource(QStringLiteral("select * from incidents order by incidentid"));
        dat_accounting->setRecordSource(QStringLiteral("select * from accountingcodes where 1=2"));
        dat_incidents->refresh();
        dat_accounting->refresh();
        forms::setHourglass(false);
        bLoaded = true;
    }
    gDeleteContext = QStringLiteral("incidents");
}

void frmIncidents::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Activate();
}

bool frmIncidents::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grd_accounting && event->type() == QEvent::FocusIn) AccountingGotFocus();
    return QDialog::eventFilter(watched, event);
}

void frmIncidents::FollowIncident(int lastRow) {
    const int row = grd_incidents->row();
    const QString id = vb::Text(grd_incidents->column(5)->value());
    if (row != lastRow) {
        if (id.isEmpty()) return;
        dat_accounting->setRecordSource(QStringLiteral("select * from accountingcodes where IncidentId = ?"),
                                        {IdOfText(id)});
        dat_accounting->refresh();
    } else if (id.isEmpty()) {
        dat_accounting->setRecordSource(QStringLiteral("select * from accountingcodes where 1=2"));
        dat_accounting->refresh();
    }
}

void frmIncidents::AccountingGotFocus() {
    if (grd_incidents->hasPendingChanges()) {
        if (grd_incidents->column(0)->text().trimmed().isEmpty()) {
            incidentsSay(QStringLiteral("An incident name is required."));
            grd_incidents->setFocus();
        } else {
            grd_incidents->update();
        }
    }
    if (lNewIncidentID == 0 && vb::Text(grd_incidents->column(5)->value()).isEmpty()) {
        grd_accounting->setAllowAddNew(false);
        incidentsSay(
            QStringLiteral("Please select an incident in the grid above to add an accounting code to."));
        grd_incidents->setFocus();
        return;
    }
    grd_accounting->setAllowAddNew(true);
    if (grd_accounting->rowCount() == 0) grd_accounting->setRow(0);
    grd_accounting->viewport()->update();
}

void frmIncidents::Command1_Click(int index) {
    if (index == 0) {
        if (grd_incidents->hasPendingChanges()) {
            if (grd_incidents->column(0)->text().trimmed().isEmpty()) {
                incidentsSay(QStringLiteral("An incident name is required."));
                return;
            }
            if (!grd_incidents->update()) return;
            incidentsSay(QStringLiteral("Data Saved"));
            dat_incidents->refresh();
        } else if (grd_accounting->hasPendingChanges()) {
            if (!grd_accounting->update()) return;
            incidentsSay(QStringLiteral("Data Saved"));
        }
        return;
    }
    if (grd_incidents->rowCount() == 0) {
        incidentsSay(
            QStringLiteral("There are no incidents defined in the database.  At least one incident must be "
                           "defined."),
            QStringLiteral("Initializing Incidents ..."));
        grd_incidents->setFocus();
        return;
    }
    if (grd_incidents->hasPendingChanges() && !grd_incidents->update()) return;
    if (grd_accounting->hasPendingChanges() && !grd_accounting->update()) return;
    auto rs = gCheckinConnection->Execute(QStringLiteral("SELECT min(IncidentID) FROM Incidents"));
    if (rs && !rs->Eof()) gCurrentIncidentID = vb::CLng(vb::Nz(rs->Value(0)));
    unloadWindow();
    if (frmMain* main = MainForm()) main->show();
}

void frmIncidents::closeEvent(QCloseEvent* event) {
    // The modal start refuses to end without an incident.
    if (isModal() && grd_incidents->rowCount() == 0 && !m_unloaded) {
        event->ignore();
        Command1_Click(1);
        return;
    }
    unloadWindow();
    event->accept();
}

void frmIncidents::unloadWindow() {
    if (m_unloaded) return;
    m_unloaded = true;
    LoadIncidentList();
    if (gEntryForm) {
        if (auto* rows = qobject_cast<forms::ArrayRowSource*>(gEntryForm->txt_IncidentName->rowSource()))
            rows->reload();
        gEntryForm->txt_IncidentName->rebind();
    }
    if (frmMain* main = MainForm()) main->BindSelector();
    if (frmTableView* view = OpenTableView())
        gDeleteContext =
            view->ResourceGridShown() ? QStringLiteral("tableview") : QStringLiteral("allpersons");
    if (isModal())
        accept();
    else
        close();
    deleteLater();
}

frmIncidents* ShowIncidents() {
    // Opened while its reads fail, its grids show that they could not be read, and they are read
    // again at its next press: a grid standing empty looked as if the incident were not there, and
    // Close then said there was none.
    const forms::FailedReads reads;
    if (!g_incidents) g_incidents = new frmIncidents(MainForm());
    const QPointer<frmIncidents> window(g_incidents);
    forms::markListsUnread(g_incidents, reads.failed(), true, [window] {
        if (window) window->FollowFirstIncident();
    });
    g_incidents->setModal(false);
    g_incidents->show();
    g_incidents->raise();
    return g_incidents;
}

frmIncidents* IncidentsWindow() {
    return g_incidents;
}

void ShowIncidentsModal() {
    g_incidentsModal = true;
    if (!g_incidents) g_incidents = new frmIncidents(MainForm());
    QPointer<frmIncidents> window = g_incidents;
    window->setModal(true);
    window->exec();
    g_incidentsModal = false;
}

} // namespace tovan
