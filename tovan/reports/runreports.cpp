/*
 * Lets the user pick a standard or a saved custom report, set its parameters and send it to the
 * printer, a preview window or a file. For a standard report the controls are gathered into a
 * StandardChoices, composed into a query and formula texts, and turned into a report with rows
 * before the output is chosen; a custom report goes from its saved record to RunCustomReport. The
 * m_customChosen flag decides between the two paths, and m_family decides which set of option
 * buttons counts. Both windows are held in guarded pointers that empty themselves when a window is
 * destroyed, so the next request builds a new one.
 */
#include "tovan/reports/runreports.h"

#include "platform/ado/connection.h"
#include "platform/ado/readonlyrun.h"
#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
#include "platform/report/adosource.h"
#include "platform/report/error.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "platform/vb/datetime.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/smallwindows.h"
#include "tovan/frame/tableview.h"
#include "tovan/reports/checkout.h"
#include "tovan/reports/customoutput.h"
#include "tovan/reports/customreports.h"
#include "tovan/reports/designreports.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tovan {

namespace {

QPointer<frmRunReports> gRunReports;
QPointer<report::ViewerWindow> gPreview;

// The pointer is set back first, because the message box waits for the user while the Hourglass of
// Command2_Click is still in scope.
void tellRun(const QString& text) {
    forms::setHourglass(false);
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::None, ProgramTitle());
}

// Formula fields are numbered from 1, which leaves 0 free to mean that the template has no field
// of that name. The comparison is case-sensitive.
int formulaIndex(const report::Report& r, const QString& name) {
    for (int i = 1; i <= r.formulaFieldCount(); ++i)
        if (r.formulaFieldPlainName(i) == name) return i;
    return 0;
}

} // namespace

// Works in order: template, orientation, formulas, then the query, so a template that fails never
// costs a trip to the database. The error pointer must be valid; it is written only when null is
// returned. On an early return the unique_ptr discards the half-prepared report.
std::unique_ptr<report::Report> PrepareStandardReport(const ComposedReport& c, QString* error) {
    std::unique_ptr<report::Report> r;
    try {
        r = report::Report::open(QDir(gReportFolder).filePath(c.file));
        r->setPaperOrientation(c.orientation);
        // Pairs each template field name with a pointer to its optional text, so the loop can tell
        // a text that was not given from one that is empty: nullopt is skipped, while an empty
        // string is still set.
        const std::pair<const char*, const std::optional<QString>*> formulas[] = {
            {"sort_field", &c.sortField}, {"group_field", &c.groupField}};
        for (const auto& [name, text] : formulas) {
            if (!*text) continue;
            const int i = formulaIndex(*r, QLatin1String(name));
            if (i == 0) {
                *error =
                    QStringLiteral("The report %1 has no formula field %2.").arg(c.file, QLatin1String(name));
                return nullptr;
            }
            r->setFormulaText(i, **text);
        }
        // Kept inside the try, so that a report::Error from setting these formulas is returned as
        // text like the others.
        if (c.checkout) SetCheckoutFormulas(*r);
    } catch (const report::Error& e) {
        *error = e.description();
        return nullptr;
    }
    ado::RecordsetPtr rs = ado::OpenReadOnly(gCheckinConnection, c.query);
    // With a connection the reason comes from its error list; with none there is no list to ask,
    // so a fixed text stands in.
    if (!rs) {
        *error = gCheckinConnection ? gCheckinConnection->Errors().Description()
                                    : QStringLiteral("No database is open.");
        return nullptr;
    }
    r->setDataSource(report::recordsetRows(rs));
    r->setPrintTime(vb::Now());
    return r;
}

// Unlike StandardPreviewWindow, this never creates the window, so a caller can ask whether a
// preview is open without causing one.
report::ViewerWindow* OpenStandardPreview() {
    return gPreview;
}

