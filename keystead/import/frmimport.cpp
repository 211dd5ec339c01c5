#include "keystead/import/frmimport.h"

#include "corvane/logins.h"
#include "corvane/nextnumber.h"
#include "keystead/console/frmmain.h"
#include "keystead/console/session.h"
#include "keystead/import/exportfile.h"
#include "keystead/import/requestorder.h"
#include "keystead/import/staging.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/mdi.h"
#include "platform/forms/screen.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "platform/server/administration.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>

#include <span>

namespace keystead {

using forms::XArray;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kProceeding = QStringLiteral("\r\nProceeding to the next step.");

QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// A Sendra id: a whole number from 0 to 2^63 - 1, compared as a number.
std::optional<qint64> idOf(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    if (v.userType() == QMetaType::LongLong) return v.toLongLong();
    const QString t = v.toString().trimmed();
    if (t.isEmpty() || t.size() > 19) return std::nullopt;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

bool sameId(const QVariant& a, const QVariant& b) {
    const auto x = idOf(a), y = idOf(b);
    return x && y && *x == *y;
}

// A date cell for the database: Null when empty; the server never reads date text.
bool dateParam(const QVariant& cell, QVariant* out) {
    const QString t = text(cell).trimmed();
    if (t.isEmpty()) {
        *out = QVariant();
        return true;
    }
    const auto d = vb::parseDate(t);
    if (!d) return false;
    *out = *d;
    return true;
}

// Column settings of a layout; width 0 leaves the width, maxChars 0 no limit.
struct Col {
    const char* caption;
    int width;
    bool visible;
    int maxChars;
    bool left = false;
    bool locked = false;
};

void widen(forms::Grid* g, int columns) {
    while (g->columnCount() < columns)
        g->addColumn(QString());
}

void layOut(forms::Grid* g, std::span<const Col> cols) {
    widen(g, static_cast<int>(cols.size()));
    int i = 0;
    for (const Col& c : cols) {
        forms::GridColumn* gc = g->column(i++);
        gc->setCaption(QString::fromLatin1(c.caption));
        if (c.width) gc->setWidth(c.width);
        gc->setVisible(c.visible);
        gc->setDataWidth(c.maxChars);
        gc->setLocked(c.locked);
        if (c.left) gc->setAlignment(forms::GridColumn::Align::Left);
    }
}

// The layouts of both grids in the incident and the resource steps.
const Col kOutsideIncident[] = {{"Matched", 0, false, 0},         {"Sendra Inc ID", 1100, true, 0},
                                {"Incident Name", 1600, true, 0}, {"Incident Number", 1400, true, 0},
                                {"State", 600, true, 0},          {"Start Date", 1000, true, 0, true}};
const Col kLocalIncident[] = {{"Sendra Inc ID", 1100, true, 18},   {"Incident Name", 1600, true, 20},
                              {"Incident Number", 1400, true, 13}, {"State", 600, true, 2},
                              {"Start Date", 1000, true, 0, true}, {"IncidentID", 0, false, 4},
                              {"RowNumber", 0, false, 0},          {"Flag", 0, false, 0}};
// "Matched" shows only while rows are matched by hand.
const Col kOutsideResource[] = {{"Matched", 700, true, 0},
                                {"Sendra Res ID", 1100, true, 0},
                                {"Request Number", 1300, true, 0},
                                {"Resource Name", 2100, true, 0},
                                {"Agency Code", 1100, true, 0},
                                {"Home Unit Code", 1300, true, 0},
                                {"Kind Code", 900, true, 0},
                                {"Kind Description", 1400, true, 0},
                                {"Jetport", 600, true, 0},
                                {"Mobilization Date", 1400, true, 0},
                                {"CatID", 0, false, 0}};
const Col kLocalResource[] = {{"Sendra Res ID", 1100, true, 18},
                              {"Request Number", 1300, true, 20},
                              {"Resource Name", 2100, true, 53},
                              {"Agency Code", 1100, true, 4},
                              {"Home Unit Code", 1300, true, 5},
                              {"Kind Code", 900, true, 4},
                              {"Kind Description", 1400, true, 30, false, true},
                              {"Jetport", 600, true, 4},
                              {"Mobilization Date", 1400, true, 0},
                              {"CatID", 0, false, 0},
                              {"ResourceID", 0, false, 0},
                              {"RowNumber", 0, false, 0},
                              {"Flag", 0, false, 1}};

// What a grid draws besides its columns: frame, record selectors and a vertical scroll bar.
int gridChrome(const forms::Grid* g) {
    return 2 * g->frameWidth() + g->verticalHeader()->width() +
           g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
}

// The pixels a layout's shown columns take before any rows widen them.
int layoutWidth(const forms::Grid* g, std::span<const Col> cols) {
    int total = gridChrome(g);
    for (const Col& c : cols)
        if (c.visible)
            total += std::max(
                forms::twipsToPixelsX(c.width, g),
                forms::headingWidth(g->horizontalHeader(), g->shownHeading(QString::fromLatin1(c.caption))));
    return total;
}

// The pixels a grid's shown columns take now.
int columnsWidth(const forms::Grid* g) {
    int total = gridChrome(g);
    for (int c = 0; c < g->columnCount(); ++c)
        if (!g->isColumnHidden(c)) total += g->columnWidth(c);
    return total;
}

const char* const kSteps[] = {"Add Incident",      "Match/Add Incident", "Add Resources",
                              "Previous Matches",  "Validate Matches 1", "Validate Matches 2",
                              "Manually Match/Add"};

// A step's instruction: its heading, a line break, then what to do.
QString instructions(const QString& step) {
    const QString edit =
        QStringLiteral("  If needed, you can edit a resource in the Corvane Resources grid by by "
                       "typing directly in the grid.  When there are no changes or you are "
                       "completely finished editing resources, press the next button to "
                       "continue to the next step.");
    QString body;
    if (step == QLatin1String("Add Incident"))
        body = QStringLiteral(
            "You can add an incident to the Corvane Incident grid by pressing the >> button or "
            "by selecting the incident in the Sendra Incident grid and then selecting the > "
            "button.  Press the next button when you are completely finished adding an "
            "incident for this step.");
    else if (step == QLatin1String("Match/Add Incident"))
        body = QStringLiteral("You can either update an incident by typing directly in the Corvane Incident "
                              "grid or add an incident by selecting the incident in the Sendra Incident grid "
                              "and then selecting the add button.  Press the next button when you are "
                              "completely finished updating or adding an incident for this step.");
    else if (step == QLatin1String("Add Resources"))
        body =
            QStringLiteral("Add all resources from the Sendra Resources grid to the Corvane Resources grid "
                           "by selecting the >> button or individually select resources in the Sendra "
                           "Resources grid and press the > button.  All resources can be removed from the "
                           "Corvane Resources grid by selecting the << button or individual resources may "
                           "be removed by selecting the < button.  Press the next button when completely "
                           "finished adding resources.");
    else if (step == QLatin1String("Previous Matches"))
        body = QStringLiteral("Shows resources that have previously been imported from Sendra.") + edit;
    else if (step == QLatin1String("Validate Matches 1"))
        body = QStringLiteral("Shows resources that match by request number and resource name.") + edit;
    else if (step == QLatin1String("Validate Matches 2"))
        body = QStringLiteral("Shows resources that match by request number.") + edit;
    else if (step == QLatin1String("Manually Match/Add"))
        body =
            QStringLiteral("Either update a resource by typing directly in the Corvane Resources grid or "
                           "add a resource by selecting one or more resources in the Sendra Resources grid "
                           "and pressing the add button.  Press the next button when you are completely "
                           "finished updating and adding resources for this step.");
    return step + QLatin1Char(':') + kCrLf + body;
}

// The array with one empty column in front.
XArray withBlankFront(const XArray& a) {
    XArray out(0, a.rowCount() - 1, 0, a.columnCount());
    for (int r = 0; r < a.rowCount(); ++r)
        for (int c = 0; c < a.columnCount(); ++c)
            out.setValue(r, c + 1, a.value(r, c));
    return out;
}

// The array with empty columns at the end.
XArray withColumns(const XArray& a, int more) {
    XArray out(0, a.rowCount() - 1, 0, a.columnCount() - 1 + more);
    for (int r = 0; r < a.rowCount(); ++r)
        for (int c = 0; c < a.columnCount(); ++c)
            out.setValue(r, c, a.value(r, c));
    return out;
}

void emptyRows(XArray& a) {
    const int cols = a.columnCount();
    a.clear();
    a.redim(0, -1, 0, cols - 1);
}

// What a step fetches of the exported orders: the kind code from the description when the
// order has none, the home unit as its first two and last three characters.
const QString kOutsideSelect = QStringLiteral(
    "SELECT ir.ImportResID, UPPER(ir.RequestNumber), UPPER(ir.Name), UPPER(ir.AgencyCode), "
    "UPPER(LEFT(ir.HomeUnitCode, 2) || RIGHT(ir.HomeUnitCode, 3)), "
    "CASE WHEN ir.KindCode IS NULL OR ir.KindCode = '' THEN sd.KindCode ELSE UPPER(ir.KindCode) END, "
    "UPPER(ir.KindDesc), UPPER(ir.JetPort), to_char(ir.MobDate, 'MM/DD/YYYY'), UPPER(ir.CatID) "
    "FROM ImportResources ir LEFT JOIN L_SendraDesc sd ON UPPER(ir.KindDesc) = UPPER(sd.SendraDesc) ");

const QString kLocalColumns = QStringLiteral(
    "r.RequestNumber, r.Name, r.AgencyCode, r.HomeUnitCode, r.KindCode, k.KindDesc, r.Jetport, "
    "to_char(r.MobDate, 'MM/DD/YYYY'), r.CatID, r.ResourceID ");

const QString kOfferedByOrder = QStringLiteral(
    "ORDER BY UPPER(LEFT(ir.RequestNumber, 1)), f_SortRequestNumber(ir.RequestNumber), ir.ImportResID");

// Orders that pair with a resource of the incident by request number, of the same name or
// not, and are not linked to it; AND binds before OR as written.
QString pairsWhere(const char* nameTest) {
    return QStringLiteral(
               "INNER JOIN Resources r ON ir.RequestNumber = r.RequestNumber AND ir.Name %1 r.Name "
               "AND ir.ImportResID <> r.ImportResID "
               "WHERE ir.RootRequestFlag = 1 AND r.IncidentID = ? "
               "OR ir.RequestNumber LIKE 'O%' AND r.IncidentID = ? "
               "ORDER BY UPPER(LEFT(ir.RequestNumber, 1)), f_SortRequestNumber(ir.RequestNumber), "
               "ir.ImportResID, r.ResourceID")
        .arg(QLatin1String(nameTest));
}

} // namespace

frmImport::frmImport(const QString& database, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Sendra Import"));
    buildWindow();
    ImportDatabase = database;
    StatusBar->panel(1)->setText(QStringLiteral("Importing to ") + ImportDatabase +
                                 QStringLiteral(" database."));
    lblImportDate->setText(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    openConnection();
}

frmImport::~frmImport() {
    if (ImportConnection) ImportConnection->Close();
}

void frmImport::Show(frmMain* main) {
    frmImport window(main ? main->currentDatabase() : QString(), main);
    if (!window.isConnected()) return;
    window.openSize();
    window.exec();
}

bool frmImport::openConnection() {
    if (ImportDatabase.isEmpty()) {
        forms::msgBox(QStringLiteral("No database is selected in the console.  Select the database to import "
                                     "into, then choose Import Data again."));
        return false;
    }
    const QString server = session().SessionServer;
    QString refusal;
    const QString password = corvane::libraryPassword(server, corvane::kSharedLogin, &refusal);
    auto conn = ado::Connection::create();
    if (password.isEmpty() ||
        !conn->Open(corvane::connectionText({corvane::kSharedLogin, password}, server, ImportDatabase))) {
        const QString why =
            password.isEmpty()
                ? (refusal.isEmpty() ? QStringLiteral("The password of the shared login is not known.")
                                     : refusal)
                : conn->Errors().Description();
        forms::msgBox(QStringLiteral("The import cannot connect to the database ") + ImportDatabase +
                      QStringLiteral(".") + kCrLf + why);
        return false;
    }
    ImportConnection = conn;
    return true;
}

void frmImport::buildWindow() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);

