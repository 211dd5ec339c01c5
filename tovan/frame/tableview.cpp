#include "tovan/frame/tableview.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/keys.h"
#include "platform/forms/mdi.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "platform/forms/useraction.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/hooks.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/quickstats.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace tovan {

namespace {

const QString kPersonsOrder = QStringLiteral(" order by FullName");
constexpr double kQuickStatsWidth = 2295;

// Columns a user reads but never edits in the grid; Status only when the defaults chose it.
bool lockedColumn(const QString& field, bool lockStatus) {
    static const char* const locked[] = {"KindCode",     "KindDesc",   "AgencyCode",   "IncidentNumber",
                                         "IncidentName", "RequestCat", "RequestNumber"};
    for (const char* name : locked)
        if (field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return lockStatus && field.compare(QLatin1String("Status"), Qt::CaseInsensitive) == 0;
}

void tellUser(const QString& text) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::None, ProgramTitle());
}

QString unknownColumnMessage(const QString& field) {
    return QStringLiteral("\"") + field + QStringLiteral("\" is not a field of the table view.");
}

} // namespace

int PickerOpenColumn(double x, const std::array<double, 6>& widths) {
    double sum = widths[0];
    if (x < sum + 300) return 0;
    for (int k = 1; k < 6; ++k) {
        sum += widths[k];
        if (x < sum) return k;
    }
    return 6;
}

int PickerTargetColumn(double x, const std::array<double, 6>& widths) {
    double sum = 0;
    for (int k = 0; k < 6; ++k) {
        sum += widths[k];
        if (x < sum) return k + 1;
    }
    return 7;
}

int GridRowAtY(double y, double rowHeight, int displayedRows) {
    int r = rowHeight > 0 ? static_cast<int>(std::floor(y / rowHeight)) : 0;
    if (r < 0) r = 0;
    if (r > displayedRows) return -1;
    if (r == displayedRows) r = displayedRows - 1;
    return r < 0 ? -1 : r;
}

