/*
 * Shows a window in which the user picks a lookup table from a list box and edits its rows in a
 * grid. A pick runs that entry's query through a hidden data control, and the grid then rebuilds
 * its columns and rows from the result. Edits are stored by the grid's own update, and a kind code
 * typed into the Kind/Position list is first looked up in l_kind so that a duplicate is refused.
 * The Close button stores the pending row and reloads the program's lookup lists before the window
 * goes.
 */
#include "tovan/entry/maintenance.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/keys.h"
#include "platform/forms/twips.h"
#include "platform/vb/value.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/lookups.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/smallwindows.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace tovan {

namespace {

// Turns null by itself when the window deletes itself on closing, so the next ShowIndexLists
// builds a new one instead of using a dangling pointer.
QPointer<frmIndexLists> g_indexLists;

// The entry text serves as list box row and as heading in Label1. The duplicate check compares
// that heading with "Kind/Position", so renaming the entry here alone would switch the check off.
struct IndexList {
    const char* entry;
    const char* sql;
};
// The row number in List1 is the index into this array. Column captions are cut from the select
// list at its commas, so a query whose column expression held a comma would yield too many names.
const IndexList kIndexLists[] = {
    {"209", "select [209Code],[209Desc] from l_209 order by 1"},
    {"Agency", "select AgencyCode, AgencyGroupID, RateGroupID, AgencyDesc FROM l_agency where AgencyCode <> "
               "'' order by "
               "agencycode"},
    {"Home Unit",
     "select HomeUnitCode, HomeUnitDesc, AgencyCode, [Local] FROM l_HomeUnit where HomeUnitCode <> '' order "
     "by homeunitcode"},
    {"Jetport", "select Code, Description, State FROM l_jetport order by code"},
    {"Kind/Position",
     "SELECT KindCode, KindDesc, SectionCode, Subsection, [209Code], VehicleRpt, RequestCat, Direct FROM "
     "l_kind where KindCode <> '' order by requestcat, kindcode"},
    {"State", "select Code, Description from l_state order by code"},
};

// The column names as the list's query writes them; the database gives them folded to lower case.
QStringList ColumnNamesOf(const char* sql) {
    // The capture is lazy and ends at the first "from": the State query yields "Code,
    // Description".
    static const QRegularExpression selectList(QStringLiteral("^\\s*select\\s+(.*?)\\s+from\\s"),
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    const QRegularExpressionMatch m = selectList.match(QString::fromLatin1(sql));
    if (!m.hasMatch()) return names;
    // For the 209 list, "[209Code],[209Desc]" becomes 209Code and 209Desc.
    for (QString name : m.captured(1).split(QLatin1Char(',')))
        names << name.remove(QLatin1Char('[')).remove(QLatin1Char(']')).trimmed();
    return names;
}

} // namespace

frmIndexLists::frmIndexLists(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frm_indexlists"));
    setWindowTitle(QStringLiteral("Index Lists"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::twipsToPixelsX(6645, this), forms::twipsToPixelsY(5865, this));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Select Index List:"), this), 0, 0);
    List1 = forms::named(new QListWidget(this), QStringLiteral("List1"));
    for (const IndexList& l : kIndexLists)
        List1->addItem(QString::fromLatin1(l.entry));
    // No list is chosen until the clerk chooses one: the focus arriving would make the first row
    // current, reading its list unasked under a list box showing no choice.
    List1->setCurrentIndex(QModelIndex());
    g->addWidget(List1, 1, 0);
    const char* captions[] = {"", "Add", "Close"};
    // Starts at 1 so that the button numbers match the cases of Command1_Click; slot 0 stays null.
    for (int i = 1; i < 3; ++i) {
        Command1[static_cast<size_t>(i)] = forms::named(
            new QPushButton(QString::fromLatin1(captions[i]), this), QStringLiteral("Command1"), i);
        g->addWidget(Command1[static_cast<size_t>(i)], i + 1, 0);
        connect(Command1[static_cast<size_t>(i)], &QPushButton::clicked, this,
                [this, i] { Command1_Click(i); });
    }
    Label1 = forms::named(new QLabel(this), QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter);
    g->addWidget(Label1, 0, 1);
    grd_lookup = forms::named(new forms::Grid(this), QStringLiteral("grd_lookup"));
    grd_lookup->setAllowAddNew(true);
    grd_lookup->setKeepRefusedRow(true);
    g->addWidget(grd_lookup, 1, 1, 3, 1);
    g->setColumnStretch(1, 1);
    dat_lookup = forms::named(new forms::DataControl(this), QStringLiteral("dat_lookup"));
    dat_lookup->setVisible(false);
    dat_lookup->setConnection(gCheckinConnection);
    dat_lookup->addBoundCommit(grd_lookup, [this] { return grd_lookup->update(); });
    // Connected only once the grid and data control exist, because List1_Click uses both.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) { List1_Click(row); });
    connect(grd_lookup, &forms::Grid::selChange, grd_lookup, [this] { grd_lookup->setFocus(); });
    // Works on column 0 because KindCode comes first in the Kind/Position query; reordering that
    // select list would check the wrong column. A blank code skips the lookup, and a code already
    // in l_kind cancels the column's change.
    connect(grd_lookup, &forms::Grid::beforeColUpdate, this, [this](forms::ColumnUpdate& u) {
        if (u.column != 0 || Label1->text() != QLatin1String("Kind/Position")) return;
        const QString code = vb::Text(u.newValue);
        if (code.trimmed().isEmpty()) return;
        auto rs = gCheckinConnection->Execute(
            QStringLiteral("SELECT KindCode FROM l_kind WHERE KindCode = ?"), {code});
        if (rs && !rs->Eof()) {
            forms::msgBox(QStringLiteral("The kind code entered already exists."), forms::Buttons::OK,
                          forms::Icon::None, QStringLiteral("Error"));
            u.cancel = true;
        }
    });
    auto* preview = new forms::KeyPreview(this);
    // Changes the key in place: 'a' (97) becomes 'A' (65), while digits and letters outside a to z
    // pass unchanged.
    preview->keyPress = [](int& ascii) {
        if (ascii >= 'a' && ascii <= 'z') ascii -= 32;
    };
    CentreOver(this);
}

frmIndexLists::~frmIndexLists() {
    // Must happen in this body, since the QWidget base deletes the child controls only after this
    // class's members are gone.
    DisconnectChildren(this);
}

void frmIndexLists::List1_Click(int entry) {
    // Qt reports row -1 when no row is current; the grid then keeps what it shows.
    if (entry < 0 || entry >= static_cast<int>(std::size(kIndexLists))) return;
    m_guard.run(
        [&] {
            // The row typed is stored first, as a refresh stores it; then the grid changes only to
            // rows that were read.
            if (grd_lookup->hasPendingChanges()) grd_lookup->update();
            // The heading follows only a successful open, because the duplicate check relies on it
            // to name the list in the grid.
            if (!dat_lookup->open(QString::fromLatin1(kIndexLists[entry].sql))) return;
            Label1->setText(QString::fromLatin1(kIndexLists[entry].entry));
            grd_lookup->removeColumns();
            grd_lookup->setRowSource(dat_lookup->rows());
            grd_lookup->addColumnsFromSource();
            const QStringList names = ColumnNamesOf(kIndexLists[entry].sql);
            // Captions are replaced only when the counts agree, so a name never lands on the wrong
            // column.
            if (names.size() == grd_lookup->columnCount())
                for (int c = 0; c < grd_lookup->columnCount(); ++c)
                    grd_lookup->column(c)->setCaption(names[c]);
            grd_lookup->rebind();
            // Every column of the list in sight: its heading and rows whole.
            grd_lookup->widenToColumns();
        },
        QStringLiteral("the index lists window"));
}

void frmIndexLists::Command1_Click(int index) {
    if (index == 1) {
        if (List1->currentRow() >= 0) grd_lookup->update();
        return;
    }
    if (index == 2) {
        // A refused row keeps the window open, so the user can still correct it.
        if (grd_lookup->hasPendingChanges() && !grd_lookup->update()) return;
        QString error;
        // The edits are already stored by now, so a failed reload is reported but does not stop
        // the closing.
        if (!LoadLookupLists(&error))
            forms::msgBox(error, forms::Buttons::OK, forms::Icon::None, ProgramTitle());
        close();
    }
}

frmIndexLists* ShowIndexLists() {
    if (!g_indexLists) g_indexLists = new frmIndexLists(MainForm());
    g_indexLists->show();
    g_indexLists->raise();
    return g_indexLists;
}

} // namespace tovan