    // File row.
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Import File Name:")));
    txtFileName = forms::named(new QLineEdit, QStringLiteral("txtFileName"));
    fileRow->addWidget(txtFileName, 1);
    cmdBrowse = forms::named(new QPushButton(QStringLiteral("...")), QStringLiteral("cmdBrowse"));
    cmdBrowse->setToolTip(QStringLiteral("Browse"));
    cmdBrowse->setFixedWidth(cmdBrowse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    fileRow->addWidget(cmdBrowse);
    fileRow->addSpacing(12);
    fileRow->addWidget(new QLabel(QStringLiteral("Date of Import:")));
    lblImportDate = forms::named(new QLabel, QStringLiteral("lblImportDate"));
    lblImportDate->setFrameShape(QFrame::Panel);
    lblImportDate->setFrameShadow(QFrame::Sunken);
    lblImportDate->setMinimumWidth(
        lblImportDate->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")));
    fileRow->addWidget(lblImportDate);
    fileRow->addSpacing(12);
    cmdLoad = forms::named(new QPushButton(QStringLiteral("&Load Data")), QStringLiteral("cmdLoad"));
    cmdLoad->setToolTip(QStringLiteral("Load Data"));
    cmdLoad->setEnabled(false);
    fileRow->addWidget(cmdLoad);
    outer->addLayout(fileRow);
    auto rule = [](const QString& name) {
        auto* line = forms::named(new QFrame, name);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    };
    outer->addWidget(rule(QStringLiteral("Line1")));

    // Steps, instructions and the incident.
    auto* middle = new QHBoxLayout;
    auto* steps = new QGroupBox(QStringLiteral("Import Steps"));
    auto* stepGrid = new QGridLayout(steps);
    static const char* const design[] = {"Validate Incident",  "Previous Matches",   "Validate Matches 1",
                                         "Validate Matches 2", "Manually Match/Add", "Import Complete"};
    const QPixmap check = style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16);
    for (int i = 0; i < 6; ++i) {
        if (i < 5) {
            imgCheck[i] = forms::named(new QLabel, QStringLiteral("imgCheck(%1)").arg(i));
            imgCheck[i]->setPixmap(check);
            imgCheck[i]->setFixedWidth(18);
            imgCheck[i]->hide();
            stepGrid->addWidget(imgCheck[i], i, 0);
        }
        lblSteps[i] =
            forms::named(new QLabel(QString::fromLatin1(design[i])), QStringLiteral("lblSteps(%1)").arg(i));
        lblSteps[i]->hide();
        stepGrid->addWidget(lblSteps[i], i, 1);
    }
    stepGrid->setColumnMinimumWidth(
        1, fontMetrics().horizontalAdvance(QStringLiteral("Resource Processing")) + 8);
    stepGrid->setRowStretch(6, 1);
    middle->addWidget(steps);
    auto* instructions = new QGroupBox(QStringLiteral("Instructions"));
    lblInstructions = forms::named(new QLabel, QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);
    lblInstructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInstructions->setMinimumWidth(lblInstructions->fontMetrics().averageCharWidth() * 40);
    (new QVBoxLayout(instructions))->addWidget(lblInstructions);
    middle->addWidget(instructions, 1);
    auto* incident = new QGroupBox(QStringLiteral("Incident Information"));
    auto* incGrid = new QGridLayout(incident);
    incGrid->addWidget(new QLabel(QStringLiteral("Sendra")), 0, 1);
    incGrid->addWidget(new QLabel(QStringLiteral("Corvane")), 0, 2);
    static const char* const rows[] = {
        "Incident Name:", "Incident Number:", "Incident State:", "Incident Start Date:"};
    for (int i = 1; i <= 4; ++i) {
        incGrid->addWidget(new QLabel(QString::fromLatin1(rows[i - 1])), i, 0);
        for (int side = 0; side < 2; ++side) {
            auto* l = forms::named(new QLabel, QStringLiteral("%1(%2)")
                                                   .arg(side ? QStringLiteral("lblCorvaneIncident")
                                                             : QStringLiteral("lblSendraIncident"))
                                                   .arg(i));
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
            l->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMM")));
            (side ? lblCorvaneIncident : lblSendraIncident)[i] = l;
            incGrid->addWidget(l, i, side + 1);
        }
    }
    middle->addWidget(incident);
    outer->addLayout(middle);
    outer->addWidget(rule(QStringLiteral("Line2")));

    // The grids and the buttons between them.
    auto* grids = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    lblSendraGrid =
        forms::named(new QLabel(QStringLiteral("Sendra Incident")), QStringLiteral("lblSendraGrid"));
    grdSendra = forms::named(new forms::Grid, QStringLiteral("grdSendra"));
    left->addWidget(lblSendraGrid);
    left->addWidget(grdSendra, 1);
    grids->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    auto button = [&](QPushButton*& b, const QString& name, const QString& caption, const QString& tip) {
        b = forms::named(new QPushButton(caption), name);
        if (!tip.isEmpty()) b->setToolTip(tip);
        b->setEnabled(false);
        buttons->addWidget(b);
    };
    button(cmdAddAll, QStringLiteral("cmdAddAll"), QStringLiteral(">>"), QStringLiteral("Add All Resources"));
    button(cmdAdd, QStringLiteral("cmdAdd"), QStringLiteral(">"), QStringLiteral("Add Selected Resources"));
    button(cmdRemove, QStringLiteral("cmdRemove"), QStringLiteral("<"),
           QStringLiteral("Remove Selected Resources"));
    button(cmdRemoveAll, QStringLiteral("cmdRemoveAll"), QStringLiteral("<<"),
           QStringLiteral("Remove All Added Resources"));
    buttons->addSpacing(16);
    button(cmdMatch, QStringLiteral("cmdMatch"), QStringLiteral("&Match"), {});
    button(cmdUnmatch, QStringLiteral("cmdUnmatch"), QStringLiteral("&Unmatch"), {});
    buttons->addStretch(1);
    grids->addLayout(buttons);
    auto* right = new QVBoxLayout;
    lblCorvaneGrid =
        forms::named(new QLabel(QStringLiteral("Corvane Incidents")), QStringLiteral("lblCorvaneGrid"));
    grdCorvane = forms::named(new forms::Grid, QStringLiteral("grdCorvane"));
    right->addWidget(lblCorvaneGrid);
    right->addWidget(grdCorvane, 1);
    grids->addLayout(right, 1);
    outer->addLayout(grids, 1);
    m_gridRow = grids;

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    cmdRestart = forms::named(new QPushButton(QStringLiteral("&Restart Step")), QStringLiteral("cmdRestart"));
    cmdRestart->setToolTip(QStringLiteral("Restart Current Step"));
    cmdRestart->setEnabled(false);
    cmdRestart->setAutoDefault(false);
    cmdNext = forms::named(new QPushButton(QStringLiteral("&Next")), QStringLiteral("cmdNext"));
    cmdNext->setToolTip(QStringLiteral("Save And Continue To The Next Step"));
    cmdNext->setEnabled(false);
    cmdNext->setDefault(true);
    bottom->addWidget(cmdRestart);
    bottom->addWidget(cmdNext);
    outer->addLayout(bottom);
    StatusBar = forms::named(new forms::StatusBar, QStringLiteral("StatusBar"));
    StatusBar->addPanel(QStringLiteral("database"), {});
    StatusBar->addPanel(QStringLiteral("progress"), {}, 5000);
    outer->addWidget(StatusBar);
    for (QPushButton* b :
         {cmdBrowse, cmdLoad, cmdAddAll, cmdAdd, cmdRemove, cmdRemoveAll, cmdMatch, cmdUnmatch})
        b->setAutoDefault(false);

    // Grids: two blank columns until a step lays them out.
    m_outsideSource = new forms::ArrayRowSource(&outside, this);
    m_localSource = new forms::ArrayRowSource(&local, this);
    for (forms::Grid* g : {grdSendra, grdCorvane}) {
        g->addColumn(QString());
        g->addColumn(QString());
        g->setRecordSelectors(true);
        g->setMultiSelect(true);
        g->setAllowAddNew(false);
        g->setMarqueeStyle(forms::Grid::Marquee::HighlightRow);
        // Two-line headings leave room for both grids' columns side by side.
        g->setHeadingWrap(true);
    }
    grdSendra->setAllowUpdate(false);
    grdSendra->setRowSource(m_outsideSource);
    grdCorvane->setRowSource(m_localSource);

    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(txtFileName, &QLineEdit::textChanged, this, [this](const QString& t) {
        cmdLoad->setEnabled(!t.trimmed().isEmpty() && QFileInfo(t.trimmed()).isFile());
    });
    connect(cmdLoad, &QPushButton::clicked, this, [this] { cmdLoad_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdRestart, &QPushButton::clicked, this, [this] { cmdRestart_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdAddAll, &QPushButton::clicked, this, [this] { cmdAddAll_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdRemoveAll, &QPushButton::clicked, this, [this] { cmdRemoveAll_Click(); });
    connect(cmdMatch, &QPushButton::clicked, this, [this] { cmdMatch_Click(); });
    connect(cmdUnmatch, &QPushButton::clicked, this, [this] { cmdUnmatch_Click(); });
    connect(grdSendra, &forms::Grid::headClick, this, [this](int c) { HeadClick(grdSendra, c); });
    connect(grdCorvane, &forms::Grid::headClick, this, [this](int c) { HeadClick(grdCorvane, c); });
    connect(grdCorvane, &forms::Grid::keyPress, this, [this](int& ascii) {
        if (ascii >= 32) ascii = QChar(ascii).toUpper().unicode();
        // Next follows the Sendra id while it is typed.
        if (isIncidentStep())
            QMetaObject::invokeMethod(
                this, [this] { UpdateNextButton(); }, Qt::QueuedConnection);
    });
    connect(grdCorvane, &forms::Grid::beforeColUpdate, this,
            [this](forms::ColumnUpdate& u) { ValidateLocalCell(u); });
    connect(grdCorvane, &forms::Grid::afterColUpdate, this, [this](int) {
        grdCorvane->fitColumnsToContents(true);
        if (isIncidentStep()) UpdateNextButton();
    });
    connect(grdCorvane, &forms::Grid::selChange, this, [this] {
        if (isIncidentStep()) UpdateNextButton();
    });
    // Partners stay side by side in the steps that list them in the same order.
    auto pair = [this](forms::Grid* from, forms::Grid* to) {
        connect(from, &forms::Grid::firstRowChanged, this, [this, from, to](int row) {
            if (m_pairing) return;
            if (from == grdSendra && !grdSendra->hasFocus() && QApplication::focusWidget() != nullptr &&
                !grdCorvane->isAncestorOf(QApplication::focusWidget()) &&
                QApplication::focusWidget() != grdCorvane)
                grdSendra->setFocus();
            if (ImportStep != QLatin1String("Previous Matches") &&
                ImportStep != QLatin1String("Validate Matches 1") &&
                ImportStep != QLatin1String("Validate Matches 2"))
                return;
            m_pairing = true;
            to->setFirstRow(row);
            m_pairing = false;
        });
    };
    pair(grdSendra, grdCorvane);
    pair(grdCorvane, grdSendra);

    // The design size until it opens (openSize).
    resize(forms::twipsToPixels(QSize(13815, 10110), this));
}

void frmImport::openSize() {
    // Wide enough for the resource steps' columns side by side, tall as designed, within the
    // screen; the rows widen the columns further as the steps load them.
    fitGrids(layoutWidth(grdSendra, kOutsideResource), layoutWidth(grdCorvane, kLocalResource));
    const QRect area = forms::availableArea(this);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    QSize size(width(), std::max(forms::twipsToPixelsY(10110, this), minimumSizeHint().height()));
    if (area.isValid()) size = size.boundedTo(QSize(area.width(), area.height() - titleBar));
    resize(size);
    if (area.isValid())
        move(area.left() + (area.width() - size.width()) / 2,
             area.top() + titleBar + (area.height() - titleBar - size.height()) / 2);
}

void frmImport::fitGrids(int sendra, int corvane) {
    if (!layout()) return;
    layout()->activate();
    const int around = width() - grdSendra->width() - grdCorvane->width();
    int wanted = around + sendra + corvane;
    if (const QRect area = forms::availableArea(this); area.isValid())
        wanted = std::min(wanted, area.width() - (frameGeometry().width() - width()));
    if (wanted > width()) {
        resize(wanted, height());
        if (isVisible()) forms::keepOnScreen(this);
    }
    // Room to spare goes to both alike; short of room, each gets its share of what both need.
    const bool even = around + 2 * std::max(sendra, corvane) <= width();
    m_gridRow->setStretch(0, even ? 1 : sendra);
    m_gridRow->setStretch(2, even ? 1 : corvane);
}

void frmImport::resizeEvent(QResizeEvent* e) {
    // The rules follow the width through the layout. The instructions keep the height the
    // longest of them needs at the width they have, so that no step's text is cut off.
    QDialog::resizeEvent(e);
    int need = 0;
    const QRect room(0, 0, std::max(1, lblInstructions->contentsRect().width()), 0);
    for (const char* step : kSteps)
        need =
            std::max(need, lblInstructions->fontMetrics()
                               .boundingRect(room, Qt::TextWordWrap, instructions(QString::fromLatin1(step)))
                               .height());
    need += lblInstructions->height() - lblInstructions->contentsRect().height();
    if (need != lblInstructions->minimumHeight()) lblInstructions->setMinimumHeight(need);
}

void frmImport::failed(const QString& error) {
    forms::msgBox(error.isEmpty() ? QStringLiteral("The database did not answer.") : error,
                  forms::Buttons::OK, forms::Icon::Exclamation);
}

bool frmImport::fetch(const QString& sql, const QVariantList& params, XArray& into) {
    ado::RecordsetPtr rs = ImportConnection->Execute(sql, params);
    if (!rs) {
        failed(ImportConnection->Errors().Description());
        return false;
    }
    const int cols = rs->Fields().Count();
    QList<QVariantList> rows;
    while (!rs->Eof()) {
        QVariantList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c)
            row << rs->Value(c);
        rows << row;
        rs->MoveNext();
    }
    into.clear();
    into.redim(0, static_cast<int>(rows.size()) - 1, 0, cols - 1);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < cols; ++c)
            into.setValue(r, c, rows[r][c]);
    return true;
}

bool frmImport::scalar(const QString& sql, const QVariantList& params, QVariant* value) {
    XArray a;
    if (!fetch(sql, params, a)) return false;
    *value = a.rowCount() > 0 ? a.value(0, 0) : QVariant();
    return true;
}

void frmImport::redisplay(forms::Grid* grid) {
    (grid == grdSendra ? m_outsideSource : m_localSource)->reload();
    grid->fitColumnsToContents(true);
    fitGrids(columnsWidth(grdSendra), columnsWidth(grdCorvane));
}

// ---- Steps ---------------------------------------------------------------------------

void frmImport::setDone(int index) {
    imgCheck[index]->show();
    QFont f = lblSteps[index]->font();
    f.setStrikeOut(true);
    lblSteps[index]->setFont(f);
}

void frmImport::ShowStep() {
    static const char* const design[] = {"Validate Incident",  "Previous Matches",   "Validate Matches 1",
                                         "Validate Matches 2", "Manually Match/Add", "Import Complete"};
    const QString& s = ImportStep;
    auto show = [&](int i, const QString& caption) {
        lblSteps[i]->setText(caption);
        lblSteps[i]->show();
    };
    auto firstLabel = [&] {
        if (lblSteps[0]->isHidden()) show(0, QStringLiteral("Matched Incident"));
        setDone(0);
    };
    auto laterSteps = [&](bool captions) {
        for (int i = 3; i < 6; ++i) {
            if (captions) lblSteps[i]->setText(QString::fromLatin1(design[i]));
            lblSteps[i]->show();
        }
    };
    const QString complete = QStringLiteral("Import Complete");
    // Next, Match, Unmatch, the four moves.
    int next = -1;
    bool match = false, unmatch = false, moves = false;
    if (s == QLatin1String("Add Incident")) {
        show(0, s);
        show(1, QStringLiteral("Add Resources"));
        show(2, complete);
        moves = true;
    } else if (s == QLatin1String("Match/Add Incident")) {
        show(0, s);
        show(1, QStringLiteral("Resource Processing"));
        show(2, complete);
        match = unmatch = moves = true;
    } else if (s == QLatin1String("Add Resources")) {
        firstLabel();
        show(1, s);
        show(2, complete);
        next = 1;
        moves = true;
    } else if (s == QLatin1String("Previous Matches")) {
        firstLabel();
        show(1, s);
        show(2, QStringLiteral("Validate Matches 1"));
        laterSteps(true);
        next = 1;
        unmatch = true;
    } else if (s == QLatin1String("Validate Matches 1") || s == QLatin1String("Validate Matches 2") ||
               s == QLatin1String("Manually Match/Add")) {
        firstLabel();
        show(1, QStringLiteral("Previous Matches"));
        setDone(1);
        show(2, QStringLiteral("Validate Matches 1"));
        laterSteps(false);
        next = 1;
        unmatch = true;
        if (s != QLatin1String("Validate Matches 1")) {
            setDone(2);
            if (s == QLatin1String("Manually Match/Add")) {
                setDone(3);
                match = moves = true;
            }
        }
    } else {
        return;
    }
    if (next >= 0) cmdNext->setEnabled(true);
    cmdMatch->setEnabled(match);
    cmdUnmatch->setEnabled(unmatch);
    for (QPushButton* b : {cmdAdd, cmdAddAll, cmdRemove, cmdRemoveAll})
        b->setEnabled(moves);
    if (s == QLatin1String("Add Resources") || s == QLatin1String("Previous Matches")) {
        lblSendraGrid->setText(QStringLiteral("Sendra Resources"));
        lblCorvaneGrid->setText(QStringLiteral("Corvane Resources"));
    }
    lblInstructions->setText(instructions(s));
    cmdRestart->setEnabled(true);
    StatusBar->panel(2)->setText(QStringLiteral("Current Step: ") + s);
}

void frmImport::UpdateNextButton() {
    cmdNext->setEnabled(false);
    for (int r = 0; r < local.rowCount(); ++r)
        if (idOf(local.value(r, 0)) == SendraIncID) cmdNext->setEnabled(true);
    const int row = grdCorvane->row();
    if (row < 0 || row >= grdCorvane->rowCount()) return;
    // As shown: a pending change, or the text still being typed into the id cell.
    QString shown = text(grdCorvane->cellValue(row, 0));
    if (grdCorvane->col() == 0)
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            editor && grdCorvane->isAncestorOf(editor))
            shown = editor->text();
    if (!shown.trimmed().isEmpty() && idOf(shown) == SendraIncID) cmdNext->setEnabled(true);
}

void frmImport::ResetSteps() {
    for (QLabel* l : lblSteps)
        l->hide();
    for (int i = 0; i < 4; ++i) {
        imgCheck[i]->hide();
        QFont f = lblSteps[i]->font();
        f.setStrikeOut(false);
        lblSteps[i]->setFont(f);
        lblSendraIncident[i + 1]->clear();
        lblCorvaneIncident[i + 1]->clear();
    }
    lblSendraGrid->setText(QStringLiteral("Sendra"));
    lblCorvaneGrid->setText(QStringLiteral("Corvane"));
    lblInstructions->clear();
    StatusBar->panel(1)->hide();
    StatusBar->panel(2)->clear();
    lblImportDate->setText(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    for (QPushButton* b :
         {cmdNext, cmdRestart, cmdAdd, cmdAddAll, cmdRemove, cmdRemoveAll, cmdLoad, cmdMatch, cmdUnmatch})
        b->setEnabled(false);
    EmptyLocalGrid();
    EmptyOutsideGrid();
    // Cleared: the next step lays the grids out from their two blank columns again.
    for (forms::Grid* g : {grdSendra, grdCorvane}) {
        g->cancelUpdate();
        g->removeColumns();
        g->addColumn(QString());
        g->addColumn(QString());
    }
    outside.clear();
    local.clear();
    redisplay(grdSendra);
    redisplay(grdCorvane);
}

void frmImport::ChooseResourceStep() {
    QVariant count;
    if (!scalar(QStringLiteral("SELECT COUNT(*) FROM Resources WHERE IncidentID = ?"), {TargetIncidentID},
                &count))
        return;
    if (count.toLongLong() != 0)
        LoadPreviousMatchesStep();
    else
        LoadAddResourcesStep();
}

void frmImport::FinishImport() {
    {
        ado::Transaction tx(ImportConnection);
        if (!tx.ok() || !ImportConnection->Execute(QStringLiteral("DELETE FROM ImportIncident")) ||
            !ImportConnection->Execute(QStringLiteral("DELETE FROM ImportResources")) || !tx.commit()) {
            failed(ImportConnection->Errors().Description());
            return;
        }
    }
    ImportStep = QStringLiteral("Import Complete");
    ResetSteps();
    txtFileName->clear();
    forms::msgBox(QStringLiteral("The import process is complete."));
}

void frmImport::cmdNext_Click() {
    if (!SaveStep()) return;
    const QString s = ImportStep;
    if (s == QLatin1String("Add Incident"))
        LoadAddResourcesStep();
    else if (s == QLatin1String("Match/Add Incident"))
        ChooseResourceStep();
    else if (s == QLatin1String("Add Resources") || s == QLatin1String("Manually Match/Add"))
        FinishImport();
    else if (s == QLatin1String("Previous Matches"))
        LoadValidateMatches1Step();
    else if (s == QLatin1String("Validate Matches 1"))
        LoadValidateMatches2Step();
    else if (s == QLatin1String("Validate Matches 2"))
        LoadManualMatchStep();
    else
        return;
    ShowStep();
}

void frmImport::cmdRestart_Click() {
    const QString s = ImportStep;
    if (s == QLatin1String("Add Incident") || s == QLatin1String("Match/Add Incident")) {
        grdCorvane->cancelUpdate();
        LoadOutsideIncident();
        LoadIncidentStep();
        if (isIncidentStep()) UpdateNextButton();
    } else if (s == QLatin1String("Add Resources")) {
        LoadAddResourcesStep();
    } else if (s == QLatin1String("Previous Matches")) {
        LoadPreviousMatchesStep();
    } else if (s == QLatin1String("Validate Matches 1")) {
        LoadValidateMatches1Step();
    } else if (s == QLatin1String("Validate Matches 2")) {
        LoadValidateMatches2Step();
    } else if (s == QLatin1String("Manually Match/Add")) {
        LoadManualMatchStep();
    }
}

void frmImport::cmdBrowse_Click() {
    forms::FileDialogOptions o;
    o.title = QStringLiteral("Browse for Exisiting Sendra Import File");
    o.filter = QStringLiteral("Sendra Import Files|*.txt");
    // The suite's data folder: the parent of the database folder.
    o.initDir = QFileInfo(server::databaseFolder()).absolutePath();
    setEnabled(false);
    const QString path = forms::openFileDialog(o);
    setEnabled(true);
    if (!path.isEmpty()) txtFileName->setText(path);
}

void frmImport::cmdLoad_Click() {
    import::ExportFile file;
    QString message;
    if (!import::ReadExportFile(txtFileName->text().trimmed(), &file, &message)) {
        forms::msgBox(message);
        StatusBar->panel(2)->clear();
        return;
    }
    forms::Hourglass hourglass;
    StatusBar->panel(2)->setText(QStringLiteral("Loading Data.  Please wait."));
    // The load runs on a connection of its own under the console's login.
    const Session& s = session();
    auto bulk = ado::Connection::create();
    QString error;
    if (!bulk->Open(
            corvane::connectionText({s.SessionLogin, s.SessionPassword}, s.SessionServer, ImportDatabase)))
        error = bulk->Errors().Description();
    else if (!import::StageExport(bulk, file, &error) && error.isEmpty())
        error = QStringLiteral("The import file could not be loaded.");
    bulk->Close();
    if (!error.isEmpty()) {
        forms::msgBox(error, forms::Buttons::OK, forms::Icon::Exclamation, QStringLiteral("Import Error"));
        StatusBar->panel(2)->clear();
        return;
    }
    if (!lblSendraIncident[1]->text().isEmpty()) ResetSteps();
    StatusBar->panel(1)->show();
    LoadOutsideIncident();
    LoadIncidentStep();
    ShowStep();
}

// ---- Saving --------------------------------------------------------------------------

bool frmImport::SaveStep() {
    if (grdCorvane->rowCount() == 0) return true;
    forms::Hourglass hourglass;
    grdCorvane->update();
    const bool incident = isIncidentStep();
    const int flagCol = flagColumn(), keyCol = localKeyColumn();
    qint32 target = TargetIncidentID;
    QStringList labels;
    ado::Transaction tx(ImportConnection);
    auto dbFailed = [&] {
        failed(ImportConnection->Errors().Description());
        return false;
    };
    if (!tx.ok()) return dbFailed();
    auto id = [](const QVariant& cell) -> QVariant {
        const auto n = idOf(cell);
        return n ? QVariant(*n) : QVariant();
    };
    try {
        for (int r = 0; r < local.rowCount(); ++r) {
            if (incident)
                for (int c = 0; c < local.columnCount(); ++c)
                    if (local.value(r, c).userType() == QMetaType::QString)
                        local.setValue(r, c, local.value(r, c).toString().remove(QLatin1Char('\'')));
            const QString flag = text(local.value(r, flagCol));
            if (flag != QLatin1String("A") && flag != QLatin1String("E")) continue;
            const bool added = flag == QLatin1String("A");
            if (incident) {
                // Incident cells go as they are; an empty start date is no date.
                auto cell = [&](int c) { return local.value(r, c); };
                QVariant start;
                if (!dateParam(cell(4), &start)) {
                    failed(QStringLiteral("The start date '%1' is not a date.").arg(text(cell(4))));
                    return false;
                }
                if (added) {
                    target = corvane::GetNextNumber(ImportConnection, QStringLiteral("INCIDENTS"),
                                                    QStringLiteral("INCIDENTID"), corvane::kNarrowFieldName);
                    if (!ImportConnection->Execute(
                            QStringLiteral(
                                "INSERT INTO Incidents (IncidentID, IncidentNumber, IncidentName, "
                                "IncidentLocation, "
                                "EndDate, ParentIncident, IncidentState, AdminName, AdminAddr1, AdminAddr2, "
                                "AdminCity, AdminState, AdminZip, StartDate, ImportIncID) VALUES (?, ?, ?, "
                                "NULL, "
                                "NULL, 0, ?, NULL, NULL, NULL, NULL, NULL, NULL, ?, ?)"),
                            {target, cell(2), cell(1), cell(3), start, id(cell(0))}))
                        return dbFailed();
                } else {
                    target = cell(keyCol).toInt();
                    if (!ImportConnection->Execute(
                            QStringLiteral(
                                "UPDATE Incidents SET ImportIncID = ?, IncidentName = ?, "
                                "IncidentNumber = ?, IncidentState = ?, StartDate = ? WHERE IncidentID = ?"),
                            {id(cell(0)), cell(1), cell(2), cell(3), start, target}))
                        return dbFailed();
                }
                labels = {text(cell(1)), text(cell(2)), text(cell(3)), text(cell(4))};
                continue;
            }
            // Resource cells are trimmed.
            auto cell = [&](int c) -> QVariant {
                const QVariant v = local.value(r, c);
                return v.isNull() ? QVariant() : QVariant(v.toString().trimmed());
            };
            QVariant mob;
            if (!dateParam(cell(8), &mob)) {
                failed(QStringLiteral("The mobilization date '%1' of %2 is not a date.")
                           .arg(text(cell(8)), text(cell(1))));
                return false;
            }
            if (added) {
                const qint32 key =
                    corvane::GetNextNumber(ImportConnection, QStringLiteral("RESOURCES"),
                                           QStringLiteral("RESOURCEID"), corvane::kNarrowFieldName);
                if (!ImportConnection->Execute(
                        QStringLiteral(
                            "INSERT INTO Resources (IncidentID, ResourceID, Name, AgencyCode, HomeUnitCode, "
                            "KindCode, "
                            "Status, Configuration, RequestNumber, Jetport, MobDate, ParentID, Collection, "
                            "ContractedResource, Withdrawn, GovtSuppliesYN, ImportResID, CatID) VALUES (?, "
                            "?, ?, ?, "
                            "?, ?, 'F', 'S', ?, ?, ?, 0, 0, 0, 0, 0, ?, ?)"),
                        {TargetIncidentID, key, cell(2), cell(3), cell(4), cell(5), cell(1), cell(7), mob,
                         id(cell(0)), cell(9)}))
                    return dbFailed();
            } else if (!ImportConnection->Execute(
                           QStringLiteral(
                               "UPDATE Resources SET ImportResID = ?, Name = ?, AgencyCode = ?, "
                               "RequestNumber = ?, HomeUnitCode = ?, KindCode = ?, Jetport = ?, MobDate = ? "
                               "WHERE ResourceID = ?"),
                           {id(cell(0)), cell(2), cell(3), cell(1), cell(4), cell(5), cell(7), mob,
                            local.value(r, keyCol).toInt()})) {
                return dbFailed();
            }
        }
    } catch (const vb::Error& e) {
        failed(e.description());
        return false;
    }
    if (!tx.commit()) return dbFailed();
    if (incident) {
        TargetIncidentID = target;
        if (!labels.isEmpty())
            for (int i = 1; i <= 4; ++i)
                lblCorvaneIncident[i]->setText(QLatin1Char(' ') + labels[i - 1]);
    }
    return true;
}

// ---- The incident step ---------------------------------------------------------------

void frmImport::layOutIncidentGrid() {
    layOut(grdCorvane, kLocalIncident);
}

void frmImport::LoadOutsideIncident() {
    XArray rows;
    if (!fetch(QStringLiteral(
                   "SELECT ImportIncID, UPPER(IncidentName), UPPER(IncidentNumber), UPPER(IncidentState), "
                   "to_char(StartDate, 'MM/DD/YYYY') AS StartDate FROM ImportIncident ORDER BY ImportIncID"),
               {}, rows))
        return;
    if (rows.rowCount() > 0) SendraIncID = rows.value(0, 0).toLongLong();
    outside = withBlankFront(rows);
    layOut(grdSendra, kOutsideIncident);
    grdSendra->setRowSource(m_outsideSource);
    redisplay(grdSendra);
    for (int i = 1; i <= 4; ++i)
        lblSendraIncident[i]->setText(QLatin1Char(' ') + text(outside.value(0, i + 1)));
}

void frmImport::LoadIncidentStep() {
    grdCorvane->setRowSource(m_localSource);
    // One statement, ordered, gives both the labels and the incident that receives the orders.
    XArray linked;
    if (!fetch(QStringLiteral(
                   "SELECT IncidentID, IncidentName, IncidentNumber, IncidentState, "
                   "to_char(StartDate, 'MM/DD/YYYY') FROM Incidents "
                   "WHERE ImportIncID IN (SELECT ImportIncID FROM ImportIncident) ORDER BY IncidentID"),
               {}, linked))
        return;
    if (linked.rowCount() > 0) {
        ImportStep = QStringLiteral("Matched Incident");
        for (int i = 1; i <= 4; ++i)
            lblCorvaneIncident[i]->setText(QLatin1Char(' ') + text(linked.value(0, i)));
        TargetIncidentID = linked.value(0, 0).toInt();
        forms::msgBox(QStringLiteral("A matching incident was found in Corvane.") + kProceeding);
        ChooseResourceStep();
        CopyStepStartArrays();
        return;
    }
    QVariant count;
    if (!scalar(QStringLiteral("SELECT COUNT(*) FROM Incidents"), {}, &count)) return;
    if (count.toLongLong() > 0) {
        ImportStep = QStringLiteral("Match/Add Incident");
        XArray rows;
        if (!fetch(QStringLiteral(
                       "SELECT ImportIncID, IncidentName, IncidentNumber, IncidentState, "
                       "to_char(StartDate, 'MM/DD/YYYY'), IncidentID FROM Incidents ORDER BY IncidentID"),
                   {}, rows))
            return;
        local = withColumns(rows, 2);
    } else {
        ImportStep = QStringLiteral("Add Incident");
        local.clear();
        local.redim(0, -1, 0, 7);
    }
    layOutIncidentGrid();
    redisplay(grdCorvane);
    CopyStepStartArrays();
}

// ---- The resource steps --------------------------------------------------------------

void frmImport::BuildOutsideResourceGrid() {
    outside = withBlankFront(outside);
    layOut(grdSendra, kOutsideResource);
    grdSendra->column(0)->setVisible(ImportStep == QLatin1String("Manually Match/Add"));
    grdSendra->column(0)->setAlignment(forms::GridColumn::Align::Center);
}

void frmImport::BuildLocalResourceGrid() {
    if (ImportStep != QLatin1String("Add Resources")) local = withColumns(local, 2);
    layOut(grdCorvane, kLocalResource);
}

bool frmImport::loadResourceStep(const QString& step, const QString& outsideWhere, const QString& localSql,
                                 bool flagEdited, const QString& nothing, void (frmImport::*next)()) {
    ImportStep = step;
    const bool previous = step == QLatin1String("Previous Matches");
    if (!previous) ShowStep();
    grdSendra->cancelUpdate();
    grdCorvane->cancelUpdate();
    auto params = [this](const QString& sql) {
        return QVariantList(sql.count(QLatin1Char('?')), TargetIncidentID);
    };
    XArray offered;
    if (!fetch(kOutsideSelect + outsideWhere, params(outsideWhere), offered)) return false;
    if (offered.rowCount() == 0) {
        forms::msgBox(nothing + kProceeding);
        (this->*next)();
        if (previous) ShowStep();
        return true;
    }
    outside = offered;
    BuildOutsideResourceGrid();
    grdSendra->setRowSource(m_outsideSource);
    redisplay(grdSendra);
    XArray rows;
    if (!fetch(localSql, params(localSql), rows)) return false;
    local = rows;
    if (local.columnCount() == 0) local.redim(0, -1, 0, 10);
    BuildLocalResourceGrid();
    if (flagEdited)
        for (int r = 0; r < local.rowCount(); ++r)
            local.setValue(r, flagColumn(), QStringLiteral("E"));
    grdCorvane->setRowSource(m_localSource);
    redisplay(grdCorvane);
    if (previous) ShowStep();
    CopyStepStartArrays();
    return true;
}

void frmImport::LoadPreviousMatchesStep() {
    loadResourceStep(
        QStringLiteral("Previous Matches"),
        QStringLiteral(
            "WHERE ir.RootRequestFlag = 1 AND ir.ImportResID IN (SELECT ImportResID FROM Resources WHERE "
            "IncidentID = ?) OR ir.RequestNumber LIKE 'O%' AND ir.ImportResID IN (SELECT ImportResID FROM "
            "Resources WHERE IncidentID = ?) ORDER BY ir.ImportResID"),
        QStringLiteral("SELECT r.ImportResID, ") + kLocalColumns +
            QStringLiteral(
                "FROM Resources r LEFT JOIN L_Kind k ON k.KindCode = r.KindCode WHERE r.IncidentID = ? "
                "AND r.ImportResID IN (SELECT ImportResID FROM ImportResources) "
                "ORDER BY r.ImportResID, r.ResourceID"),
        false, QStringLiteral("There are no previous matches."), &frmImport::LoadValidateMatches1Step);
}

void frmImport::LoadValidateMatches1Step() {
    loadResourceStep(
        QStringLiteral("Validate Matches 1"), pairsWhere("="),
        QStringLiteral("SELECT ir.ImportResID, ") + kLocalColumns +
            QStringLiteral("FROM Resources r INNER JOIN ImportResources ir ON r.RequestNumber = "
                           "ir.RequestNumber AND r.Name = ir.Name "
                           "LEFT JOIN L_Kind k ON k.KindCode = r.KindCode WHERE r.IncidentID = ? "
                           "AND r.ImportResID NOT IN (SELECT ImportResID FROM ImportResources) "
                           "ORDER BY UPPER(LEFT(r.RequestNumber, 1)), f_SortRequestNumber(r.RequestNumber), "
                           "ir.ImportResID, r.ResourceID"),
        true, QStringLiteral("There are no matches by request number and name."),
        &frmImport::LoadValidateMatches2Step);
}

void frmImport::LoadValidateMatches2Step() {
    loadResourceStep(
        QStringLiteral("Validate Matches 2"), pairsWhere("<>"),
        QStringLiteral("SELECT ir.ImportResID, ") + kLocalColumns +
            QStringLiteral("FROM Resources r INNER JOIN ImportResources ir ON r.RequestNumber = "
                           "ir.RequestNumber AND r.Name <> ir.Name AND r.ImportResID <> ir.ImportResID "
                           "LEFT JOIN L_Kind k ON k.KindCode = r.KindCode WHERE r.IncidentID = ? "
                           "ORDER BY UPPER(LEFT(r.RequestNumber, 1)), f_SortRequestNumber(r.RequestNumber), "
                           "ir.ImportResID, r.ResourceID"),
        true, QStringLiteral("There are no matches by request number."), &frmImport::LoadManualMatchStep);
}

void frmImport::LoadManualMatchStep() {
    const QString linked =
        QStringLiteral("(SELECT ImportResID FROM Resources WHERE NOT ImportResID IS NULL AND NOT "
                       "ImportResID = 0 AND IncidentID = ?)");
    loadResourceStep(
        QStringLiteral("Manually Match/Add"),
        QStringLiteral("WHERE ir.RootRequestFlag = 1 AND ir.ImportResID NOT IN ") + linked +
            QStringLiteral(" OR ir.RequestNumber LIKE 'O%' AND ir.ImportResID NOT IN ") + linked +
            QLatin1Char(' ') + kOfferedByOrder,
        QStringLiteral("SELECT r.ImportResID, ") + kLocalColumns +
            QStringLiteral("FROM Resources r LEFT JOIN L_Kind k ON k.KindCode = r.KindCode "
                           "WHERE r.IncidentID = ? AND r.ImportResID = 0 "
                           "ORDER BY UPPER(LEFT(r.RequestNumber, 1)), f_SortRequestNumber(r.RequestNumber), "
                           "r.ResourceID"),
        false, QStringLiteral("There are no resources that do not match."), &frmImport::FinishImport);
}

void frmImport::LoadAddResourcesStep() {
    ImportStep = QStringLiteral("Add Resources");
    grdSendra->cancelUpdate();
    grdCorvane->cancelUpdate();
    XArray offered;
    if (!fetch(kOutsideSelect +
                   QStringLiteral("WHERE ir.RootRequestFlag = 1 OR ir.RequestNumber LIKE 'O%' ") +
                   kOfferedByOrder,
               {}, offered))
        return;
    outside = offered;
    if (outside.columnCount() == 0) outside.redim(0, -1, 0, 9);
    BuildOutsideResourceGrid();
    grdSendra->setRowSource(m_outsideSource);
    redisplay(grdSendra);
    EmptyLocalGrid();
    CopyStepStartArrays();
    widen(grdCorvane, 13);
    BuildLocalResourceGrid();
    grdCorvane->setRowSource(m_localSource);
    redisplay(grdCorvane);
}

// ---- Grid operations -----------------------------------------------------------------

void frmImport::CopyStepStartArrays() {
    if (grdCorvane->rowCount() > 0) localCopy = local;
    outsideCopy = outside;
}

void frmImport::EmptyLocalGrid() {
    if (grdCorvane->rowCount() == 0) return;
    grdCorvane->cancelUpdate();
    emptyRows(local);
    redisplay(grdCorvane);
}

void frmImport::EmptyOutsideGrid() {
    if (grdSendra->rowCount() == 0) return;
    emptyRows(outside);
    redisplay(grdSendra);
}

void frmImport::UnmarkOutsideRow(const QString& id) {
    for (int r = 0; r < outside.rowCount(); ++r) {
        if (text(outside.value(r, 1)) != id) continue;
        outside.setValue(r, 0, QString());
        redisplay(grdSendra);
        grdSendra->column(0)->setAlignment(forms::GridColumn::Align::Center);
    }
}

std::optional<QString> frmImport::AskShorterValue(const QString& value, int limit, const QString& caption,
                                                  const QString& row) {
    const QString prompt = QStringLiteral("The ") + caption + QStringLiteral(" '") + value +
                           QStringLiteral("' for ") + row + QStringLiteral(" is longer than ") +
                           import::characters(limit) + QStringLiteral(".") + kCrLf +
                           QStringLiteral("Please re-enter.");
    for (;;) {
        const std::optional<QString> answer = forms::inputBoxOrCancel(prompt, QStringLiteral("Import"));
        if (!answer) return std::nullopt; // Cancel gives up the whole move
        if (!answer->isEmpty() && answer->size() <= limit) return answer->toUpper();
    }
}

void frmImport::HeadClick(forms::Grid* grid, int column) {
    const bool resource = !isIncidentStep();
    const bool isLocal = grid == grdCorvane;
    XArray& array = isLocal ? local : outside;
    const int requestColumn = isLocal ? 1 : 2;
    grid->update();
    if (resource && column == requestColumn) {
        import::SortByRequestNumber(array, column);
        grid->setRowSource(isLocal ? m_localSource : m_outsideSource);
        redisplay(grid);
        return;
    }
    if (grid->rowCount() == 0) return;
    import::SortAs as = import::SortAs::Text;
    if (column == (isLocal ? 0 : 1))
        as = import::SortAs::Numbers;
    else if ((!resource && column == (isLocal ? 4 : 5)) || (resource && column == (isLocal ? 8 : 9)))
        as = import::SortAs::Dates;
    import::SortRows(array, column, as);
    redisplay(grid);
}

void frmImport::settleLater() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            grdCorvane->update();
            redisplay(grdCorvane);
            redisplay(grdSendra);
            if (isIncidentStep()) UpdateNextButton();
        },
        Qt::QueuedConnection);
}