frmTableView::frmTableView(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frm_tableview"));
    setWindowTitle(QStringLiteral("Table View"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    buildLeft();
    buildCentre();
    buildQuickStats();
    row->addWidget(Toolbar1);
    row->addWidget(VideoSoftElastic2, 1);
    row->addWidget(quickStatsPanel);
    for (forms::DataControl* d :
         {dat_tableview, dat_allpersons, dat_fields, dat_quickstats, dat_quickorders, dat_allequipment})
        d->hide();
    m_guard = std::make_unique<forms::ActionGuard>(
        this, [this](forms::WindowState& s) { s.keep([this, shown = shownChoice()] { putBack(shown); }); });
}

frmTableView::~frmTableView() {
    delete m_filter;
}

void frmTableView::buildLeft() {
    Toolbar1 = forms::named(new forms::Toolbar(this), QStringLiteral("Toolbar1"));
    Toolbar1->setOrientation(Qt::Vertical);
    Toolbar1->setFixedWidth(forms::twipsToPixelsX(1200, this));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFont small = Toolbar1->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    Toolbar1->setFont(small);
    using S = forms::Toolbar::Style;
    const std::pair<const char*, S> buttons[] = {
        {"Aircraft", S::ButtonGroup},
        {"Crews", S::ButtonGroup},
        {"Equipment", S::ButtonGroup},
        {"Overhead", S::ButtonGroup},
        {"", S::Placeholder},
        {"All Resources", S::ButtonGroup},
        {"", S::Placeholder},
        {"All Personnel", S::ButtonGroup},
        {"All Vehicles", S::ButtonGroup},
    };
    for (const auto& [caption, style] : buttons)
        Toolbar1->addButton({}, QString::fromLatin1(caption), style);
    connect(Toolbar1, &forms::Toolbar::buttonClick, this,
            [this](int index, const QString&) { press([this, index] { ToolbarClick(index); }); });

    els_components =
        forms::named(new QGroupBox(QStringLiteral(" S/T, T/F "), Toolbar1), QStringLiteral("els_components"));
    auto* c = new QVBoxLayout(els_components);
    c->addWidget(
        forms::named(new QLabel(QStringLiteral("Components"), els_components), QStringLiteral("Label2")));
    const char* componentCaptions[] = {"Show", "Hide"};
    for (int i = 0; i < 2; ++i) {
        opt_components[i] =
            forms::named(new QRadioButton(QString::fromLatin1(componentCaptions[i]), els_components),
                         QStringLiteral("opt_components"), i);
        c->addWidget(opt_components[i]);
        connect(opt_components[i], &QRadioButton::clicked, this,
                [this] { press([this] { FilterClick(); }); });
    }
    opt_components[0]->setChecked(true);
    Toolbar1->addWidget(els_components);

    VideoSoftElastic8 = forms::named(new QGroupBox(QStringLiteral(" Demobs "), Toolbar1),
                                     QStringLiteral("VideoSoftElastic8"));
    auto* d = new QVBoxLayout(VideoSoftElastic8);
    const char* demobCaptions[] = {"Include +", "Exclude -", "Only ="};
    for (int i = 0; i < 3; ++i) {
        opt_demobs[i] =
            forms::named(new QRadioButton(QString::fromLatin1(demobCaptions[i]), VideoSoftElastic8),
                         QStringLiteral("opt_demobs"), i);
        d->addWidget(opt_demobs[i]);
        connect(opt_demobs[i], &QRadioButton::clicked, this, [this] { press([this] { FilterClick(); }); });
    }
    opt_demobs[0]->setChecked(true);
    Toolbar1->addWidget(VideoSoftElastic8);

    Label4 = forms::named(new QLabel(Toolbar1), QStringLiteral("Label4"));
    Label4->setFixedSize(forms::twipsToPixelsX(300, this), forms::twipsToPixelsY(200, this));
    Label4->installEventFilter(this);
    Toolbar1->addWidget(Label4);
    forms::setFixedWidthTwips(Toolbar1, 1200);
}

void frmTableView::buildCentre() {
    VideoSoftElastic2 = forms::named(new QWidget(this), QStringLiteral("VideoSoftElastic2"));
    auto* column = new QVBoxLayout(VideoSoftElastic2);
    column->setContentsMargins(2, 2, 2, 2);
    auto* filterRow = new QHBoxLayout;
    cmd_filter = forms::named(new QPushButton(QStringLiteral("Filter"), VideoSoftElastic2),
                              QStringLiteral("cmd_filter"));
    cmd_filter->setEnabled(false);
    connect(cmd_filter, &QPushButton::clicked, this, [this] { press([this] { FilterClick(); }); });
    grd_filter = forms::named(new forms::Grid(VideoSoftElastic2), QStringLiteral("grd_filter"));
    // Enter in the filter row filters as the button does, once the cell is stored.
    connect(grd_filter, &forms::Grid::keyDown, this, [this](int& keyCode, int) {
        if (keyCode == 13)
            QMetaObject::invokeMethod(
                this, [this] { press([this] { FilterClick(); }); }, Qt::QueuedConnection);
    });
    m_filter = new forms::XArray(1, 1, 1, 7);
    m_filterRows = new forms::ArrayRowSource(m_filter, this);
    grd_filter->setRecordSelectors(false);
    grd_filter->horizontalHeader()->hide();
    grd_filter->setFixedHeight(forms::twipsToPixelsY(320, this));
    grd_filter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grd_filter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(grd_filter, &forms::Grid::afterColUpdate, this, [this](int) {
        QFont bold = cmd_filter->font();
        bold.setBold(true);
        cmd_filter->setFont(bold);
        cmd_filter->setEnabled(true);
    });
    filterRow->setSpacing(0);
    cmd_filter->setFixedWidth(cmd_filter->sizeHint().width());
    filterRow->addWidget(cmd_filter);
    filterRow->addWidget(grd_filter, 1);
    column->addLayout(filterRow);

    dat_tableview = forms::named(new forms::DataControl(this), QStringLiteral("dat_tableview"));
    dat_allpersons = forms::named(new forms::DataControl(this), QStringLiteral("dat_allpersons"));
    dat_fields = forms::named(new forms::DataControl(this), QStringLiteral("dat_fields"));
    dat_quickstats = forms::named(new forms::DataControl(this), QStringLiteral("dat_quickstats"));
    dat_quickorders = forms::named(new forms::DataControl(this), QStringLiteral("dat_quickorders"));
    dat_allequipment = forms::named(new forms::DataControl(this), QStringLiteral("dat_allequipment"));
    for (forms::DataControl* dc : {dat_tableview, dat_allpersons}) {
        dc->setCursorType(ado::CursorType::Static);
        dc->setLockType(ado::LockType::Optimistic);
    }

    grd_tableview = forms::named(new forms::Grid(VideoSoftElastic2), QStringLiteral("grd_tableview"));
    grd_tableview->setMultiSelect(true);
    grd_tableview->setMarqueeStyle(forms::Grid::Marquee::HighlightRow);
    for (int i = 0; i < 10; ++i)
        grd_tableview->addColumn({});
    dat_tableview->addBoundCommit(grd_tableview, [this] { return grd_tableview->update(); });
    // The default widths are a start: a longer value read in widens its column, and the filter
    // cells above follow.
    connect(dat_tableview, &forms::DataControl::refreshed, this, [this] {
        grd_tableview->fitColumnsToContents();
        layOut();
    });
    connect(grd_tableview, &forms::Grid::mouseUp, this,
            [this](int button, int, double x, double y) { GridMouseUp(button, x, y); });
    connect(grd_tableview, &forms::Grid::dblClick, this, [this] {
        if (!grd_tableview->selectedBookmarks().isEmpty() && Hooks().EditResource) {
            const QVariant id = CurrentResourceId();
            if (!vb::IsNull(id)) Hooks().EditResource(vb::CLng(id));
        }
    });
    connect(grd_tableview, &forms::Grid::selChange, this, [this] {
        grd_tableview->setFocus();
        if (Hooks().EntryFormVisible && Hooks().EntryFormVisible() && Hooks().EditResource) {
            const QVariant id = CurrentResourceId();
            if (!vb::IsNull(id)) Hooks().EditResource(vb::CLng(id));
        }
    });
    connect(grd_tableview, &forms::Grid::beforeColUpdate, this, [this](forms::ColumnUpdate& u) {
        const QString field = grd_tableview->column(u.column)->dataField();
        if (field.compare(QLatin1String("LengthOfAssignment"), Qt::CaseInsensitive) != 0 &&
            field.compare(QLatin1String("NumberPersonnel"), Qt::CaseInsensitive) != 0)
            return;
        const QString text = vb::Text(u.newValue).trimmed();
        if (text.isEmpty() || vb::IsNumeric(text)) return;
        tellUser(QStringLiteral("Numeric input required."));
        u.cancel = true;
        u.oldValue = QVariant();
    });
    connect(grd_tableview, &forms::Grid::colResize, this, [this](int column) {
        if (column < 0 || column > 6) return;
        grd_filter->column(column)->setWidth(grd_tableview->column(column)->width());
    });
    connect(grd_tableview, &forms::Grid::headClick, this, [this](int column) {
        press([this, column] {
            if (column == 9) {
                RefreshTableView(QStringLiteral(" order by ResourceID"));
            } else if (column >= 0 && column <= 6) {
                const QString field = gTableViewColumns[column + 1];
                RefreshTableView(QStringLiteral(" order by ") +
                                 (field.compare(QLatin1String("Kind"), Qt::CaseInsensitive) == 0
                                      ? QStringLiteral("KindDesc")
                                      : field));
            }
        });
    });
    connect(grd_tableview, &forms::Grid::writeError, this, [](const QString& message, bool& cancelDisplay) {
        cancelDisplay = true;
        tellUser(message);
    });
    column->addWidget(grd_tableview, 1);

    grd_allpersons = forms::named(new forms::Grid(VideoSoftElastic2), QStringLiteral("grd_allpersons"));
    grd_allpersons->setMultiSelect(true);
    grd_allpersons->setAllowUpdate(false);
    grd_allpersons->setMarqueeStyle(forms::Grid::Marquee::HighlightRow);
    const std::pair<const char*, const char*> personColumns[] = {
        {"Name", "FullName"},     {"Request Number", "RequestNumber"},
        {"Resource", "Name"},     {"Kind/Position", "KindDesc"},
        {"PersonID", "PersonID"}, {"ResourceID", "ResourceID"}};
    for (const auto& [caption, field] : personColumns)
        grd_allpersons->addColumn(QString::fromLatin1(caption), QString::fromLatin1(field));
    grd_allpersons->hide();
    connect(grd_allpersons, &forms::Grid::headClick, this, [this](int column) {
        static const char* const orders[] = {
            " order by FullName ",
            " ORDER BY LEFT(requestnumber,1) ASC, dbo.f_SortRequestNumber(requestnumber) ASC",
            " order by name ", " order by KindDesc "};
        press([this, column] {
            RefreshAllPersons(column >= 0 && column < 4 ? QString::fromLatin1(orders[column]) : QString());
        });
    });
    connect(grd_allpersons, &forms::Grid::selChange, this, [this] { grd_allpersons->setFocus(); });
    connect(dat_allpersons, &forms::DataControl::refreshed, grd_allpersons,
            [this] { grd_allpersons->fitColumnsToContents(); });
    column->addWidget(grd_allpersons, 1);

    grd_fields = forms::named(new forms::Grid(VideoSoftElastic2), QStringLiteral("grd_fields"));
    grd_fields->setAllowUpdate(false);
    grd_fields->setRecordSelectors(false);
    grd_fields->addColumn(QStringLiteral("Field"), QStringLiteral("fieldname"))->setWidth(2000);
    grd_fields->resize(forms::twipsToPixelsX(2400, this), forms::twipsToPixelsY(3000, this));
    grd_fields->setMouseTracking(true);
    grd_fields->viewport()->setMouseTracking(true);
    grd_fields->viewport()->installEventFilter(this);
    grd_fields->hide();
    connect(grd_fields, &forms::Grid::mouseUp, this, [this](int button, int, double, double y) {
        // The header re-sorts the list; a row chooses its field.
        if (button != 1 || y < grd_fields->rowHeight()) return;
        const int row = grd_fields->row();
        if (row >= 0) press([this, field = grd_fields->cellText(row, 0)] { PickerChoose(field); });
    });
    connect(grd_fields, &forms::Grid::headClick, this,
            [this](int) { dat_fields->setSort(QStringLiteral("fieldname")); });
    connect(grd_fields, &forms::Grid::keyPress, this, [this](int& ascii) {
        if (ascii < 33 || ascii > 125) return;
        const QString typed = QString(QChar(ascii)).toUpper();
        ascii = 0;
        for (int r = 0; r < grd_fields->rowCount(); ++r)
            if (grd_fields->cellText(r, 0).startsWith(typed, Qt::CaseInsensitive)) {
                grd_fields->setRow(r);
                return;
            }
    });
}

void frmTableView::buildQuickStats() {
    quickStatsPanel = forms::named(new QWidget(this), QStringLiteral("quickStatsPanel"));
    quickStatsPanel->setFixedWidth(forms::twipsToPixelsX(static_cast<int>(kQuickStatsWidth), this));
    auto* v = new QVBoxLayout(quickStatsPanel);
    v->setContentsMargins(2, 2, 2, 2);
    auto* head = new QHBoxLayout;
    auto* title =
        forms::named(new QLabel(QStringLiteral("Quick Stats"), quickStatsPanel), QStringLiteral("Label1"), 1);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    head->addWidget(title, 1);
    const char* captions[] = {"Update", "Print", "X", "Quickstats"};
    for (int i = 0; i < 4; ++i)
        cmd_quickstats[i] = forms::named(new QPushButton(QString::fromLatin1(captions[i])),
                                         QStringLiteral("cmd_quickstats"), i);
    cmd_quickstats[1]->setEnabled(false);
    head->addWidget(cmd_quickstats[2]);
    v->addLayout(head);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmd_quickstats[0]);
    buttons->addWidget(cmd_quickstats[1]);
    v->addLayout(buttons);
    v->addWidget(forms::named(new QLabel(QStringLiteral("  Resources:"), quickStatsPanel),
                              QStringLiteral("Label1"), 0));
    grd_quickstats = forms::named(new forms::Grid(quickStatsPanel), QStringLiteral("grd_quickstats"));
    grd_quickorders = forms::named(new forms::Grid(quickStatsPanel), QStringLiteral("grd_quickorders"));
    for (forms::Grid* g : {grd_quickstats, grd_quickorders}) {
        g->setAllowUpdate(false);
        g->setRecordSelectors(false);
        g->horizontalHeader()->hide();
    }
    grd_quickstats->addColumn({}, QStringLiteral("KindCode"))->setWidth(1600);
    grd_quickstats->addColumn({}, QStringLiteral("NumPers"))->setWidth(450);
    grd_quickorders->addColumn({}, QStringLiteral("Description"))->setWidth(1250);
    grd_quickorders->addColumn({}, QStringLiteral("Status"))->setWidth(300);
    grd_quickorders->addColumn({}, QStringLiteral("CountOfResourceID"))->setWidth(450);
    grd_quickorders->column(0)->setDisplayHook(
        [](const QVariant& value, const QString&) { return QuickStatsOrderLabel(vb::Text(value)); });
    v->addWidget(grd_quickstats, 1);
    lbl_numpersonnel = forms::named(new QLabel(QStringLiteral("Number of Personnel: "), quickStatsPanel),
                                    QStringLiteral("lbl_numpersonnel"));
    v->addWidget(lbl_numpersonnel);
    v->addWidget(
        forms::named(new QLabel(QStringLiteral("  Orders:"), quickStatsPanel), QStringLiteral("Label3")));
    v->addWidget(grd_quickorders, 1);
    const char* orderCaptions[] = {"Total Orders: ", "Committed Resources: ", "Released Resources: "};
    for (int i = 0; i < 3; ++i) {
        lbl_orders[i] = forms::named(new QLabel(QString::fromLatin1(orderCaptions[i]), quickStatsPanel),
                                     QStringLiteral("lbl_orders"), i);
        v->addWidget(lbl_orders[i]);
    }
    cmd_quickstats[3]->setParent(VideoSoftElastic2);
    cmd_quickstats[3]->hide();
    connect(cmd_quickstats[0], &QPushButton::clicked, this, [this] {
        forms::Hourglass hourglass;
        calc_quickstats();
    });
    connect(cmd_quickstats[2], &QPushButton::clicked, this, [this] {
        quickStatsPanel->setFixedWidth(0);
        quickStatsPanel->hide();
        QPushButton* back = cmd_quickstats[3];
        back->adjustSize();
        back->move(VideoSoftElastic2->width() - back->width() - forms::twipsToPixelsX(30, this), 0);
        back->show();
        back->raise();
    });
    connect(cmd_quickstats[3], &QPushButton::clicked, this, [this] {
        quickStatsPanel->setFixedWidth(forms::twipsToPixelsX(static_cast<int>(kQuickStatsWidth), this));
        quickStatsPanel->show();
        cmd_quickstats[3]->hide();
    });
}

void frmTableView::openFirstActivation() {
    if (m_activated) return;
    forms::Hourglass hourglass;
    const QuickStatsScope scope = QuickStatsScopeOf(
        gCheckinSettings.mult_inc, gCurrentIncidentID,
        MainForm() ? MainForm()->txt_IncidentSelected->text() : QString(), gCheckinSettings.mode);
    const std::pair<forms::DataControl*, QString> sources[] = {
        {dat_fields, QStringLiteral("select fieldname from l_fields where standard = 1 order by fieldname")},
        {dat_quickstats, QuickStatsKindsSql(scope)},
        {dat_quickorders, QuickStatsOrdersSql(scope)},
    };
    for (const auto& [control, sql] : sources) {
        control->setConnection(gCheckinConnection);
        control->setCursorLocation(ado::CursorLocation::Client);
        control->setCursorType(ado::CursorType::Static);
        control->setLockType(ado::LockType::ReadOnly);
        control->setRecordSource(sql);
        control->refresh();
    }
    m_activated = true;
}

void frmTableView::Form_Load() {
    openFirstActivation();
    dat_tableview->setConnection(gCheckinConnection);
    dat_allpersons->setConnection(gCheckinConnection);
    grd_tableview->setRowSource(dat_tableview->rows());
    grd_allpersons->setRowSource(dat_allpersons->rows());
    grd_quickstats->setRowSource(dat_quickstats->rows());
    grd_quickorders->setRowSource(dat_quickorders->rows());
    grd_fields->setRowSource(dat_fields->rows());
    grd_quickstats->column(0)->setDisplayHook(
        [](const QVariant& value, const QString&) { return QuickStatsKindLabel(vb::Text(value)); });
    show();
    forms::doEvents();
    // Typed letters are capitals.
    auto* keys = new forms::KeyPreview(this);
    keys->keyPress = [](int& ascii) {
        if (ascii >= 'a' && ascii <= 'z') ascii -= 32;
    };
    grd_filter->setRowSource(m_filterRows);
    grd_filter->removeColumns();
    for (int i = 0; i < 7; ++i)
        grd_filter->addColumn({});
    ApplyDefaultColumns();
    Toolbar1->setPressed(6, true);
    ToolbarClick(6);
    layOut();
    calc_quickstats();
}

void frmTableView::Unload() {
    grd_tableview->update();
    for (forms::DataControl* d : {dat_tableview, dat_allpersons, dat_fields, dat_quickstats, dat_quickorders})
        d->close();
    gDeleteContext.clear();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->close();
        sub->deleteLater();
    } else {
        close();
        deleteLater();
    }
}