// Builds the viewer only when the guarded pointer is empty. Closing the window deletes it, which
// empties the pointer, so the preview after that gets a new window.
report::ViewerWindow* StandardPreviewWindow() {
    if (!gPreview) {
        forms::Hourglass wait;
        gPreview =
            new report::ViewerWindow(QStringLiteral("frm_preview"), QStringLiteral("CRViewer1"), MainForm());
        // The window has the main form as parent, and this flag makes it a top-level window of its
        // own instead of a child drawn inside the main form.
        gPreview->setWindowFlag(Qt::Window);
        gPreview->setAttribute(Qt::WA_DeleteOnClose);
        // Done only at creation: it starts over the main window, and later previews leave it where
        // the user has moved it.
        if (QWidget* main = MainForm()) gPreview->setGeometry(main->geometry());
    }
    return gPreview;
}

frmRunReports::frmRunReports(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frm_runreports"));
    setWindowTitle(QStringLiteral("Run Reports"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Sizes are in twips, 1440 to the inch. At 96 dots an inch one pixel is 15 twips, so 7665 by
    // 8445 becomes 511 by 563 pixels.
    resize(forms::twipsToPixelsX(7665, this), forms::twipsToPixelsY(8445, this));

    dat_fields = forms::named(new forms::DataControl(this), QStringLiteral("dat_fields"));
    dat_customreports = forms::named(new forms::DataControl(this), QStringLiteral("dat_customreports"));
    dat_fields->hide();
    dat_customreports->hide();

    fra_incident = forms::named(new QGroupBox(QStringLiteral(" Incident Reports "), this),
                                QStringLiteral("fra_incident"));
    fra_dispatch = forms::named(new QGroupBox(QStringLiteral(" Dispatch Reports "), this),
                                QStringLiteral("fra_dispatch"));
    const std::pair<QGroupBox*, ReportFamily> frames[] = {{fra_incident, ReportFamily::Incident},
                                                          {fra_dispatch, ReportFamily::Dispatch}};
    // Both families are built whatever the mode, and Form_Load shows one frame. Each button's
    // position in its vector equals its index in the report catalogue; chosenReport and showPanels
    // depend on that.
    for (const auto& [frame, fam] : frames) {
        auto* v = new QVBoxLayout(frame);
        // Must stay a reference: the buttons are pushed into the member vector itself, not into a
        // local copy.
        auto& buttons = fam == ReportFamily::Incident ? opt_incident_reports : opt_dispatch_reports;
        const QString name = fam == ReportFamily::Incident ? QStringLiteral("opt_incident_reports")
                                                           : QStringLiteral("opt_dispatch_reports");
        for (int i = 0; i < ReportCount(fam); ++i) {
            const StandardReport& r = ReportAt(fam, i);
            auto* b = forms::named(new QRadioButton(QLatin1String(r.caption), frame), name, i);
            b->setEnabled(r.enabled);
            // Uses clicked, which setChecked does not emit, so ChooseReport can check the button
            // itself without being called again.
            connect(b, &QRadioButton::clicked, this, [this, i] { ChooseReport(i); });
            buttons.push_back(b);
            v->addWidget(b);
            if (i == 3) {
                // The category reports stand apart from the others.
                auto* rule = new QFrame(frame);
                rule->setFrameShape(QFrame::HLine);
                rule->setFrameShadow(QFrame::Sunken);
                v->addWidget(rule);
            }
        }
        v->addStretch(1);
    }

    grd_customreports = forms::named(new forms::Grid(this), QStringLiteral("grd_customreports"));
    grd_customreports->setAllowUpdate(false);
    grd_customreports->setRecordSelectors(false);
    grd_customreports->addColumn(QStringLiteral("Title"), QStringLiteral("title"))->setWidth(2800);
    // Only a left-button release below the first row height counts, so a click on the column
    // heading chooses nothing; a grid without a current row is ignored too.
    connect(grd_customreports, &forms::Grid::mouseUp, this, [this](int button, int, double, double y) {
        if (button == 1 && y >= grd_customreports->rowHeight() && grd_customreports->row() >= 0)
            ChooseCustomReport(grd_customreports->row());
    });

    static const char* const commands[] = {"Print    ", "Preview    ", "Print to File    ", "Design    ",
                                           "Close    "};
    auto* buttons = new QVBoxLayout;
    // The index is the meaning of the button: 0 to 2 are passed on as the output destination, 3
    // opens the designer and 4 closes. Reordering the captions would need the same change in
    // Command2_Click.
    for (int i = 0; i < 5; ++i) {
        Command2[i] =
            forms::named(new QPushButton(QLatin1String(commands[i]), this), QStringLiteral("Command2"), i);
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
        if (i == 3) buttons->addSpacing(20);
        buttons->addWidget(Command2[i]);
    }
    buttons->addStretch(1);

    fra_status = forms::named(new QGroupBox(this), QStringLiteral("fra_status"));
    auto* sv = new QVBoxLayout(fra_status);
    for (int i = 0; i < 7; ++i) {
        // The button's index is the status number handed to the composer, so the captions come
        // from StatusAt by the same index. Sharing fra_status as parent makes the seven exclude
        // one another without touching the report buttons.
        opt_select[i] = forms::named(new QRadioButton(QLatin1String(StatusAt(i).caption), fra_status),
                                     QStringLiteral("opt_select"), i);
        sv->addWidget(opt_select[i]);
    }
    cmd_checkout = forms::named(new QPushButton(QStringLiteral("Customize Checkout Form"), this),
                                QStringLiteral("cmd_checkout"));
    connect(cmd_checkout, &QPushButton::clicked, this, [this] { ShowCheckoutForm(this); });
    fra_mob_demob = forms::named(new QGroupBox(this), QStringLiteral("fra_mob_demob"));
    auto* mv = new QVBoxLayout(fra_mob_demob);
    for (int i = 0; i < 3; ++i) {
        opt_mob_demob[i] = forms::named(new QRadioButton(QLatin1String(MobDemobAt(i).caption), fra_mob_demob),
                                        QStringLiteral("opt_mob_demob"), i);
        mv->addWidget(opt_mob_demob[i]);
    }

    fra_sort = forms::named(new QWidget(this), QStringLiteral("fra_sort"));
    grd_fields = forms::named(new forms::Grid(fra_sort), QStringLiteral("grd_fields"));
    grd_fields->setAllowUpdate(false);
    grd_fields->setRecordSelectors(false);
    grd_fields->addColumn(QStringLiteral("fieldname"), QStringLiteral("fieldname"))->setWidth(1800);
    // Tracking makes move events arrive with no button held. The viewport is what receives them,
    // so it needs tracking as well, and eventFilter is installed there.
    grd_fields->setMouseTracking(true);
    grd_fields->viewport()->setMouseTracking(true);
    grd_fields->viewport()->installEventFilter(this);
    // A click on a field works as the Add button. The row under the pointer is already current by
    // then, because eventFilter selects rows as the mouse moves.
    connect(grd_fields, &forms::Grid::mouseUp, this, [this](int button, int, double, double y) {
        if (button == 1 && y >= grd_fields->rowHeight()) Command1_Click(0);
    });
    // The character is used up here: the grid gets 0 back through the reference in place of the
    // key.
    connect(grd_fields, &forms::Grid::keyPress, this, [this](int& ascii) {
        FieldsKeyPress(ascii);
        ascii = 0;
    });
    Command1[0] =
        forms::named(new QPushButton(QStringLiteral("Add >>"), fra_sort), QStringLiteral("Command1"), 0);
    Command1[1] =
        forms::named(new QPushButton(QStringLiteral("Delete"), fra_sort), QStringLiteral("Command1"), 1);
    for (int i = 0; i < 2; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    lst_sort = forms::named(new QListWidget(fra_sort), QStringLiteral("lst_sort"));
    auto* sortLayout = new QHBoxLayout(fra_sort);
    sortLayout->setContentsMargins(0, 0, 0, 0);
    sortLayout->addWidget(grd_fields, 1);
    auto* sortButtons = new QVBoxLayout;
    sortButtons->addStretch(1);
    sortButtons->addWidget(Command1[0]);
    sortButtons->addWidget(Command1[1]);
    sortButtons->addStretch(1);
    sortLayout->addLayout(sortButtons);
    sortLayout->addWidget(lst_sort, 1);

    chk_components =
        forms::named(new QCheckBox(QStringLiteral("Include strike team/task force components"), this),
                     QStringLiteral("chk_components"));
    chk_subtotals = forms::named(new QCheckBox(QStringLiteral("Subtotals on first sort"), this),
                                 QStringLiteral("chk_subtotals"));

    auto* top = new QHBoxLayout;
    top->addWidget(fra_incident);
    top->addWidget(fra_dispatch);
    top->addWidget(grd_customreports, 1);
    top->addLayout(buttons);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    auto* params = new QGridLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(fra_status);
    left->addWidget(cmd_checkout);
    left->addStretch(1);
    params->addLayout(left, 0, 0);
    params->addWidget(fra_mob_demob, 0, 1, Qt::AlignTop);
    params->addWidget(fra_sort, 0, 2);
    params->setColumnStretch(2, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addWidget(rule);
    v->addWidget(new QLabel(QStringLiteral("Report Parameters"), this));
    v->addLayout(params, 1);
    v->addWidget(chk_components);
    v->addWidget(chk_subtotals);
    // Comes last because it fills and shows controls that must all exist by now.
    Form_Load();
}

// Loads the lists and sets the starting choices. The connection and the record source are set
// before refresh, and the grids are given their rows after it. A failed read is reported and the
// rest of the setup still runs; with no connection nothing is said.
void frmRunReports::Form_Load() {
    dat_fields->setConnection(gCheckinConnection);
    dat_customreports->setConnection(gCheckinConnection);
    dat_fields->setRecordSource(
        QStringLiteral("select fieldname from l_fields where standard = 1 order by fieldname"));
    dat_customreports->setRecordSource(QStringLiteral("select * from customreports order by title"));
    for (forms::DataControl* d : {dat_fields, dat_customreports})
        if (!d->refresh() && gCheckinConnection) tellRun(gCheckinConnection->Errors().Description());
    grd_fields->setRowSource(dat_fields->rows());
    grd_customreports->setRowSource(dat_customreports->rows());
    CentreOver(this);

    // Any mode other than "inc" counts as dispatch. This is set before the lines below, which pick
    // frame, default status and first report from it.
    m_family =
        gCheckinSettings.mode == QLatin1String("inc") ? ReportFamily::Incident : ReportFamily::Dispatch;
    fra_incident->setVisible(m_family == ReportFamily::Incident);
    fra_dispatch->setVisible(m_family == ReportFamily::Dispatch);
    // The starting status differs by family: button 0 for incident, button 3 for dispatch.
    opt_select[m_family == ReportFamily::Incident ? kIncidentDefaultStatus : kDispatchDefaultStatus]
        ->setChecked(true);
    opt_mob_demob[0]->setChecked(true);
    (m_family == ReportFamily::Incident ? opt_incident_reports : opt_dispatch_reports)[0]->setChecked(true);
    // Checking the first report in code emits no click, so ChooseReport has not run and the panels
    // are set by hand here.
    fra_status->show();
    fra_sort->show();
    chk_components->show();
    chk_subtotals->show();
    fra_mob_demob->hide();
    cmd_checkout->hide();
    m_customChosen = false;
    grd_customreports->clearSelection();
}

// Returns -1 when no button is checked, which is the state ChooseCustomReport leaves behind.
int frmRunReports::chosenReport() const {
    const auto& buttons = m_family == ReportFamily::Incident ? opt_incident_reports : opt_dispatch_reports;
    for (int i = 0; i < int(buttons.size()); ++i)
        if (buttons[i]->isChecked()) return i;
    return -1;
}

// Which panels show comes from the report's catalogue entry, apart from the two that belong to a
// single incident report.
void frmRunReports::showPanels(int index) {
    const StandardReport& r = ReportAt(m_family, index);
    const bool incident = m_family == ReportFamily::Incident;
    fra_status->setVisible(r.status);
    fra_sort->setVisible(r.sort);
    chk_subtotals->setVisible(r.subtotals);
    chk_components->setVisible(ShowsComponentsBox(m_family, index));
    // The family test is needed because the two enumerations share numbers: index 5 is IncCheckout
    // for incidents but DspDailyCost for dispatch.
    cmd_checkout->setVisible(incident && index == IncCheckout);
    fra_mob_demob->setVisible(incident && index == IncMobDemob);
}

// Undoes a custom choice as well, so that a standard and a custom report are never both chosen.
// The index must lie within the buttons of the current family.
void frmRunReports::ChooseReport(int index) {
    auto& buttons = m_family == ReportFamily::Incident ? opt_incident_reports : opt_dispatch_reports;
    buttons[index]->setChecked(true);
    m_customChosen = false;
    grd_customreports->clearSelection();
    showPanels(index);
}

// The reverse of ChooseReport: clears the standard choice, hides all parameter panels, since a
// custom report takes none of them, and marks the row.
void frmRunReports::ChooseCustomReport(int row) {
    auto& buttons = m_family == ReportFamily::Incident ? opt_incident_reports : opt_dispatch_reports;
    for (QRadioButton* b : buttons) {
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // lifted for the moment of clearing and then restored.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{fra_status, fra_sort, chk_components, chk_subtotals,
                                                      cmd_checkout, fra_mob_demob})
        w->hide();
    grd_customreports->setRow(row);
    grd_customreports->selectRow(row);
    m_customChosen = true;
}

// Takes a snapshot of the controls for the composer. Where no button of a group is checked, the
// default 0 stays.
StandardChoices frmRunReports::Choices() const {
    StandardChoices c;
    c.family = m_family;
    // chosenReport gives -1 while a custom report is chosen; raising it to 0 keeps the index valid
    // for the catalogue.
    c.report = std::max(0, chosenReport());
    for (int i = 0; i < 3; ++i)
        if (opt_mob_demob[i]->isChecked()) c.mobDemob = i;
    for (int i = 0; i < 7; ++i)
        if (opt_select[i]->isChecked()) c.status = i;
    c.includeComponents = chk_components->isChecked();
    c.subtotals = chk_subtotals->isChecked();
    // The order of the list is the order of the sort. Entries are not checked here; the composer
    // refuses unsuitable ones.
    for (int i = 0; i < lst_sort->count(); ++i)
        c.sort << lst_sort->item(i)->text();
    c.multInc = gCheckinSettings.mult_inc;
    c.incidentId = gCurrentIncidentID;
    if (frmMain* main = MainForm()) c.selectorText = main->txt_IncidentSelected->text();
    return c;
}

// Index 0 appends the current field, and nothing stops the same field from being added twice. Any
// other index deletes from the sort list.
void frmRunReports::Command1_Click(int index) {
    if (index == 0) {
        if (grd_fields->row() >= 0) lst_sort->addItem(grd_fields->cellText(grd_fields->row(), 0));
    } else if (QListWidgetItem* item = lst_sort->currentItem(); item && item->isSelected()) {
        // takeItem hands ownership to the caller, so the item must be deleted here. The test above
        // asks for a selected item because a list can have a current item that is not selected.
        delete lst_sort->takeItem(lst_sort->row(item));
    }
}

// Jumps to the first field beginning with the typed character: "k" finds the first name starting
// with K in either case. The search starts at row 0 each time, so a repeated key stays on the same
// row, and no match leaves the row as it was. Spaces, control characters and the apostrophe are
// ignored.
void frmRunReports::FieldsKeyPress(int ascii) {
    if (ascii < 33 || ascii > 125 || ascii == '\'') return;
    const QString typed = QString(QChar(ascii)).toUpper();
    for (int r = 0; r < grd_fields->rowCount(); ++r)
        if (grd_fields->cellText(r, 0).startsWith(typed, Qt::CaseInsensitive)) {
            grd_fields->setRow(r);
            return;
        }
}

// The three outputs leave the window open for another run. Design opens the designer and then
// falls through to close, which is all that the last button does.
void frmRunReports::Command2_Click(int index) {
    if (index <= 2) {
        forms::Hourglass wait;
        if (m_customChosen)
            runCustom(index);
        else if (chosenReport() >= 0)
            runStandard(index);
        return;
    }
    if (index == 3) ShowDesignReports();
    close();
}

// Runs the recordset's current record, and quietly does nothing when there is no recordset, no row
// or no record, as with an empty list. The destination number is passed on unchanged.
void frmRunReports::runCustom(int destination) {
    ado::RecordsetPtr rs = dat_customreports->recordset();
    if (!rs || grd_customreports->row() < 0 || rs->Eof() || rs->Bof()) return;
    const CustomReportDefinition def = ReadDefinition(*rs);
    QString sql = ReportStatement(def);
    RunCustomReport(sql, def.title, destination, RunSpacing(def.lineSpacing));
}

// Composes, prepares, then outputs. A refused sort stops before a template is opened or a query
// run, and either failure is told to the user with nothing output.
void frmRunReports::runStandard(int destination) {
    const ComposedReport composed = ComposeStandardReport(Choices());
    if (composed.refused) {
        tellRun(QStringLiteral("Cannot sort by selected field."));
        return;
    }
    QString error;
    std::unique_ptr<report::Report> r = PrepareStandardReport(composed, &error);
    if (!r) {
        tellRun(error);
        return;
    }
    // Output can raise report::Error just as preparation can; caught here, it ends as a message
    // instead of leaving the click handler.
    try {
        if (destination == 0) {
            r->printOut();
        } else if (destination == 1) {
            report::ViewerWindow* w = StandardPreviewWindow();
            w->viewer()->setReportSource(*r);
            w->setWindowTitle(composed.title);
            // The viewer window is reused, so the zoom is reset for each preview instead of
            // keeping what the last one was left at.
            w->viewer()->setZoom(100);
            w->viewer()->viewReport();
            w->present();
        } else {
            // The name is asked for only after the query has run; an empty answer ends the run
            // without writing a file.
            const QString name = AskPrintFileName();
            if (!name.isEmpty()) r->exportTo(report::ExportFormat::RichText, PrintFilePath(name));
        }
    } catch (const report::Error& e) {
        tellRun(e.description());
    }
}

// Makes the field list follow the mouse. The position arrives relative to the viewport, so it is
// mapped to the grid and turned into twips before the row is looked up. The event is then passed
// on, so the grid still handles it.
bool frmRunReports::eventFilter(QObject* watched, QEvent* event) {
    if (grd_fields && watched == grd_fields->viewport() && event->type() == QEvent::MouseMove) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = grd_fields->viewport()->mapTo(grd_fields, me->position().toPoint());
        SelectGridRowAtY(grd_fields, forms::pixelsToTwipsY(p.y(), grd_fields));
    }
    return QWidget::eventFilter(watched, event);
}

void frmRunReports::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Brings the main window forward, so that focus does not land on some other window once this
    // one is gone.
    if (QWidget* main = MainForm()) main->activateWindow();
}

frmRunReports* RunReportsForm() {
    return gRunReports;
}

frmRunReports* ShowRunReports() {
    // A closed window opens afresh.
    if (gRunReports && !gRunReports->isVisible()) delete gRunReports.data();
    // Opened while its reads fail, its lists show that they could not be read, and they are
    // read again at its next press.
    const forms::FailedReads reads;
    // The constructor runs Form_Load, so the list reads happen on this line, and the FailedReads
    // above must already exist to notice them. A window still open is kept with its choices and is
    // not rebuilt.
    if (!gRunReports) gRunReports = new frmRunReports(MainForm());
    forms::markListsUnread(gRunReports, reads.failed(), true);
    gRunReports->show();
    // For a window that is already open, show changes nothing; raising and activating bring it out
    // from behind others.
    gRunReports->raise();
    gRunReports->activateWindow();
    return gRunReports;
}

} // namespace tovan