void frmImport::ValidateLocalCell(forms::ColumnUpdate& u) {
    const int row = grdCorvane->row();
    if (row < 0 || row >= local.rowCount()) return;
    const bool incident = isIncidentStep();
    const bool manual = ImportStep == QLatin1String("Manually Match/Add");
    const QString value = text(u.newValue).trimmed();
    auto refuse = [&](const QString& message) {
        forms::msgBox(message);
        u.cancel = true;
    };
    // Looks the value up; false (refused with the database's error) when the lookup failed.
    auto lookup = [&](const QString& sql, QVariant* found) {
        XArray rows;
        if (!fetch(sql, {value}, rows)) {
            u.cancel = true;
            return false;
        }
        *found = rows.rowCount() > 0 ? QVariant(text(rows.value(0, 0))) : QVariant();
        return true;
    };
    auto checked = [&](const QString& sql, const QString& message) {
        if (value.isEmpty()) return true;
        QVariant found;
        if (!lookup(sql, &found)) return false;
        if (found.isNull()) {
            refuse(message);
            return false;
        }
        return true;
    };
    auto date = [&](const QString& message) {
        if (value.isEmpty()) return true;
        const QString normal = import::NormalizeDate(value);
        if (normal.isEmpty()) {
            refuse(message);
            return false;
        }
        u.newValue = normal;
        return true;
    };
    const int flagCol = flagColumn();
    switch (u.column) {
    case 0: {
        if (manual) {
            for (int r = 0; r < outside.rowCount(); ++r)
                if (sameId(outside.value(r, 1), u.oldValue)) outside.setValue(r, 0, QString());
            redisplay(grdSendra);
        }
        const auto id = idOf(value);
        if (!id) {
            // The cell shows its former value again: an emptied id would be written with the row.
            refuse(QStringLiteral("Numeric input required."));
            return;
        }
        const QString flag = text(local.value(row, flagCol));
        if (*id == 0 && flag == QLatin1String("A")) {
            // Back to the outside grid as it was when the step began; the 0 is written nowhere.
            u.cancel = true;
            const QVariant rowNumber = local.value(row, rowNumberColumn());
            QMetaObject::invokeMethod(
                this,
                [this, rowNumber] {
                    grdCorvane->cancelUpdate();
                    for (int r = 0; r < local.rowCount(); ++r)
                        if (text(local.value(r, flagColumn())) == QLatin1String("A") &&
                            sameId(local.value(r, rowNumberColumn()), rowNumber)) {
                            local.deleteRows(r, 1);
                            break;
                        }
                    if (const int c = outsideCopyRowOf(rowNumber); c >= 0) appendOutsideFromCopy({c}, false);
                    redisplay(grdCorvane);
                    redisplay(grdSendra);
                    if (isIncidentStep()) UpdateNextButton();
                },
                Qt::QueuedConnection);
            return;
        }
        if (*id == 0 && flag == QLatin1String("E")) {
            // Back to the start of the step, paired with nothing.
            if (const int c = localCopyRowOf(local.value(row, localKeyColumn())); c >= 0)
                for (int col = 1; col < local.columnCount(); ++col)
                    local.setValue(row, col, localCopy.value(c, col));
            local.setValue(row, flagCol, QStringLiteral("E"));
            u.newValue = QStringLiteral("0");
            settleLater();
            return;
        }
        if (*id != 0) {
            if (!sameId(u.oldValue, *id))
                for (int r = 0; r < local.rowCount(); ++r)
                    if (r != row && sameId(local.value(r, 0), *id)) {
                        refuse(incident ? QStringLiteral("The Sendra Incident ID is already in use.")
                                        : QStringLiteral("The Sendra Resource ID is already in use."));
                        return;
                    }
            if (manual) {
                for (int r = 0; r < outside.rowCount(); ++r)
                    if (sameId(outside.value(r, 1), *id)) outside.setValue(r, 0, QStringLiteral("X"));
                redisplay(grdSendra);
            }
        }
        // An untouched row given 0 is unmatched, as by the button.
        u.newValue = QString::number(*id);
        break;
    }
    case 1:
        if (incident || value.isEmpty()) break;
        {
            XArray found;
            if (!fetch(QStringLiteral("SELECT Code FROM L_RequestCat WHERE Code = ?"), {value.left(1)},
                       found)) {
                u.cancel = true;
                return;
            }
            if (found.rowCount() == 0) {
                refuse(QStringLiteral("Invalid Request Category, enter A, C, E, I, O, or S"));
                return;
            }
            QString v = value;
            if (v.size() < 2 || v[1] != QLatin1Char('-')) v = v.left(1) + QLatin1Char('-') + v.mid(1);
            v = import::RemoveLeadingZeroes(v);
            if (v.trimmed().size() > 2)
                for (qsizetype i = 2; i < v.size(); ++i)
                    if (!(v[i] >= QLatin1Char('0') && v[i] <= QLatin1Char('9')) && v[i] != QLatin1Char('.')) {
                        refuse(QStringLiteral(
                            "Characters entered after the hypen must be a number or a decimal."));
                        return;
                    }
            u.newValue = v;
        }
        break;
    case 3:
        if (incident ? !checked(QStringLiteral("SELECT Code FROM L_State WHERE Code = ?"),
                                QStringLiteral("Invalid state"))
                     : !checked(QStringLiteral("SELECT AgencyCode FROM L_Agency WHERE AgencyCode = ?"),
                                QStringLiteral("Invalid agency code")))
            return;
        break;
    case 4:
        if (incident ? !date(QStringLiteral("Invalid Start Date"))
                     : !checked(QStringLiteral("SELECT HomeUnitCode FROM L_HomeUnit WHERE HomeUnitCode = ?"),
                                QStringLiteral("Invalid home unit code")))
            return;
        break;
    case 5:
        if (incident || value.isEmpty()) break;
        {
            XArray rows;
            if (!fetch(QStringLiteral("SELECT KindCode, KindDesc FROM L_Kind WHERE KindCode = ?"), {value},
                       rows)) {
                u.cancel = true;
                return;
            }
            if (rows.rowCount() == 0) {
                refuse(QStringLiteral("Invalid Kind Code"));
                return;
            }
            local.setValue(row, 6, rows.value(0, 1));
        }
        break;
    case 7:
        if (!incident && !checked(QStringLiteral("SELECT Code FROM L_Jetport WHERE Code = ?"),
                                  QStringLiteral("Invalid jetport code")))
            return;
        break;
    case 8:
        if (!incident && !date(QStringLiteral("Invalid Mobilization Date"))) return;
        break;
    default:
        break;
    }
    // The common end: the row is marked edited unless it was added in this step.
    if (text(local.value(row, flagCol)) != QLatin1String("A"))
        local.setValue(row, flagCol, QStringLiteral("E"));
    grdSendra->update();
    settleLater();
}