void frmTableView::setColumn(int index, const QString& field, bool lockStatus) {
    forms::GridColumn* c = grd_tableview->column(index);
    c->setCaption(field);
    c->setDataField(field);
    c->setLocked(lockedColumn(field, lockStatus));
    c->setDataWidth(gFieldSizes.size(field));
}

void frmTableView::ApplyDefaultColumns() {
    std::array<QString, 8> chosen;
    for (int i = 1; i <= 7; ++i)
        chosen[i] = QStringLiteral("Name");
    auto rs = ado::Recordset::create();
    if (rs->Open(
            QStringLiteral(
                "select id, value from defaults where id in ('Column 1:','Column 2:','Column 3:','Column "
                "4:','Column 5:','Column 6:','Column 7:')"),
            gCheckinConnection, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString id = vb::Text(rs->Value(0));
            const int i = id.mid(7, 1).toInt();
            const QVariant value = rs->Value(1);
            if (i >= 1 && i <= 7 && !vb::IsNull(value) && !vb::Text(value).trimmed().isEmpty())
                chosen[i] = vb::Text(value).trimmed();
        }
        rs->Close();
    } else {
        tellUser(rs->Errors().Description());
    }
    QStringList unknown;
    for (int i = 1; i <= 7; ++i) {
        const QString field = chosen[i].compare(QLatin1String("Kind"), Qt::CaseInsensitive) == 0
                                  ? QStringLiteral("KindDesc")
                                  : chosen[i];
        if (!gFieldSizes.contains(field)) {
            unknown << chosen[i];
            chosen[i] = QStringLiteral("Name");
        }
        gTableViewColumns[i] = chosen[i];
        setColumn(i - 1, chosen[i], true);
    }
    if (!unknown.isEmpty()) tellUser(unknownColumnMessage(unknown.join(QStringLiteral("\", \""))));
    const char* hidden[] = {"IncidentId", "KindId", "ResourceId"};
    for (int i = 0; i < 3; ++i) {
        forms::GridColumn* c = grd_tableview->column(7 + i);
        c->setCaption(QString::fromLatin1(hidden[i]));
        c->setDataField(QString::fromLatin1(hidden[i]));
        c->setVisible(false);
    }
    grd_tableview->column(9)->setLocked(true);
    RefreshTableView(frmMain::DefaultOrder());
}

TableViewState frmTableView::State() const {
    TableViewState s;
    static const char letters[] = {'A', 'C', 'E', 'O'};
    for (int i = 1; i <= 4; ++i)
        if (Toolbar1->isPressed(i)) s.category = QLatin1Char(letters[i - 1]);
    for (int i = 0; i < 7; ++i) {
        s.filterCells[i] = vb::Text(m_filter->value(1, i + 1));
        s.columns[i] = gTableViewColumns[i + 1];
    }
    s.multInc = gCheckinSettings.mult_inc;
    if (frmMain* main = MainForm()) {
        s.incidentName = main->txt_IncidentSelected->text().trimmed();
        s.incidentNumber = main->txt_IncidentNumberSelected->text().trimmed();
    }
    s.demobs = opt_demobs[1]->isChecked()   ? DemobFilter::Exclude
               : opt_demobs[2]->isChecked() ? DemobFilter::Only
                                            : DemobFilter::Include;
    s.hideComponents = opt_components[1]->isChecked();
    return s;
}

void frmTableView::RefreshTableView(QString orderBy) {
    grd_filter->update();
    QFont normal = cmd_filter->font();
    normal.setBold(false);
    cmd_filter->setFont(normal);
    cmd_filter->setEnabled(false);
    Statement statement;
    QString unknown;
    if (!BuildTableViewStatement(State(), orderBy, gFieldSizes, &statement, &unknown)) {
        tellUser(unknownColumnMessage(unknown));
        return;
    }
    const QString oldSource = dat_tableview->recordSource();
    const QVariantList oldParams = dat_tableview->recordSourceParams();
    dat_tableview->setRecordSource(statement.text, statement.params);
    forms::doEvents();
    if (dat_tableview->refresh()) {
        m_statement = statement;
        m_listedFilter = State().filterCells;
    } else {
        // The grid keeps its rows and the statement they came from.
        dat_tableview->setRecordSource(oldSource, oldParams);
        readFailed();
    }
    forms::doEvents();
}