// ---- Buttons ---------------------------------------------------------------------------

QList<int> frmImport::selectedRows(forms::Grid* grid) const {
    QList<int> rows;
    for (const QVariant& b : grid->selectedBookmarks()) {
        const int r = grid->rowOfBookmark(b);
        if (r >= 0) rows << r;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool frmImport::isDuplicate(const QVariant& id) const {
    for (int r = 0; r < local.rowCount(); ++r)
        if (sameId(local.value(r, 0), id)) return true;
    return false;
}

int frmImport::outsideCopyRowOf(const QVariant& id) const {
    for (int r = 0; r < outsideCopy.rowCount(); ++r)
        if (sameId(outsideCopy.value(r, 1), id)) return r;
    return -1;
}

int frmImport::localCopyRowOf(const QVariant& key) const {
    const int keyCol = localCopy.columnCount() - 3;
    if (key.isNull() || text(key).isEmpty()) return -1;
    for (int r = 0; r < localCopy.rowCount(); ++r)
        if (text(localCopy.value(r, keyCol)) == text(key)) return r;
    return -1;
}

void frmImport::deleteById(XArray& array, int idColumn, const QList<QVariant>& ids) {
    for (const QVariant& id : ids)
        for (int r = 0; r < array.rowCount(); ++r)
            if (sameId(array.value(r, idColumn), id) ||
                (!idOf(id) && text(array.value(r, idColumn)) == text(id))) {
                array.deleteRows(r, 1);
                break;
            }
}

void frmImport::appendOutsideFromCopy(const QList<int>& copyRows, bool withMatched) {
    if (copyRows.isEmpty()) return;
    const int cols = std::max(outsideCopy.columnCount(), grdSendra->columnCount());
    int at = outside.rowCount();
    if (grdSendra->rowCount() == 0) {
        outside.clear();
        outside.redim(0, static_cast<int>(copyRows.size()) - 1, 0, cols - 1);
        at = 0;
    } else {
        outside.insertRows(outside.upperBound(1) + 1, static_cast<int>(copyRows.size()));
    }
    for (const int c : copyRows) {
        for (int col = withMatched ? 0 : 1; col < outsideCopy.columnCount(); ++col)
            outside.setValue(at, col, text(outsideCopy.value(c, col)));
        if (!withMatched) outside.setValue(at, 0, QString());
        ++at;
    }
}

void frmImport::moveToLocal(const QList<int>& rows, bool all) {
    const bool incident = isIncidentStep();
    // The longest value taken over unchanged, by outside column.
    auto limitOf = [incident](int c) {
        if (incident) return c == 2 ? 20 : c == 3 ? 13 : 0;
        return c == 3 ? 53 : c == 4 ? 4 : c == 5 ? 6 : c == 6 ? 4 : 0;
    };
    QStringList duplicates;
    QList<int> movedRows;
    QList<QStringList> moved;
    // The local ids once, and those moved in this pass (">>" sees its own earlier rows).
    QSet<qint64> taken, passed;
    for (int r = 0; r < local.rowCount(); ++r)
        if (const auto id = idOf(local.value(r, 0))) taken.insert(*id);
    for (const int r : rows) {
        const QVariant id = outside.value(r, 1);
        const auto n = idOf(id);
        if (n && (taken.contains(*n) || (all && passed.contains(*n)))) {
            duplicates << text(id);
            continue;
        }
        QStringList values;
        for (int c = 1; c < outside.columnCount(); ++c) {
            QString v = text(outside.value(r, c));
            if (const int limit = limitOf(c); limit > 0 && v.size() > limit) {
                const auto shorter =
                    AskShorterValue(v, limit, grdSendra->column(c)->caption(),
                                    text(outside.value(r, 2)) + QLatin1Char(' ') + text(outside.value(r, 3)));
                if (!shorter) return; // nothing moves
                v = *shorter;
            }
            values << v;
        }
        if (n) passed.insert(*n);
        movedRows << r;
        moved << values;
    }
    if (!moved.isEmpty()) {
        // The moved rows leave the outside grid in one pass.
        const QSet<int> gone(movedRows.cbegin(), movedRows.cend());
        XArray kept(0, outside.rowCount() - static_cast<int>(gone.size()) - 1, 0, outside.columnCount() - 1);
        for (int r = 0, k = 0; r < outside.rowCount(); ++r) {
            if (gone.contains(r)) continue;
            for (int c = 0; c < outside.columnCount(); ++c)
                kept.setValue(k, c, outside.value(r, c));
            ++k;
        }
        outside = std::move(kept);
        redisplay(grdSendra);
        grdCorvane->update();
        int at = local.rowCount();
        if (grdCorvane->rowCount() == 0) {
            local.clear();
            local.redim(0, static_cast<int>(moved.size()) - 1, 0, grdCorvane->columnCount() - 1);
            at = 0;
        } else {
            local.insertRows(local.upperBound(1) + 1, static_cast<int>(moved.size()));
        }
        for (int i = 0; i < moved.size(); ++i, ++at) {
            for (int c = 0; c < moved[i].size() && c < local.columnCount(); ++c)
                local.setValue(at, c, moved[i][c]);
            local.setValue(at, flagColumn(), QStringLiteral("A"));
            local.setValue(at, rowNumberColumn(), local.value(at, 0));
        }
        redisplay(grdCorvane);
    }
    if (incident) UpdateNextButton();
    if (!duplicates.isEmpty()) {
        QString list;
        for (const QString& d : duplicates)
            list += d + QLatin1Char(' ');
        forms::msgBox(
            (all ? QStringLiteral("The following Sendra records were not added to the Corvane grid ")
                 : QStringLiteral("The following Sendra IDs were not added to the Corvane grid ")) +
            kCrLf + QStringLiteral("because they are duplicates: ") + list);
    }
}

void frmImport::cmdAdd_Click() {
    const QList<int> rows = selectedRows(grdSendra);
    if (rows.isEmpty()) return;
    moveToLocal(rows, false);
}

void frmImport::cmdAddAll_Click() {
    QList<int> rows;
    for (int r = 0; r < outside.rowCount(); ++r)
        rows << r;
    moveToLocal(rows, true);
}

QVariant frmImport::prepareMoveBack(int localRow, QList<int>* copyRows) {
    if (const int c = outsideCopyRowOf(local.value(localRow, rowNumberColumn())); c >= 0) *copyRows << c;
    return local.value(localRow, 0);
}

QStringList frmImport::takeBackLocalRows(bool unmatch) {
    const QList<int> rows = selectedRows(grdCorvane);
    QStringList untouched;
    if (rows.isEmpty()) return untouched;
    grdCorvane->update();
    const bool manual = ImportStep == QLatin1String("Manually Match/Add");
    QList<QVariant> back;
    QList<int> copyRows;
    for (const int r : rows) {
        if (manual) UnmarkOutsideRow(text(local.value(r, 0)));
        const QString flag = text(local.value(r, flagColumn()));
        if (flag == QLatin1String("A")) {
            back << prepareMoveBack(r, &copyRows);
        } else if (flag == QLatin1String("E")) {
            // Unpaired, the row stays edited: its flag is kept and its Sendra ID becomes 0.
            const int first = unmatch ? 1 : 0, last = unmatch ? rowNumberColumn() : flagColumn();
            if (const int c = localCopyRowOf(local.value(r, localKeyColumn())); c >= 0)
                for (int col = first; col <= last; ++col)
                    local.setValue(r, col, localCopy.value(c, col));
            if (unmatch) local.setValue(r, 0, QStringLiteral("0"));
        } else if (unmatch) {
            local.setValue(r, 0, QStringLiteral("0"));
            local.setValue(r, flagColumn(), QStringLiteral("E"));
        } else {
            untouched << text(local.value(r, 0));
        }
    }
    if (!back.isEmpty()) {
        deleteById(local, 0, back);
        appendOutsideFromCopy(copyRows, false);
    }
    grdCorvane->clearSelectedRows();
    redisplay(grdCorvane);
    redisplay(grdSendra);
    if (isIncidentStep()) UpdateNextButton();
    return untouched;
}

void frmImport::cmdRemove_Click() {
    const QStringList kept = takeBackLocalRows(false);
    if (kept.isEmpty()) return;
    QString list;
    for (const QString& k : kept)
        list += k + QLatin1Char(' ');
    forms::msgBox(QStringLiteral("The following Sendra IDs were not removed from the Corvane grid ") + kCrLf +
                  QStringLiteral("because they were not added from the Sendra grid: ") + list);
}

void frmImport::cmdRemoveAll_Click() {
    if (grdCorvane->rowCount() == 0) return;
    grdCorvane->update();
    const bool manual = ImportStep == QLatin1String("Manually Match/Add");
    QList<QVariant> back;
    QList<int> copyRows;
    for (int r = 0; r < local.rowCount(); ++r) {
        if (text(local.value(r, flagColumn())) != QLatin1String("A")) continue;
        if (manual) UnmarkOutsideRow(text(local.value(r, 0)));
        back << prepareMoveBack(r, &copyRows);
    }
    appendOutsideFromCopy(copyRows, true);
    deleteById(local, 0, back);
    grdCorvane->clearSelectedRows();
    redisplay(grdSendra);
    redisplay(grdCorvane);
    if (isIncidentStep()) UpdateNextButton();
}

void frmImport::cmdMatch_Click() {
    const QList<int> s = selectedRows(grdSendra), l = selectedRows(grdCorvane);
    auto done = [this] {
        grdSendra->clearSelectedRows();
        grdCorvane->clearSelectedRows();
        if (isIncidentStep()) UpdateNextButton();
    };
    if (s.size() != 1 || l.size() != 1) {
        forms::msgBox(QStringLiteral("To match an ID from the Sendra grid to the Corvane grid:") + kCrLf +
                      QStringLiteral("Select a row in the Sendra grid and a row in the Corvane grid.") +
                      kCrLf + QStringLiteral("Press the match button."));
        done();
        return;
    }
    const QVariant id = outside.value(s[0], 1);
    if (isDuplicate(id)) {
        forms::msgBox(QStringLiteral("The selected ID cannot be added to the Corvane ") + kCrLf +
                      QStringLiteral("grid because it is already in use."));
        done();
        return;
    }
    grdCorvane->update();
    local.setValue(l[0], 0, text(id));
    if (text(local.value(l[0], flagColumn())) != QLatin1String("A"))
        local.setValue(l[0], flagColumn(), QStringLiteral("E"));
    outside.setValue(s[0], 0, QStringLiteral("X"));
    grdSendra->column(0)->setAlignment(forms::GridColumn::Align::Center);
    redisplay(grdCorvane);
    redisplay(grdSendra);
    done();
}

void frmImport::cmdUnmatch_Click() {
    takeBackLocalRows(true);
}

} // namespace keystead