void frmTableView::RefreshAllPersons(const QString& orderBy) {
    grd_filter->update();
    QFont normal = cmd_filter->font();
    normal.setBold(false);
    cmd_filter->setFont(normal);
    cmd_filter->setEnabled(false);
    const Statement statement = BuildAllPersonsStatement(State(), orderBy);
    const QString oldSource = dat_allpersons->recordSource();
    const QVariantList oldParams = dat_allpersons->recordSourceParams();
    dat_allpersons->setRecordSource(statement.text, statement.params);
    if (dat_allpersons->refresh()) {
        m_personsStatement = statement;
        m_listedFilter = State().filterCells;
    } else {
        dat_allpersons->setRecordSource(oldSource, oldParams);
        readFailed();
    }
}

void frmTableView::press(const std::function<void()>& handler) {
    m_guard->run(handler, QStringLiteral("the table view"));
}

frmTableView::ShownChoice frmTableView::shownChoice() const {
    ShownChoice s;
    for (int i = 1; i <= Toolbar1->buttonCount(); ++i)
        if (Toolbar1->isPressed(i)) s.button = i;
    s.resources = ResourceGridShown();
    s.columns = gTableViewColumns;
    for (int i = 0; i < 7; ++i)
        s.locked[static_cast<size_t>(i)] = grd_tableview->column(i)->isLocked();
    return s;
}

void frmTableView::putBack(const ShownChoice& s) {
    for (int i = 1; i <= Toolbar1->buttonCount(); ++i)
        Toolbar1->setPressed(i, i == s.button);
    showResourceGrid(s.resources);
    // A field picked for a column whose rows could not be read: the column shows its field again.
    for (int k = 1; k <= 7; ++k)
        if (gTableViewColumns[static_cast<size_t>(k)] != s.columns[static_cast<size_t>(k)]) {
            gTableViewColumns[static_cast<size_t>(k)] = s.columns[static_cast<size_t>(k)];
            setColumn(k - 1, s.columns[static_cast<size_t>(k)], false);
            grd_tableview->column(k - 1)->setLocked(s.locked[static_cast<size_t>(k - 1)]);
        }
}

void frmTableView::readFailed() {
    // Called from the main window's presses too (the incident chosen, Refresh Data).
    m_guard->putBack();
    if (State().filterCells != m_listedFilter) {
        QFont bold = cmd_filter->font();
        bold.setBold(true);
        cmd_filter->setFont(bold);
        cmd_filter->setEnabled(true);
    }
}

void frmTableView::calc_quickstats() {
    frmMain* main = MainForm();
    const QuickStatsScope scope =
        QuickStatsScopeOf(gCheckinSettings.mult_inc, gCurrentIncidentID,
                          main ? main->txt_IncidentSelected->text() : QString(), gCheckinSettings.mode);
    QuickStatsCounts counts;
    QString error;
    if (!ReadQuickStatsCounts(gCheckinConnection, scope, &counts, &error)) {
        tellUser(error);
        return;
    }
    lbl_orders[0]->setText(QStringLiteral("Total Orders: ") + QString::number(counts.totalOrders));
    lbl_orders[1]->setText(QStringLiteral("Committed Resources: ") + QString::number(counts.committed));
    lbl_orders[2]->setText(QStringLiteral("Released Resources: ") + QString::number(counts.released));
    lbl_numpersonnel->setText(QStringLiteral("Number of Personnel: ") + vb::Text(counts.personnel));
    for (const auto& [control, sql] : {std::pair{dat_quickorders, QuickStatsOrdersSql(scope)},
                                       std::pair{dat_quickstats, QuickStatsKindsSql(scope)}}) {
        const QString old = control->recordSource();
        control->setConnection(gCheckinConnection);
        control->setRecordSource(sql);
        if (!control->refresh()) control->setRecordSource(old);
    }
}

void frmTableView::SelectGridRowAtY(forms::Grid* grid, double y) {
    tovan::SelectGridRowAtY(grid, y);
}

void SelectGridRowAtY(forms::Grid* grid, double y) {
    const double rowHeight = grid->rowHeight();
    const int shown =
        rowHeight > 0 ? static_cast<int>(forms::pixelsToTwipsY(grid->viewport()->height(), grid) / rowHeight)
                      : 0;
    const int displayed = std::min(shown, grid->rowCount() - std::max(0, grid->rowAt(0)));
    const int r = GridRowAtY(y, rowHeight, displayed);
    if (r < 0) return;
    grid->setRow(std::max(0, grid->rowAt(0)) + r);
    grid->setFocus();
}

bool frmTableView::ResourceGridShown() const {
    return !grd_tableview->isHidden();
}

QVariant frmTableView::CurrentResourceId() const {
    const int row = grd_tableview->row();
    if (row < 0) return {};
    return grd_tableview->cellValue(row, 9);
}

void frmTableView::RequeryKeepingRow() {
    const QVariant id = CurrentResourceId();
    if (!dat_tableview->refresh() || vb::IsNull(id)) return;
    for (int r = 0; r < grd_tableview->rowCount(); ++r)
        if (grd_tableview->cellValue(r, 9) == id) {
            grd_tableview->setRow(r);
            return;
        }
}

QVariantList frmTableView::SelectedBookmarks() const {
    return grd_tableview->selectedBookmarks();
}

void frmTableView::showResourceGrid(bool shown) {
    grd_tableview->setVisible(shown);
    grd_allpersons->setVisible(!shown);
    els_components->setVisible(shown);
    gDeleteContext = shown ? QStringLiteral("tableview") : QStringLiteral("allpersons");
}

void frmTableView::ToolbarClick(int index) {
    if (index == 5 || index == 7 || index < 1 || index > 9) return;
    for (int i = 1; i <= 9; ++i)
        Toolbar1->setPressed(i, i == index);
    if (index <= 7) {
        showResourceGrid(true);
        RefreshTableView(frmMain::DefaultOrder());
    } else {
        showResourceGrid(false);
        RefreshAllPersons(kPersonsOrder);
    }
}

void frmTableView::setFilterCell(int i, const QString& text) {
    m_filter->setValue(1, i, text);
    m_filterRows->reload();
}

QString frmTableView::filterCell(int i) const {
    return vb::Text(m_filter->value(1, i));
}

void frmTableView::FilterClick() {
    grd_filter->update();
    if (ResourceGridShown())
        RefreshTableView(frmMain::DefaultOrder());
    else
        RefreshAllPersons(kPersonsOrder);
}

void frmTableView::setDemobs(DemobFilter demobs) {
    opt_demobs[static_cast<int>(demobs)]->setChecked(true);
    FilterClick();
}

void frmTableView::setHideComponents(bool hide) {
    opt_components[hide ? 1 : 0]->setChecked(true);
    FilterClick();
}

std::array<double, 6> frmTableView::columnWidths() const {
    std::array<double, 6> w{};
    for (int i = 0; i < 6; ++i)
        w[i] = grd_tableview->column(i)->width();
    return w;
}

void frmTableView::GridMouseUp(int button, double x, double y) {
    m_rightRelease = button == 2;
    if (m_rightRelease) {
        m_releaseX = x;
        m_releaseY = y;
    }
    GridClick();
}

void frmTableView::GridClick() {
    grd_fields->hide();
    const double rowHeight = grd_tableview->rowHeight();
    if (!m_rightRelease || rowHeight <= 0 || static_cast<int>(m_releaseY / rowHeight) != 0) return;
    const std::array<double, 6> w = columnWidths();
    const int k = PickerOpenColumn(m_releaseX, w);
    double left = 300;
    for (int i = 0; i < k; ++i)
        left += w[i];
    const QPoint at = grd_tableview->mapTo(VideoSoftElastic2, QPoint(0, 0));
    grd_fields->move(at.x() + forms::twipsToPixelsX(static_cast<int>(left), this),
                     at.y() + forms::twipsToPixelsY(static_cast<int>(rowHeight + 90), this));
    grd_fields->show();
    grd_fields->raise();
    grd_fields->setFocus();
}

void frmTableView::PickerChoose(const QString& field) {
    const int k = PickerTargetColumn(m_releaseX, columnWidths());
    if (!gFieldSizes.contains(field)) {
        tellUser(unknownColumnMessage(field));
        grd_fields->hide();
        return;
    }
    gTableViewColumns[k] = field;
    setColumn(k - 1, field, false);
    RefreshTableView(frmMain::DefaultOrder());
    grd_fields->hide();
}

bool frmTableView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label4 && event->type() == QEvent::MouseButtonRelease) {
        grd_tableview->column(9)->setVisible(true);
        return true;
    }
    if (grd_fields && watched == grd_fields->viewport() && event->type() == QEvent::MouseMove) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = grd_fields->viewport()->mapTo(grd_fields, me->position().toPoint());
        SelectGridRowAtY(grd_fields, forms::pixelsToTwipsY(p.y(), grd_fields));
    }
    return QWidget::eventFilter(watched, event);
}

void frmTableView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void frmTableView::layOut() {
    if (grd_filter->columnCount() < 7) return; // not loaded yet
    // The filter cells stand over the resource grid's columns: the Filter button takes the
    // record selectors' width.
    grd_tableview->verticalHeader()->setFixedWidth(cmd_filter->sizeHint().width() + 4);
    // The cells and headings move right of the widened selectors now: a window manager's
    // resize can come after the grid last placed them.
    QMetaObject::invokeMethod(grd_tableview, "updateGeometries");
    for (int i = 0; i < 6; ++i)
        grd_filter->column(i)->setWidth(grd_tableview->column(i)->width());
    // The last shown column of each grid fills its width.
    if (!grd_tableview->isHidden()) {
        const int filterWidth = grd_filter->viewport()->width();
        int used = 0;
        for (int i = 0; i < 6; ++i)
            used += grd_filter->columnWidth(i);
        if (filterWidth > used) grd_filter->setColumnWidth(6, filterWidth - used);
    }
    grd_tableview->horizontalHeader()->setStretchLastSection(false);
    grd_allpersons->horizontalHeader()->setStretchLastSection(false);
}

} // namespace tovan
