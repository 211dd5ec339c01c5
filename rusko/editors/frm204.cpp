/*
 * Builds and runs the editor window for the ICS 204 division assignment list. The constructor lays
 * out the fields, makes the pick lists, wires the signals and then loads the form. Loading takes
 * two steps: readDetails buffers the stored rows of the two detail tables, and showBody writes
 * them into the fields and empties the buffers. While the user edits, the fields themselves are
 * the data; m_resourceIDs and the hidden labels hold the database keys next to them, and
 * content204 gathers all of this. The focus handlers keep the current row in intRow and the
 * current position in intIndex, which relay uses to send the focus onwards.
 */
#include "rusko/editors/frm204.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/line.h"
#include "platform/forms/lists.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "platform/forms/useraction.h"
#include "platform/vb/value.h"
#include "rusko/shell/kindfilters.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/routines.h"
#include "rusko/shell/state.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <functional>

namespace rusko {

namespace {

// The numbers reach the FormEditor base through the constructor, so they must exist before any
// member of this window does.
const EditorValues k204Values{QStringLiteral("204"), 11565, 540, 11575, 14715};
constexpr int kActiveWidth = 11700;
// All lengths here are twips, 15 to a pixel at 96 dpi. One press of a divider button moves the
// divider 45 twips, which is 3 pixels.
constexpr int k204Step = 45;
// Neither of the two boxes beside the divider may start out lower than this when a stored place is
// accepted, and the divider buttons stop once it is reached.
constexpr int k204Smallest = 300;
// The lower edge of the special instructions box is fixed. Its height is therefore tied to its
// top: with the design top of 10710 it is 12135 - 10710 = 1425.
constexpr int kSpecialBottom = 12135;
// Row r starts at 2910 + 300 * r and is 285 high. Row 19 starts at 8610 and ends at 8895, exactly
// on the closing rule that build draws there.
constexpr int kRowTop = 2910;
// The four radio rows use the same pitch of 300. The last starts at 13530 and ends at 13815, on
// the rule above the signature line.
constexpr int kRadioTop = 12630;
const QString k204Arial = QStringLiteral("Arial");

// One entry serves both the layout in build and the loading in showBody: the two column names are
// the fields of the stored form record, and designTitle is the text shown until a template or a
// stored form replaces it.
struct Position {
    // The name's cell runs up to its list button.
    int titleLeft, top, nameLeft, buttonLeft;
    const char* titleColumn;
    const char* nameColumn;
    const char* designTitle;
};
// The order is a contract. The index is also the control array index, the value kept in intIndex,
// the offset from column 8 of the template record, and what relay compares with 3 and 5. Moving an
// entry changes all of these together.
const Position kPositions[6] = {
    {120, 1275, 2190, 5550, "OpChief", "OpChiefName", " Operations Chief"},
    {5820, 1275, 7890, 11295, "DivGroupSup", "DivGroupSupName", " Division/Group Supervisor"},
    {120, 1575, 2190, 5550, "OpChief2", "OpChief2Name", " Operations Chief"},
    {5820, 1575, 7890, 11295, "AirAttackSup", "AirAttackSupName", " Air Attack Supervisor"},
    {120, 1875, 2190, 5550, "BranchDirector", "BranchDirectorName", " Branch Director"},
    {5820, 1875, 7890, 11295, "SafetyOfficer", "SafetyOfficerName", " Safety Officer"},
};

// The name becomes the control array name of the cells in that column, so cell() finds a box by
// the same string.
struct Column {
    const char* name;
    int left, width;
};
// The designator's cell runs up to its list button (kResourceButtonLeft).
constexpr int kResourceButtonLeft = 3705;
// This order must match the rows arrays in build and showBody and the column list in readDetails,
// because they are joined by index alone. Index 2, for example, is rtfNumP here, m_rtfNumP there
// and NumPersons in the table.
const Column kRowCells[6] = {{"rtfStrike", 120, kResourceButtonLeft - 120},
                             {"rtfLeader", 3975, 2520},
                             {"rtfNumP", 6510, 555},
                             {"rtfTrans", 7080, 555},
                             {"rtfDropOff", 7650, 1935},
                             {"rtfPickUp", 9600, 1950}};
// Function stands first here, but the stored radio records hold just the seven cells after it.
// Index k in those seven is therefore index k + 1 in this table: Channel is 5 here and 4 in
// showBody.
const Column kRadioCells[8] = {{"rtfFunction", 120, 1425}, {"rtfRX", 1560, 1410},
                               {"rtfTX", 2985, 1410},      {"rtfTone", 4410, 1410},
                               {"rtfSystem", 5835, 1410},  {"rtfChannel", 7260, 1410},
                               {"rtfSystem2", 8685, 1410}, {"rtfChannel2", 10110, 1440}};
// Captions by radio row, used until showBody replaces them with the stored Function1 to Function4.
const char* const kFunctions[4] = {"Command", "Tactical Div/Group", "Logistics", "Air to Ground"};

// Sets the font in three places because one does not cover the others: the widget default, the
// text already in the document, and the format for text typed next. The last matters for an empty
// box, which has no characters to carry a format. Merging keeps properties outside the font, such
// as the colour.
void fontOf(forms::RichTextBox* box, double points, bool bold = false) {
    QFont f(k204Arial);
    f.setPointSizeF(points);
    f.setBold(bold);
    box->setFont(f);
    QTextCursor all(box->document());
    all.select(QTextCursor::Document);
    QTextCharFormat cf;
    cf.setFont(f);
    all.mergeCharFormat(cf);
    box->setCurrentCharFormat(cf);
}

// Null and missing values both become an empty string, so callers need just an isEmpty test.
QString textOf(const QVariant& v) {
    return vb::IsNull(v) || !v.isValid() ? QString() : vb::CStr(v);
}

void greyBand(QLabel* l) {
    // A label paints no background of its own by default, so without this flag the palette colour
    // would not show.
    l->setAutoFillBackground(true);
    QPalette grey = l->palette();
    grey.setColor(QPalette::Window, QColor(0xCC, 0xCC, 0xCC));
    l->setPalette(grey);
}

QPushButton* pictureButton(QWidget* parent, const QString& name, int index, QStyle::StandardPixmap pixmap) {
    auto* b = forms::named(new QPushButton(parent), name, index);
    b->setIcon(parent->style()->standardIcon(pixmap));
    // The click leaves the focus in the field where it was, so pressing a list button does not by
    // itself trigger the focus handlers. The frequency buttons override this in build.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The resource lists.

QString ResourceListQuery(int list, bool nameOrder, ResourceOrder order) {
    // The flag only swaps the order of the two name columns in the result. The sorting below goes
    // by last name first in either case.
    const QString names = nameOrder
                              ? QStringLiteral("p.FirstName AS \"FirstName\", p.LastName AS \"LastName\"")
                              : QStringLiteral("p.LastName AS \"LastName\", p.FirstName AS \"FirstName\"");
    // Groups by the first character of the request number, then leaves the order within a group to
    // the database function, which a plain text sort could not replace: as text, 10 comes before
    // 9.
    const QString byRequest =
        QStringLiteral(" ORDER BY Left(r.RequestNumber, 1), dbo.f_SortRequestNumber(r.RequestNumber) ASC");
    QString sql;
    QString orderBy;
    // Line overhead are people, so the person is found through OverheadID, and an inner join drops
    // resources without a person. This result has no ResourceName column, which is why
    // ComposeResource uses the kind code for list 4.
    if (list == 4) {
        sql = QStringLiteral("SELECT r.KindCode AS \"KindCode\", ") + names +
              QStringLiteral(", LOWER(r.Trainee) AS \"Trainee\", r.NumberPersonnel AS \"NumberPersonnel\", "
                             "r.RequestNumber AS \"RequestNumber\", r.ResourceID AS \"ResourceID\" "
                             "FROM Resources r INNER JOIN L_Kind k ON k.KindCode = r.KindCode "
                             "INNER JOIN Persons p ON p.OverheadID = r.ResourceID "
                             "WHERE r.Status IN ('P', 'C') AND k.LineOverhead = 1");
        orderBy = QStringLiteral(" ORDER BY r.KindCode, p.LastName, p.FirstName");
    } else {
        const QString crewColumns =
            QStringLiteral("SELECT r.Name AS \"ResourceName\", k.KindCode AS \"KindCode\", ") +
            QString(names) +
            QStringLiteral(", r.NumberPersonnel AS \"NumberPersonnel\", r.RequestNumber AS "
                           "\"RequestNumber\", r.ResourceID AS \"ResourceID\", "
                           "r.Configuration AS \"Configuration\" ");
        // A left join keeps resources that have no leader; their name columns are null. Two
        // persons naming the same LeaderID would give two lines for one resource.
        const QString leaders = QStringLiteral(" LEFT JOIN Persons p ON p.LeaderID = r.ResourceID");
        switch (list) {
        // List 0 is the unfiltered one. It is also the one here that left joins L_Kind, so a
        // resource whose kind code is not in that table still appears, with a null KindCode.
        case 0:
            sql =
                QStringLiteral("SELECT r.Name AS \"ResourceName\", LOWER(r.Trainee) AS \"Trainee\", "
                               "k.KindCode AS \"KindCode\", ") +
                names +
                QStringLiteral(", r.NumberPersonnel AS \"NumberPersonnel\", k.RequestCat AS \"RequestCat\", "
                               "r.RequestNumber AS \"RequestNumber\", r.Configuration AS \"Configuration\", "
                               "r.ResourceID AS \"ResourceID\" FROM Resources r LEFT JOIN L_Kind k ON "
                               "k.KindCode = r.KindCode") +
                leaders + QStringLiteral(" WHERE r.Status IN ('P', 'C')");
            break;
        // The engine codes ES and E chosen here are the ones list 3 excludes in its code test,
        // which keeps the two lists apart on that column.
        case 2:
            sql = crewColumns +
                  QStringLiteral("FROM Resources r INNER JOIN L_Kind k ON k.KindCode = r.KindCode") +
                  leaders +
                  QStringLiteral(" WHERE r.Status IN ('P', 'C') AND (k.[209Code] IN ('ES', 'E') OR "
                                 "k.KindCode = 'ESC')");
            break;
        case 3:
            sql = crewColumns +
                  QStringLiteral("FROM Resources r INNER JOIN L_Kind k ON k.KindCode = r.KindCode") +
                  leaders +
                  QStringLiteral(
                      " WHERE (r.Status IN ('P', 'C') AND k.SectionCode = 'O' AND k.RequestCat = 'E' "
                      "AND k.[209Code] IS NOT NULL AND k.[209Code] <> '' AND k.[209Code] NOT IN ('E', "
                      "'ES')) OR k.KindCode IN ('DOZT', 'FT', 'WAT1', 'WAT2', 'WAT3', 'WATU', 'WAT4')");
            break;
        // List 1 lands here, and so would any number without a case of its own, so an unknown list
        // yields crews rather than empty SQL.
        default: // crews
            sql =
                crewColumns +
                QStringLiteral("FROM Resources r INNER JOIN L_Kind k ON k.KindCode = r.KindCode") + leaders +
                QStringLiteral(" WHERE r.Status IN ('P', 'C') AND k.RequestCat = 'C' AND k.KindCode <> 'CC'");
            break;
        }
        orderBy = QStringLiteral(" ORDER BY r.Name, p.LastName, p.FirstName");
    }
    // The sort clause is appended last, so the cases above must end with their WHERE part.
    // ByRequestNumber replaces the name order completely instead of adding to it.
    return sql + (order == ResourceOrder::ByRequestNumber ? byRequest : orderBy);
}

// Turns a picked list line into the two texts of a form row. With list 0, template "KindCode;
// ResourceName", kind DIVS, name Alder and trainee t, the designator is "DIVS;Alder (t)".
ComposedResource ComposeResource(int list, const QString& resTemplate, bool nameOrder,
                                 const PickedResource& r) {
    ComposedResource out;
    // Only lists 0 and 4 select a Trainee column, so the mark stays empty for crews, engines and
    // equipment whatever r holds.
    const QString mark = (list == 0 || list == 4) && !r.trainee.isEmpty()
                             ? QStringLiteral(" (") + r.trainee + QStringLiteral(")")
                             : QString();
    if (list == 4) {
        out.designator = r.kindCode;
    } else {
        QStringList names = resTemplate.split(QLatin1Char(';'));
        for (QString& n : names)
            n = n.trimmed();
        // Removes empty entries, so "ResourceName; ;KindCode" counts as two names and a stray
        // semicolon adds no blank part.
        names.removeAll(QString());
        // A blank template still gives a usable designator. This covers a null template column
        // too, since textOf turns that into an empty string.
        if (names.isEmpty()) names << QStringLiteral("ResourceName");
        QStringList parts;
        for (const QString& n : names) {
            // ResourceName is matched without regard to case and carries the trainee mark. Other
            // names go to the column callback; without a callback the part is empty but keeps its
            // semicolon, so the positions in the designator do not shift.
            QString value = n.compare(QLatin1String("ResourceName"), Qt::CaseInsensitive) == 0
                                ? r.resourceName + mark
                                : (r.column ? r.column(n) : QString());
            parts << value;
        }
        out.designator = parts.join(QLatin1Char(';'));
    }
    // For request category O the resource itself is the person, so its name serves as the leader.
    // Otherwise the leader comes from the joined person, as "First Last" or "Last, First", and
    // stays blank if both names are empty.
    if (list == 0 && r.requestCat == QLatin1String("O")) {
        out.leader = r.resourceName;
    } else if (!r.firstName.isEmpty() || !r.lastName.isEmpty()) {
        out.leader = nameOrder ? QString(r.firstName + QLatin1Char(' ') + r.lastName)
                               : QString(r.lastName + QStringLiteral(", ") + r.firstName);
    }
    out.leader += mark;
    return out;
}

// ---------------------------------------------------------------------------------------------
// The window.

frm204::frm204()
    : FormEditor(k204Values) {
    // The order of these calls matters. buildPickers hands the buttons made by build to the lists,
    // connectHandlers dereferences the combos made by buildPickers, and formLoad writes into the
    // finished fields.
    build();
    buildPickers();
    connectHandlers();
    formLoad();
    // The lists behind the pickers are filled just after a successful load; a window that failed
    // to load skips this.
    if (loaded()) afterLoad();
}

frm204::~frm204() = default;

void frm204::build() {
    // Controls are placed on this inner widget, and their coordinates are twips measured from its
    // top left corner.
    QWidget* c = m_picInside;
    QLabel* title = label(QStringLiteral("lblDivisionAssignmentList"),
                          QStringLiteral("Division Assignment List"), 105, 120, 4380, 375, 12, true);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label(QStringLiteral("lblBranch"), QStringLiteral("  1.  Branch"), 4500, 0, 1605, 195);
    m_rtfBranch = richBox(QStringLiteral("rtfBranch"), 4500, 180, 3495, 270);
    label(QStringLiteral("lblDivisionGroup"), QStringLiteral("  2.  Division/Group"), 8010, 0, 1455, 195);
    m_rtfDiv = richBox(QStringLiteral("rtfDiv"), 8025, 195, 3510, 255);
    label(QStringLiteral("lblIncidentName"), QStringLiteral("  3.  Incident Name"), 105, 480, 1455, 195);
    m_rtfIncidentName = richBox(QStringLiteral("rtfIncidentName"), 120, 660, 4350, 255);

    buildPeriodBand({{4500, 495, 7050, 465},
                     QStringLiteral(" 4.  Operational Period"),
                     {75, 0, 1695, 195},
                     {150, 225, 1260, 225},
                     {1920, 195, 1485, 255},
                     {3870, 120, 3165, 360},
                     9});

    // The caption is left aligned, so the run of spaces is what pushes the title towards the
    // middle while the block number stays at the left edge.
    greyBand(
        label(QStringLiteral("lblOperationsPersonnel"),
              QStringLiteral(" 5.") + QString(95, QLatin1Char(' ')) + QStringLiteral("Operations Personnel"),
              105, 960, 11445, 315, 9));
    for (int p = 0; p < 6; ++p) {
        const Position& pos = kPositions[p];
        m_rtfPos[p] = richBox(QStringLiteral("rtfPos"), pos.titleLeft, pos.top, 2055, 285, nullptr, p);
        // The name box ends where its button begins, so the two never overlap. For the first
        // position that is 5550 - 2190 = 3360 twips.
        m_rtfName[p] = richBox(QStringLiteral("rtfName"), pos.nameLeft, pos.top,
                               pos.buttonLeft - pos.nameLeft, 285, nullptr, p);
        // The text goes in before fontOf, which then formats the characters already there as well
        // as later typing.
        m_rtfPos[p]->setText(QString::fromLatin1(pos.designTitle));
        fontOf(m_rtfPos[p], 8);
        m_cmdOperations[p] = pictureButton(c, QStringLiteral("cmdOperations"), p, QStyle::SP_ArrowDown);
        forms::placeTwips(m_cmdOperations[p], pos.buttonLeft, pos.top, 255, 255);
    }

    greyBand(label(QStringLiteral("lblResourcesAssigned"),
                   QStringLiteral(" 6.") + QString(119, QLatin1Char(' ')) +
                       QStringLiteral("Resources Assigned this Period"),
                   100, 2160, 11445, 315, 9));
    // The position in this table is the list number that ResourceListQuery takes: 0 has no kind
    // filter, then come crews, engines, equipment and line overhead. Reordering the captions would
    // make a button show the wrong list.
    const struct {
        const char* caption;
        int left, width, height;
    } options[5] = {{"All", 745, 525, 210},
                    {"Crew", 1315, 735, 210},
                    {"Engine", 2125, 810, 210},
                    {"Equipment", 2980, 1095, 195},
                    {"Line Overhead", 4090, 1365, 195}};
    for (int i = 0; i < 5; ++i) {
        m_optResource[i] = forms::named(new QRadioButton(QString::fromLatin1(options[i].caption), c),
                                        QStringLiteral("optResource"), i);
        m_optResource[i]->setFont(QFont(k204Arial, 8));
        forms::placeTwips(m_optResource[i], options[i].left, 2220, options[i].width + 60,
                          options[i].height + 30);
        m_optResource[i]->setAutoFillBackground(true);
        QPalette grey = m_optResource[i]->palette();
        grey.setColor(QPalette::Window, QColor(0xCC, 0xCC, 0xCC));
        m_optResource[i]->setPalette(grey);
    }
    // Crew is the starting choice. setChecked does not emit clicked, so this does not run
    // optResource_Click.
    m_optResource[1]->setChecked(true);
    const struct {
        const char* name;
        const char* caption;
        int left, width;
    } heads[6] = {{"lblStrikeTeamTaskForceResourceDesignator", "Strike Team/Task Force/ Resource Designator",
                   105, 3855},
                  {"lblLeader", "Leader", 3960, 2535},
                  {"lblNumberPersons", "Num of Pers.", 6495, 570},
                  {"lblTransNeeded", "Trans. Y/N", 7065, 570},
                  {"lblDropOffPTTime", "Drop Off PT./Time", 7635, 1950},
                  {"lblPickUpPTTime", "Pick Up PT./Time", 9585, 1965}};
    for (const auto& h : heads) {
        QLabel* l = label(QLatin1String(h.name), QLatin1String(h.caption), h.left, 2460, h.width, 435);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setWordWrap(true);
    }
    m_cmdAutoFill1 =
        forms::named(new QPushButton(QStringLiteral("Auto Fill"), c), QStringLiteral("cmdAutoFill1"));
    m_cmdAutoFill2 =
        forms::named(new QPushButton(QStringLiteral("Auto Fill"), c), QStringLiteral("cmdAutoFill2"));
    for (QPushButton* b : {m_cmdAutoFill1, m_cmdAutoFill2}) {
        b->setFont(QFont(k204Arial, 7));
        b->setFocusPolicy(Qt::NoFocus);
    }
    forms::placeTwips(m_cmdAutoFill1, 8260, 2670, 720, 210);
    forms::placeTwips(m_cmdAutoFill2, 10180, 2670, 720, 210);

    // Pointers to the member arrays, so one loop can fill six columns. The order has to follow
    // kRowCells.
    std::array<std::array<forms::RichTextBox*, 20>*, 6> rows{&m_rtfStrike, &m_rtfLeader,  &m_rtfNumP,
                                                             &m_rtfTrans,  &m_rtfDropOff, &m_rtfPickUp};
    for (int r = 0; r < 20; ++r) {
        const int top = kRowTop + 300 * r;
        for (int k = 0; k < 6; ++k)
            (*rows[k])[r] = richBox(QLatin1String(kRowCells[k].name), kRowCells[k].left, top,
                                    kRowCells[k].width, 285, nullptr, r);
        // The cell ends at kResourceButtonLeft, where this button starts, so the designator text
        // is not hidden behind it.
        m_cmdResource[r] = pictureButton(c, QStringLiteral("cmdResource"), r, QStyle::SP_ArrowDown);
        forms::placeTwips(m_cmdResource[r], kResourceButtonLeft, top, 255, 255);
        m_chkSelectRow[r] = forms::named(new QCheckBox(c), QStringLiteral("chkSelectRow"), r);
        m_chkSelectRow[r]->setToolTip(r == 0 ? QStringLiteral("Select / UnSelect Row")
                                             : QStringLiteral("Select / UnSelect"));
        m_chkSelectRow[r]->setFocusPolicy(Qt::NoFocus);
        // The indicator is stretched over the whole control, so the narrow strip of 100 twips
        // beside the row is one clickable area.
        m_chkSelectRow[r]->setStyleSheet(QStringLiteral(
            "QCheckBox::indicator { width: 100%; height: 100%; } QCheckBox { background: #d4d0c8; }"));
        forms::placeTwips(m_chkSelectRow[r], 0, top, 100, 285);
    }

    m_rtfControlOps = richBox(QStringLiteral("rtfControlOps"), 120, kControlTop, 11430, 1785);
    m_rtfSpecialInstructions = richBox(QStringLiteral("rtfSpecialInstructions"), 120, 10710, 11430, 1425);
    // Control operations and special instructions are free text in boxes whose height the user can
    // change, so the text may outgrow the box and needs a scroll bar when it does.
    for (forms::RichTextBox* b : {m_rtfControlOps, m_rtfSpecialInstructions})
        b->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_cmdUp = pictureButton(c, QStringLiteral("cmdUp"), -1, QStyle::SP_ArrowUp);
    m_cmdDown = pictureButton(c, QStringLiteral("cmdDown"), -1, QStyle::SP_ArrowDown);
    // These are starting places. placeDivider moves both buttons whenever the divider is set, on a
    // new form as well as on a loaded one.
    forms::placeTwips(m_cmdUp, 11290, 10395, 255, 300);
    forms::placeTwips(m_cmdDown, 11275, 10710, 255, 300);

    greyBand(label(QStringLiteral("lblDivisionGroupComSummary"),
                   QStringLiteral(" 9.") + QString(76, QLatin1Char(' ')) +
                       QStringLiteral("Division/Group Communications Summary"),
                   105, 12135, 11445, 255, 9));
    const struct {
        const char* name;
        const char* caption;
        int left, width;
    } radioHeads[8] = {{"lblFunction", "Function", 105, 1440},  {"lblRX", "Frequency - RX", 1545, 1425},
                       {"lblTX", "Frequency - TX", 2970, 1425}, {"lblTone", "Tone", 4395, 1425},
                       {"lblSystem1", "System", 5820, 1425},    {"lblChannel1", "Channel", 7245, 1425},
                       {"lblSystem2", "System", 8670, 1425},    {"lblChannel2", "Channel", 10095, 1455}};
    for (const auto& h : radioHeads)
        label(QLatin1String(h.name), QLatin1String(h.caption), h.left, 12375, h.width, 240)
            ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The "Function" head is shaded; the printed page takes its colour from it.
    greyBand(findChild<QLabel*>(QStringLiteral("lblFunction")));
    const int hidden[4][4] = {
        {1035, 12690, 300, 240}, {1215, 13050, 195, 165}, {960, 13320, 420, 270}, {1245, 13485, 30, 30}};
    std::array<std::array<forms::RichTextBox*, 4>*, 8> radios{&m_rtfFunction, &m_rtfRX,      &m_rtfTX,
                                                              &m_rtfTone,     &m_rtfSystem,  &m_rtfChannel,
                                                              &m_rtfSystem2,  &m_rtfChannel2};
    for (int r = 0; r < 4; ++r) {
        // The text -1 means that no stored frequency is linked. showBody puts the same value back
        // for slots without a record.
        m_lblHidden[r] = label(QStringLiteral("lblHidden"), QStringLiteral("-1"), hidden[r][0], hidden[r][1],
                               hidden[r][2], hidden[r][3]);
        // The name given at creation has no index. The array name tells the four labels apart in a
        // search by name.
        m_lblHidden[r]->setObjectName(forms::arrayName(QStringLiteral("lblHidden"), r));
        // Holds the picked frequency's key; never shown.
        m_lblHidden[r]->hide();
        const int top = kRadioTop + 300 * r;
        for (int k = 0; k < 8; ++k)
            (*radios[k])[r] = richBox(QLatin1String(kRadioCells[k].name), kRadioCells[k].left, top,
                                      kRadioCells[k].width, 285, nullptr, r);
        m_rtfFunction[r]->setText(QString::fromLatin1(kFunctions[r]));
        fontOf(m_rtfFunction[r], 8);
        m_cmdFrequency[r] = pictureButton(c, QStringLiteral("cmdFrequency"), r, QStyle::SP_ArrowDown);
        // The button takes the focus on its click: that is when the list is read again.
        m_cmdFrequency[r]->setFocusPolicy(Qt::ClickFocus);
        // This button lies over the right end of the RX cell, which spans 1560 to 2970: 2715 + 255
        // = 2970. It is therefore raised at the end of build, or the cell would cover it.
        forms::placeTwips(m_cmdFrequency[r], 2715, top, 255, 270);
    }

    label(QStringLiteral("lblPreparedBy"), QStringLiteral("  Prepared by (Resource Unit Leader)"), 105, 13815,
          3435, 195);
    m_rtfPreparedBy = richBox(QStringLiteral("rtfPreparedBy"), 120, 14040, 3775, 255);
    label(QStringLiteral("lblApprovedBy"), QStringLiteral("  Approved by (Planning Section Chief)"), 3910,
          13815, 3645, 195);
    m_rtfApprovedBy = richBox(QStringLiteral("rtfApprovedBy"), 3925, 14040, 3810, 255);
    label(QStringLiteral("lblDatePrepared"), QStringLiteral("  Date Prepared"), 7750, 13815, 1680, 195);
    m_rtfDateP = richBox(QStringLiteral("rtfDateP"), 7765, 14040, 1845, 255);
    label(QStringLiteral("lblTimePrepared"), QStringLiteral("  Time Prepared"), 9625, 13815, 1770, 195);
    m_rtfTimeP = richBox(QStringLiteral("rtfTimeP"), 9640, 14040, 1895, 255);
    label(QStringLiteral("lblICS204"), QStringLiteral("ICS 204"), 160, 14340, 660, 255);
    m_lblFinal =
        label(QStringLiteral("lblFinal"), QStringLiteral("Final"), 5325, 14355, 900, 255, 9.75, true);
    m_lblFinal->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label(QStringLiteral("lblPage"), QStringLiteral("Page"), 9160, 14355, 420, 210);
    m_rtfPg = richBox(QStringLiteral("rtfPg"), 9535, 14340, 345, 330);
    label(QStringLiteral("lblOf"), QStringLiteral("of"), 9880, 14355, 225, 210);
    m_rtfNumPg = richBox(QStringLiteral("rtfNumPg"), 10030, 14340, 345, 330);
    label(QStringLiteral("lblICS"), QStringLiteral("ICS 204 Forms"), 10395, 14355, 1140, 225);

    m_txtHidden1 = forms::named(new QLineEdit(QStringLiteral("Text1"), c), QStringLiteral("txtHidden1"));
    forms::placeTwips(m_txtHidden1, 1515, 9450, 255, 240);
    const int relays[4][4] = {
        {2400, 9510, 165, 285}, {4650, 9120, 480, 465}, {3900, 9300, 300, 330}, {2745, 3255, 405, 240}};
    for (int i = 0; i < 4; ++i) {
        // The names run from txtHidden2 to txtHidden5, the same numbers that relay takes as its
        // argument.
        m_txtHidden[i] = forms::named(new QLineEdit(c), QStringLiteral("txtHidden") + QString::number(i + 2));
        forms::placeTwips(m_txtHidden[i], relays[i][0], relays[i][1], relays[i][2], relays[i][3]);
    }
    for (QLineEdit* e : {m_txtHidden1, m_txtHidden[0], m_txtHidden[1], m_txtHidden[2], m_txtHidden[3]}) {
        // Behind the fields; tabbing never stops on them.
        e->setFocusPolicy(Qt::NoFocus);
        e->lower();
    }

    // The ruling of the paper form.
    const int rules[] = {0, 480, 960, 1260, 1560, 1860, 2160, 2460, 2895};
    const char* const ruleNames[] = {"Line1",  "linAboveOpPeriod", "linBelowOpPeriod", "Line14", "Line16",
                                     "Line17", "Line21",           "Line22",           "Line23"};
    // Entry 2 is skipped because the rule at 960 is added on its own after the loop; without the
    // skip it would be drawn twice under one name. Entry 1 starts at 4485, since the title and
    // incident name block to its left is not split at that height.
    for (int i = 0; i < 9; ++i) {
        if (i == 2) continue;
        addLine(QLatin1String(ruleNames[i]), i == 1 ? 4485 : 105, rules[i], 11550, rules[i]);
    }
    addLine(QStringLiteral("linBelowOpPeriod"), 105, 960, 11550, 960);
    // Nineteen rules separate twenty rows. Rule k lies at 3195 + 300 * k, the lower edge of row k
    // (2910 + 285 = 3195 for row 0).
    for (int k = 0; k < 19; ++k)
        addLine(QStringLiteral("Line") + QString::number(30 + k), k < 2 ? 120 : 105, 3195 + 300 * k, 11550,
                3195 + 300 * k);
    addLine(QStringLiteral("Line29"), 105, 8895, 11550, 8895);
    // The name is used again: placeDivider fetches this rule by it and moves it along with the
    // divider.
    addLine(QStringLiteral("linControlSpecial"), 105, 10695, 11550, 10695);
    addLine(QStringLiteral("linSpecialDivision"), 105, kSpecialBottom, 11550, kSpecialBottom);
    const int lower[] = {12375, 12615, 12915, 13215, 13515, 13815, 14325};
    const char* const lowerNames[] = {"Line2", "Line58", "Line55", "Line56", "Line57", "Line54", "Line5"};
    for (int i = 0; i < 7; ++i)
        addLine(QLatin1String(lowerNames[i]), 105, lower[i], 11550, lower[i]);
    addLine(QStringLiteral("Line10"), 105, 0, 105, 14325);
    addLine(QStringLiteral("linRightOpPeriod"), 11550, 0, 11550, 14325);
    addLine(QStringLiteral("linLeftOpPeriod"), 4485, 0, 4485, 960);
    addLine(QStringLiteral("Line4"), 8010, 0, 8010, 480);
    // The numbering jumps from 20 to 24 further down because Line21 to Line23 already name
    // horizontal rules.
    int n = 18;
    for (int x : {2175, 5805, 7875})
        addLine(QStringLiteral("Line") + QString::number(n++), x, 1260, x, 2160);
    n = 24;
    for (int x : {3960, 6495, 7065, 7635, 9585})
        addLine(QStringLiteral("Line") + QString::number(n++), x, 2460, x, 8895);
    const char* const radioRules[] = {"Line3", "Line6", "Line11", "Line50", "Line51", "Line52", "Line53"};
    n = 0;
    for (int x : {1545, 2970, 4395, 5820, 7245, 8670, 10095})
        addLine(QLatin1String(radioRules[n++]), x, 12375, x, 13815);
    n = 0;
    const char* const footRules[] = {"Line9", "Line7", "Line8"};
    for (int x : {3910, 7750, 9625})
        addLine(QLatin1String(footRules[n++]), x, 13815, x, 14325);
    addLine(QStringLiteral("Line12"), 100, 13830, 100, 14340);

    // Raising comes last, after the boxes and rules exist, because later siblings are stacked
    // above earlier ones. The frequency and divider buttons overlap text boxes and would otherwise
    // be covered.
    for (QPushButton* b : m_cmdResource)
        b->raise();
    for (QPushButton* b : m_cmdOperations)
        b->raise();
    for (QPushButton* b : m_cmdFrequency)
        b->raise();
    m_cmdUp->raise();
    m_cmdDown->raise();
}

void frm204::buildPickers() {
    QWidget* c = m_picInside;
    // One panel serves both the resource list and the frequency list; it is handed to both setUp
    // calls below.
    m_picPosition = forms::named(new QWidget(c), QStringLiteral("picPosition"));
    m_picPosition->setAutoFillBackground(true);
    QPalette yellow = m_picPosition->palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
    m_picPosition->setPalette(yellow);
    forms::placeTwips(m_picPosition, 2340, 90, 1635, 270);
    QLabel* applies = label(QStringLiteral("lblAppliesTo"), QStringLiteral("Applies To"), 480, 15, 810, 225,
                            8.25, false, m_picPosition);
    applies->setPalette(yellow);
    m_picPosition->hide();

    // Makes a hidden data source for a pick list. A static client cursor holds the fetched rows in
    // memory, so the list can scroll both ways, and read-only suits lists that are picked from and
    // never edited.
    const auto data = [this](const char* name) {
        auto* d = forms::named(new forms::DataControl(this), QLatin1String(name));
        d->hide();
        // The connection is taken as it stands while the window is being built, so it has to be
        // set in the shared state before the editor opens.
        d->setConnection(State().gDbConnection);
        d->setCursorLocation(ado::CursorLocation::Client);
        d->setCursorType(ado::CursorType::Static);
        d->setLockType(ado::LockType::ReadOnly);
        return d;
    };
    m_adoResource = data("adoResource");
    m_ado204 = data("ado204");
    m_adoFrequency = data("adoFrequency");
    const auto combo = [c](const char* name, int left, int top, int width, int height) {
        auto* b = forms::named(new forms::DataCombo(c), QLatin1String(name));
        // The user may type a value that is not in the list, while completion still offers
        // matching rows.
        b->setLimitToList(false);
        b->setAutoComplete(true);
        b->setFont(QFont(k204Arial, 9));
        forms::placeTwips(b, left, top, width, height);
        b->hide();
        return b;
    };
    m_cboResource = combo("cboResource", 2685, 9285, 2295, 390);
    m_tdb204 = combo("tdb204", 4740, 9495, 1380, 345);
    m_cboFrequency = combo("cboFrequency", -3000, 11085, 1695, 315);
    m_cboResource->setRowSource(m_adoResource->rows());
    m_tdb204->setRowSource(m_ado204->rows());
    m_cboFrequency->setRowSource(m_adoFrequency->rows());
    // The filter catches Tab in the resource and person lists. The frequency list is filtered as
    // well, but its Tab key passes on to the base class.
    for (forms::DataCombo* b : {m_cboResource, m_tdb204, m_cboFrequency})
        b->installEventFilter(this);
    m_resourceList.setUp(m_cboResource, m_picPosition, {m_cmdResource.begin(), m_cmdResource.end()});
    m_frequencyList.setUp(m_cboFrequency, m_picPosition, {m_cmdFrequency.begin(), m_cmdFrequency.end()});
}

void frm204::connectHandlers() {
    // Wires one cell of a resource row. On focus it keeps the cell's RTF in sText and the row in
    // intRow, which relay reads when the focus leaves a list.
    const auto rowFamily = [this](forms::RichTextBox* box, int r, bool leader) {
        changeFamily(box);
        connect(box, &forms::RichTextBox::GotFocus, this, [this, box, r, leader] {
            sText = box->textRTF();
            // The leader is entered from the resource list: the list closes first.
            if (leader && m_cboResource->isVisible()) m_cboResource->hidePopup();
            // Set after the list has been told to close, so code that runs directly from the
            // closing still sees the previous row.
            intRow = r;
        });
    };
    for (int r = 0; r < 20; ++r) {
        rowFamily(m_rtfStrike[r], r, false);
        rowFamily(m_rtfLeader[r], r, true);
        rowFamily(m_rtfNumP[r], r, false);
        rowFamily(m_rtfTrans[r], r, false);
        rowFamily(m_rtfDropOff[r], r, false);
        rowFamily(m_rtfPickUp[r], r, false);
        connect(m_cmdResource[r], &QPushButton::clicked, this, [this, r] { cmdResource_Click(r); });
        listOpensFrom(m_rtfStrike[r], m_cmdResource[r]);
        connect(m_chkSelectRow[r], &QCheckBox::clicked, this, [this, r] { chkSelectRow_Click(r); });
    }
    for (int p = 0; p < 6; ++p) {
        for (forms::RichTextBox* box : {m_rtfPos[p], m_rtfName[p]}) {
            changeFamily(box);
            // Title and name of a position share one index, so entering either box sets the same
            // intIndex for relay.
            connect(box, &forms::RichTextBox::GotFocus, this, [this, box, p] {
                intIndex = p;
                sText = box->textRTF();
            });
        }
        connect(m_cmdOperations[p], &QPushButton::clicked, this, [this, p] { cmdOperations_Click(p); });
        listOpensFrom(m_rtfName[p], m_cmdOperations[p]);
    }
    for (int r = 0; r < 4; ++r) {
        for (forms::RichTextBox* box : {m_rtfFunction[r], m_rtfRX[r], m_rtfTX[r], m_rtfTone[r],
                                        m_rtfSystem[r], m_rtfChannel[r], m_rtfSystem2[r], m_rtfChannel2[r]}) {
            changeFamily(box);
            focusFamily(box);
        }
        // Checked as the focus leaves them (eventFilter).
        m_rtfRX[r]->installEventFilter(this);
        m_rtfTX[r]->installEventFilter(this);
        m_cmdFrequency[r]->installEventFilter(this);
        connect(m_cmdFrequency[r], &QPushButton::clicked, this, [this, r] { cmdFrequency_Click(r); });
        listOpensFrom(m_rtfRX[r], m_cmdFrequency[r]);
    }
    // The clicked signal follows user action and not setChecked, and it also fires when the button
    // is already chosen, so pressing the current choice runs the handler again.
    for (int i = 0; i < 5; ++i)
        connect(m_optResource[i], &QRadioButton::clicked, this, [this, i] { optResource_Click(i); });
    changeFamily(m_rtfBranch, true);
    focusFamily(m_rtfBranch);
    // Enter leads from the branch to the division and on to the operational date; further down,
    // the prepared time leads to the page number.
    enterMovesTo(m_rtfBranch, [this] { return m_rtfDiv; });
    changeFamily(m_rtfDiv, true);
    focusFamily(m_rtfDiv);
    enterMovesTo(m_rtfDiv, [this] { return m_rtfOpDate; });
    for (forms::RichTextBox* b : {m_rtfControlOps, m_rtfSpecialInstructions}) {
        changeFamily(b);
        focusFamily(b, true);
    }
    changeFamily(m_rtfApprovedBy);
    focusFamily(m_rtfApprovedBy);
    enterMovesTo(m_rtfTimeP, [this] { return m_rtfPg; });

    popupFamilyOnFields();

    connect(m_cmdUp, &QPushButton::clicked, this, [this] { cmdUp_Click(); });
    connect(m_cmdDown, &QPushButton::clicked, this, [this] { cmdDown_Click(); });
    connect(m_cmdAutoFill1, &QPushButton::clicked, this, [this] { cmdAutoFill1_Click(); });
    connect(m_cmdAutoFill2, &QPushButton::clicked, this, [this] { cmdAutoFill2_Click(); });

    // Only a row the user chose is picked; Escape or any other close just ends the pick.
    connect(m_cboResource, &forms::DataCombo::listClosed, this,
            [this](bool selected, bool escape) { cboResource_Close(selected && !escape); });
    connect(m_tdb204, &forms::DataCombo::listClosed, this,
            [this](bool selected, bool escape) { tdb204_Close(selected && !escape); });
    connect(m_cboFrequency, &forms::DataCombo::listClosed, this,
            [this](bool selected, bool escape) { cboFrequency_Close(selected && !escape); });
    // Escape on the box whose list is not open (an empty list opens none) ends the pick too,
    // as it does for the lists under the rows.
    connect(m_tdb204, &forms::DataCombo::keyDown, this, [this](int& code, int) {
        // A non-negative m_personPickIndex means a pick is under way. While the list is visible,
        // its own closing reports through listClosed, so testing for that keeps the pick from
        // being ended twice.
        if (forms::qtKey(code) == Qt::Key_Escape && m_personPickIndex >= 0 && !m_tdb204->view()->isVisible())
            tdb204_Close(false);
    });
    connect(m_cboResource->list(), &forms::Grid::headClick, this,
            [this](int c) { cboResource_HeadClick(c); });
    connect(m_tdb204->list(), &forms::Grid::headClick, this, [this](int c) { tdb204_HeadClick(c); });
    connect(m_cboFrequency->list(), &forms::Grid::headClick, this,
            [this](int c) { cboFrequency_HeadClick(c); });
}

// ---------------------------------------------------------------------------------------------
// New form, loading, content.

void frm204::addNewForm() {
    // Formats are set while the cells are empty, so that the first typed character already has the
    // right font and alignment.
    for (int r = 0; r < 20; ++r)
        emptyRowFormat(r);
    placeDivider();
    m_rtfControlOps->setText(QStringLiteral("7. Control Operations \r\n"));
    m_rtfSpecialInstructions->setText(QStringLiteral("8. Special Instructions \r\n"));
    for (forms::RichTextBox* b : {m_rtfBranch, m_rtfDiv}) {
        // The font comes first and the centring after it, for the whole box. showBody centres
        // these two boxes again after writing stored text.
        fontOf(b, 14, true);
        AlignWhole(b, Qt::AlignHCenter);
    }
    for (int p = 0; p < 6; ++p)
        fontOf(m_rtfName[p], 10);
    for (int r = 0; r < 4; ++r)
        emptyRadioFormat(r);
    for (forms::RichTextBox* b : {m_rtfPreparedBy, m_rtfApprovedBy})
        fontOf(b, 10);

    // The template gives the six titles and the designator template.
    sResTemplate = QStringLiteral("ResourceName");
    const ado::ConnectionPtr db = State().gDbConnection;
    if (!db) return;
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("SELECT * FROM [204_Template]"), db, ado::CursorType::ForwardOnly,
                  ado::LockType::ReadOnly)) {
        showDbError(db);
        return;
    }
    if (!rs->Eof()) {
        // The titles are read by position: columns 8 to 13 go to positions 0 to 5. The count check
        // skips columns a shorter table does not have, but a changed column order would put titles
        // in the wrong boxes.
        for (int p = 0; p < 6; ++p)
            if (8 + p < rs->Fields().Count()) showStored(m_rtfPos[p], rs->Value(8 + p));
        sResTemplate = textOf(rs->Value(QStringLiteral("ResourceDesignator")));
    }
    rs->Close();
}

bool frm204::readDetails(qint32 formID, QString* error) {
    const ado::ConnectionPtr db = State().gDbConnection;
    // Nothing is shown yet: the records wait in these two buffers until showBody runs. A query
    // that fails therefore leaves the fields on the screen untouched.
    m_storedResources.clear();
    m_storedRadios.clear();
    // Each stored line of a table of the form whose Row is one of the block's rows.
    const auto lines = [&](const char* table, int rows,
                           const std::function<void(int, ado::Recordset&)>& take) {
        // The table name has to be pasted into the text because SQL parameters cannot stand for
        // names; it comes from the two literals below. The form number is bound as a parameter.
        auto rs = ado::Recordset::create();
        if (!rs->Open(QStringLiteral("SELECT * FROM [%1] WHERE FormID = ?").arg(QLatin1String(table)), db,
                      QVariantList{formID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
            *error = db->Errors().Description();
            return false;
        }
        for (; !rs->Eof(); rs->MoveNext()) {
            const QVariant row = rs->Value(QStringLiteral("Row"));
            // Records without a row number are passed over, since there is no line of the form to
            // put them on.
            if (vb::IsNull(row) || !row.isValid()) continue;
            const int r = vb::CLng(row);
            // This check is what lets showBody index its arrays without testing again: resource
            // rows reach it as 0 to 19 and radio rows as 0 to 3.
            if (r >= 0 && r < rows) take(r, *rs);
        }
        rs->Close();
        return true;
    };
    // The radio table is read only if the resource table succeeded, so the error text is that of
    // the first query that failed.
    return lines("204_Resources", 20,
                 [this](int r, ado::Recordset& rs) {
                     StoredResource s;
                     for (const char* col :
                          {"RTFDesignator", "rtfLeader", "NumPersons", "TransNeeded", "DropOff", "PickUp"})
                         s.cells << rs.Value(QLatin1String(col));
                     // A null key becomes 0, the value that means no resource is linked to the
                     // row.
                     s.resourceID = vb::CLng(vb::Nz(rs.Value(QStringLiteral("ResourceID")), 0));
                     m_storedResources.append({r, s});
                 }) &&
           lines("204_Com", 4, [this](int r, ado::Recordset& rs) {
               StoredRadio s;
               // Seven columns in the order of the radios array in showBody. The function text is
               // missing because it is kept in the main form record.
               for (const char* col : {"rtfRX", "rtfTX", "Tone", "System", "Channel", "System2", "Channel2"})
                   s.cells << rs.Value(QLatin1String(col));
               const QVariant link = rs.Value(QStringLiteral("MastFreqID"));
               // A null key is kept as the text -1, the same mark the hidden labels start with.
               s.link = vb::IsNull(link) || !link.isValid() ? QStringLiteral("-1")
                                                            : QString::number(vb::CLng(link));
               m_storedRadios.append({r, s});
           });
}

// Needs readDetails to have run just before: it uses up the buffers, so calling it twice in a row
// would leave the resource and radio rows blank the second time.
void frm204::showBody(const StoredRow& row) {
    showStored(m_rtfBranch, row.richOr(QStringLiteral("rtfBranch"), QStringLiteral("Branch")));
    // Centring comes after showStored, because it applies to the text that is in the box at that
    // moment.
    AlignWhole(m_rtfBranch, Qt::AlignHCenter);
    showStored(m_rtfDiv, row.richOr(QStringLiteral("RTFDivGroup"), QStringLiteral("DivGroup")));
    AlignWhole(m_rtfDiv, Qt::AlignHCenter);
    for (int p = 0; p < 6; ++p) {
        showStored(m_rtfPos[p], row.value(QLatin1String(kPositions[p].titleColumn)));
        showStored(m_rtfName[p], row.value(QLatin1String(kPositions[p].nameColumn)));
    }
    showStored(m_rtfApprovedBy, row.value(QStringLiteral("ApprovedBy")));
    sResTemplate = textOf(row.value(QStringLiteral("ResDesignatorTemplate")));
    showStored(m_rtfControlOps, row.value(QStringLiteral("ControlOperations")));
    showStored(m_rtfSpecialInstructions, row.value(QStringLiteral("SpecialInstructions")));
    for (int r = 0; r < 4; ++r)
        showStored(m_rtfFunction[r], row.value(QStringLiteral("Function") + QString::number(r + 1)));

    // Back to the design first, so a form without a stored place does not keep the divider of the
    // form shown before it. The numbers fit together: 10710 + 1425 = 12135.
    m_controlHeight = 1785;
    m_specialTop = 10710;
    m_specialHeight = 1425;
    const QString specs = textOf(row.value(QStringLiteral("SpecSpecs")));
    if (!specs.trimmed().isEmpty()) {
        bool ok = false;
        // Only the first word counts, the divider's height on the page. The text "10800 1320"
        // gives 10800; a first word that is not a number leaves the design in place.
        const double y = specs.trimmed().section(QLatin1Char(' '), 0, 0).toDouble(&ok);
        const int divider = ok ? static_cast<int>(std::lround(y)) : 0;
        // A place the buttons could never reach is no place: the design stays.
        if (ok && divider - kControlTop >= k204Smallest && kSpecialBottom - (divider + 15) >= k204Smallest) {
            // The box starts 15 twips below the divider. A divider at 10800 gives a top of 10815
            // and a height of 12135 - 10815 = 1320; the lowest accepted divider is 11820, which
            // leaves the box exactly 300.
            m_specialTop = divider + 15;
            m_specialHeight = kSpecialBottom - m_specialTop;
            m_controlHeight = divider - kControlTop;
        }
    }
    placeDivider();
    // The footer's own columns (the frame reads the ICS 202 names).
    showStamp(row, QStringLiteral("RTFPageNumber"), QStringLiteral("NumberPages"));

    // Rows and slots without a stored record are emptied: a reload shows what is stored.
    std::array<std::array<forms::RichTextBox*, 20>*, 6> rows{&m_rtfStrike, &m_rtfLeader,  &m_rtfNumP,
                                                             &m_rtfTrans,  &m_rtfDropOff, &m_rtfPickUp};
    // The keys are cleared together with the texts. An old key left behind would tie an empty row
    // to a resource, and occupied would report the row as in use.
    m_resourceIDs.fill(0);
    for (int r = 0; r < 20; ++r)
        for (int k = 0; k < 6; ++k)
            (*rows[k])[r]->clear();
    // If two records carry the same row number, the one read later overwrites the earlier one,
    // both cells and key.
    for (const auto& [r, s] : std::as_const(m_storedResources)) {
        for (int k = 0; k < 6; ++k)
            showStored((*rows[k])[r], s.cells.value(k));
        m_resourceIDs[r] = s.resourceID;
    }
    for (int r = 0; r < 20; ++r)
        if (!occupied(r) && m_resourceIDs[r] == 0) {
            // Stricter than occupied, which trims. A row holding nothing but spaces is not
            // occupied, yet it is not blank here and keeps its stored format.
            bool blank = true;
            for (int k = 0; k < 6; ++k)
                blank = blank && (*rows[k])[r]->text().isEmpty();
            if (blank) emptyRowFormat(r);
        }
    std::array<std::array<forms::RichTextBox*, 4>*, 7> radios{
        &m_rtfRX, &m_rtfTX, &m_rtfTone, &m_rtfSystem, &m_rtfChannel, &m_rtfSystem2, &m_rtfChannel2};
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 7; ++k)
            (*radios[k])[r]->clear();
        m_lblHidden[r]->setText(QStringLiteral("-1"));
    }
    for (const auto& [r, s] : std::as_const(m_storedRadios)) {
        for (int k = 0; k < 7; ++k) {
            const QVariant v = s.cells.value(k);
            // Index 4 is the first Channel cell. A null there leaves the cell as it was cleared,
            // without writing or centring it.
            if (k == 4 && (vb::IsNull(v) || !v.isValid())) continue;
            showStored((*radios[k])[r], v);
            AlignWhole((*radios[k])[r], Qt::AlignHCenter);
        }
        m_lblHidden[r]->setText(s.link);
    }
    // Clearing and reloading can leave a different typing format behind, so slots with seven empty
    // cells get the standard one again. The function text is not part of the test.
    for (int r = 0; r < 4; ++r) {
        bool blank = true;
        for (int k = 0; k < 7; ++k)
            blank = blank && (*radios[k])[r]->text().isEmpty();
        if (blank) emptyRadioFormat(r);
    }
    // The buffers carry data from one readDetails to one showBody; from here on the fields and
    // m_resourceIDs are what counts.
    m_storedResources.clear();
    m_storedRadios.clear();
}

// Prepares what the pickers need once a form is loaded. It runs from the constructor and again
// after each successful dbformopen.
void frm204::afterLoad() {
    Load204KindFilters();
    GetPeople();
    SetAdoResource();
}

bool frm204::dbformopen() {
    // A failed or refused open leaves the pick lists as they were.
    if (!FormEditor::dbformopen()) return false;
    afterLoad();
    return true;
}

void frm204::emptyRowFormat(int r) {
    for (forms::RichTextBox* b :
         {m_rtfStrike[r], m_rtfLeader[r], m_rtfNumP[r], m_rtfTrans[r], m_rtfDropOff[r], m_rtfPickUp[r]})
        fontOf(b, 10);
    // Counts are right aligned and the last three columns centred; designator and leader get no
    // alignment here.
    AlignWhole(m_rtfNumP[r], Qt::AlignRight);
    for (forms::RichTextBox* b : {m_rtfTrans[r], m_rtfDropOff[r], m_rtfPickUp[r]})
        AlignWhole(b, Qt::AlignHCenter);
}

void frm204::rowCellFormat(int r) {
    emptyRowFormat(r);
}

void frm204::emptyRadioFormat(int r) {
    for (forms::RichTextBox* b : {m_rtfRX[r], m_rtfTX[r], m_rtfTone[r], m_rtfSystem[r], m_rtfChannel[r],
                                  m_rtfSystem2[r], m_rtfChannel2[r]}) {
        fontOf(b, 10);
        AlignWhole(b, Qt::AlignHCenter);
    }
}

qint32 frm204::MyResourceID(int row) const {
    // Returns 0 for a row outside the range, the same value as for a row with no linked resource,
    // so a caller cannot tell the two apart.
    return row >= 0 && row <= 20 ? m_resourceIDs[row] : 0;
}

QString frm204::radioOpDate() const {
    return m_rtfOpDate->text();
}

qint32 frm204::radioShiftID() const {
    // With no period chosen the answer is -1; otherwise it is the data stored with the chosen
    // entry, not its position in the list.
    return m_cboOpPeriod->currentIndex() < 0 ? -1 : m_cboOpPeriod->currentData().toInt();
}

qint32 frm204::radioFormID() const {
    return formID();
}

QList<FrequencyPair> frm204::radioRows() const {
    QList<FrequencyPair> rows;
    // Blank slots are included, so the result has four pairs and the index of a pair is the radio
    // row it came from.
    for (int r = 0; r < 4; ++r)
        rows.append({m_rtfRX[r]->text(), m_rtfTX[r]->text()});
    return rows;
}

void frm204::setResourceID(int row, qint32 id) {
    // A row outside 0 to 19 is ignored without notice.
    if (row >= 0 && row < 20) m_resourceIDs[row] = id;
}

forms::RichTextBox* frm204::cell(const QString& array, int index) const {
    // Finds a box by array name and index, using the same naming function as the controls. The
    // result is null if no such box exists, so callers have to test it.
    return findChild<forms::RichTextBox*>(forms::arrayName(array, index));
}

QString frm204::lblHiddenCaption(int row) const {
    // An empty result means the row does not exist; an existing row without a link answers -1.
    return row >= 0 && row < 4 ? m_lblHidden[row]->text() : QString();
}

std::optional<Ics204Content> frm204::content204() const {
    // The values come from the controls and not from the database, so unsaved edits are included.
    // This override fills and returns the content in every case.
    Ics204Content c;
    c.header = HeaderOf(*this, m_rtfIncidentName);
    c.branch = RichOf(m_rtfBranch);
    c.division = RichOf(m_rtfDiv);
    for (int p = 0; p < 6; ++p) {
        c.positionTitles[p] = RichOf(m_rtfPos[p]);
        c.positionNames[p] = RichOf(m_rtfName[p]);
    }
    c.controlOps = RichOf(m_rtfControlOps);
    c.specialInstructions = RichOf(m_rtfSpecialInstructions);
    // Top and height in twips, as set by the divider. The height of the control operations box is
    // not passed along because it follows from this top.
    c.specialPlace = {static_cast<float>(m_specialTop), static_cast<float>(m_specialHeight)};
    c.preparedBy = RichOf(m_rtfPreparedBy);
    c.approvedBy = RichOf(m_rtfApprovedBy);
    c.resTemplate = sResTemplate;
    // Blank rows are copied too, so the position in the result remains the row number on the form.
    for (int r = 0; r < 20; ++r) {
        Ics204Resource& x = c.resources[r];
        x.strike = RichOf(m_rtfStrike[r]);
        x.leader = RichOf(m_rtfLeader[r]);
        x.numPersons = RichOf(m_rtfNumP[r]);
        x.trans = RichOf(m_rtfTrans[r]);
        x.dropOff = RichOf(m_rtfDropOff[r]);
        x.pickUp = RichOf(m_rtfPickUp[r]);
        x.resourceID = m_resourceIDs[r];
    }
    for (int r = 0; r < 4; ++r) {
        Ics204Radio& x = c.radios[r];
        x.function = RichOf(m_rtfFunction[r]);
        x.rx = RichOf(m_rtfRX[r]);
        x.tx = RichOf(m_rtfTX[r]);
        x.tone = RichOf(m_rtfTone[r]);
        x.system = RichOf(m_rtfSystem[r]);
        x.channel = RichOf(m_rtfChannel[r]);
        x.system2 = RichOf(m_rtfSystem2[r]);
        x.channel2 = RichOf(m_rtfChannel2[r]);
        // The label's text, where -1 stands for a frequency typed by hand or left empty.
        x.masterLink = m_lblHidden[r]->text();
    }
    return c;
}

QList<forms::RichTextBox*> frm204::spellCheckFields() const {
    // Lists the boxes in the order of the page. Person counts, transport marks, frequencies and
    // tones are left out, as they hold no words to check.
    QList<forms::RichTextBox*> out{m_rtfBranch, m_rtfDiv};
    for (int p = 0; p < 6; ++p)
        out << m_rtfPos[p] << m_rtfName[p];
    for (int r = 0; r < 20; ++r)
        out << m_rtfStrike[r] << m_rtfLeader[r] << m_rtfDropOff[r] << m_rtfPickUp[r];
    out << m_rtfControlOps << m_rtfSpecialInstructions;
    for (int r = 0; r < 4; ++r)
        out << m_rtfFunction[r] << m_rtfSystem[r] << m_rtfChannel[r] << m_rtfSystem2[r] << m_rtfChannel2[r];
    out << m_rtfPreparedBy << m_rtfApprovedBy;
    return out;
}

// ---------------------------------------------------------------------------------------------
// Window events.

void frm204::showEvent(QShowEvent* event) {
    FormEditor::showEvent(event);
    // A window can be shown many times, and a second connection would run activated twice per
    // activation. The flag is set only once an MDI area is found, so a show before that point is
    // simply tried again later.
    if (m_activationHooked) return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (QMdiArea* area = frame->mdiArea()) {
            m_activationHooked = true;
            connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
                // The area also emits this signal with a null window when none is active any more,
                // hence the first test.
                if (sub && sub->widget() == this) activated();
            });
            // If the frame is active already, its activation signal came before the connection was
            // made, so the handler is called directly.
            if (area->activeSubWindow() == frame) activated();
        }
}

void frm204::activated() {
    // Each activation sets the width back to 11700 twips, 780 pixels at 96 dpi, and keeps the
    // current height.
    resize(forms::twipsToPixelsX(kActiveWidth, this), height());
    // expandedTo lets the frame grow to its hint but never shrink, and a maximized frame is left
    // to the MDI area.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (!frame->isMaximized()) frame->resize(frame->size().expandedTo(frame->sizeHint()));
}

void frm204::closeEvent(QCloseEvent* event) {
    FormEditor::closeEvent(event);
    // The base class may refuse the close. The window then stays in use, so its lists must keep
    // their data.
    if (!event->isAccepted()) return;
    for (forms::DataControl* d : {m_adoResource, m_ado204, m_adoFrequency})
        d->close();
}

void frm204::hidePickers() {
    // Ends the resource and person picks together and brings back the buttons of both. The
    // frequency list and its buttons are not touched here.
    m_tdb204->hide();
    m_picPosition->hide();
    m_cboResource->hide();
    for (QPushButton* b : m_cmdResource)
        b->show();
    for (QPushButton* b : m_cmdOperations)
        b->show();
}

void frm204::showDbError(const ado::ConnectionPtr& c) {
    // Hands the connection's error text to the overload that takes a string; without a connection
    // that string is empty.
    showDbError(c ? c->Errors().Description() : QString());
}

// ---------------------------------------------------------------------------------------------
// Rows as the row menu moves them, the divider, Auto Fill.

bool frm204::occupied(int r) const {
    // Spaces do not count as content, but a linked resource does: a row with a key and no visible
    // text is still in use.
    for (forms::RichTextBox* b :
         {m_rtfStrike[r], m_rtfLeader[r], m_rtfNumP[r], m_rtfTrans[r], m_rtfDropOff[r], m_rtfPickUp[r]})
        if (!b->text().trimmed().isEmpty()) return true;
    return m_resourceIDs[r] != 0;
}

frm204::RowValues frm204::rowValues(int r) const {
    RowValues v;
    // The order of the cells here must be the same as in writeRow, since texts are matched by
    // index. What is taken is plain text, so character formats do not move with a row.
    int k = 0;
    for (forms::RichTextBox* b :
         {m_rtfStrike[r], m_rtfLeader[r], m_rtfNumP[r], m_rtfTrans[r], m_rtfDropOff[r], m_rtfPickUp[r]})
        v.texts[k++] = b->text();
    v.id = m_resourceIDs[r];
    return v;
}

void frm204::writeRow(int r, const RowValues& v) {
    int k = 0;
    for (forms::RichTextBox* b :
         {m_rtfStrike[r], m_rtfLeader[r], m_rtfNumP[r], m_rtfTrans[r], m_rtfDropOff[r], m_rtfPickUp[r]}) {
        // Only the text travels: the cell takes the row format.
        b->clear();
        // The font is set on the cleared cell, so the text written next takes it; rowCellFormat
        // then adds the alignment to the finished text.
        fontOf(b, 10);
        b->setText(v.texts[k++]);
    }
    // The key moves with the text. Otherwise the row would show one resource and be linked to
    // another.
    m_resourceIDs[r] = v.id;
    rowCellFormat(r);
}

void frm204::placeDivider() {
    // The shared state keeps both heights in pixels at 15 twips each: the design gives 1785 / 15 =
    // 119 and 1425 / 15 = 95.
    State().gControlOpsHeight = static_cast<qint16>(std::lround(m_controlHeight / 15.0));
    State().gSpecialInstructionsHeight = static_cast<float>(m_specialHeight / 15.0);
    forms::placeTwips(m_rtfControlOps, 120, kControlTop, 11430, m_controlHeight);
    forms::placeTwips(m_rtfSpecialInstructions, 120, m_specialTop, 11430, m_specialHeight);
    const int y = kControlTop + m_controlHeight;
    line(QStringLiteral("linControlSpecial"))->setEnds(105, y, 11550, y);
    // Up sits just above the divider and Down just below it. For a divider at y, the Up button
    // starts at y - 315 and ends 15 above the line, and the Down button starts at 15 below the top
    // of the lower box.
    forms::placeTwips(m_cmdUp, 11290, kControlTop + m_controlHeight - 300 - 15, 255, 300);
    forms::placeTwips(m_cmdDown, 11275, m_specialTop + 15, 255, 300);
    m_cmdUp->raise();
    m_cmdDown->raise();
}

// The divider buttons mark nothing changed; every save writes the place.
void frm204::cmdUp_Click() {
    // From the design height of 1785, thirty-three steps of 45 lead exactly to 300, where this
    // stops.
    if (m_controlHeight <= k204Smallest) return;
    // The three values change together, which keeps top plus height at 12135 and the gap of 15
    // between the boxes. Changing one alone would open a hole or an overlap.
    m_controlHeight -= k204Step;
    m_specialTop -= k204Step;
    m_specialHeight += k204Step;
    placeDivider();
}

void frm204::cmdDown_Click() {
    // The lower box is the one that shrinks here: from 1425 it takes twenty-five steps to reach
    // 300.
    if (m_specialHeight <= k204Smallest) return;
    m_controlHeight += k204Step;
    m_specialTop += k204Step;
    m_specialHeight -= k204Step;
    placeDivider();
}

void frm204::cmdAutoFill1_Click() {
    const QString v = m_rtfDropOff[0]->text();
    // An empty first row copies nothing, so the button cannot be used to wipe the column.
    if (v.isEmpty()) return;
    for (int r = 0; r < 20; ++r) {
        // A row is filled if another of its cells has text. The drop-off cell itself is not
        // counted, so a value standing alone does not qualify a row, and neither does a linked key
        // without text.
        bool other = false;
        for (forms::RichTextBox* b :
             {m_rtfStrike[r], m_rtfLeader[r], m_rtfNumP[r], m_rtfTrans[r], m_rtfPickUp[r]})
            other = other || !b->text().trimmed().isEmpty();
        if (!other) continue;
        m_rtfDropOff[r]->setText(v);
        AlignWhole(m_rtfDropOff[r], Qt::AlignHCenter);
    }
}

void frm204::cmdAutoFill2_Click() {
    const QString v = m_rtfPickUp[0]->text();
    if (v.isEmpty()) return;
    // Row 0 is the source, so filling starts with the row below it.
    for (int r = 1; r < 20; ++r) {
        bool other = false;
        for (forms::RichTextBox* b :
             {m_rtfStrike[r], m_rtfLeader[r], m_rtfNumP[r], m_rtfTrans[r], m_rtfDropOff[r]})
            other = other || !b->text().trimmed().isEmpty();
        if (!other) continue;
        // Replaces what the cell held. Just the plain text is copied, so the centring is applied
        // again afterwards.
        m_rtfPickUp[r]->setText(v);
        AlignWhole(m_rtfPickUp[r], Qt::AlignHCenter);
    }
}

// ---------------------------------------------------------------------------------------------
// Focus relays.

void frm204::relay(int which) {
    // Sends the focus where the paper's reading order continues after a list was left with Tab: 2
    // and 3 are back and forward from the resource list, 4 and 5 the same for the person list.
    QWidget* to = nullptr;
    switch (which) {
    case 2:
        // Back from row 0 leads to the last position name; from row 7 it leads to the pick-up cell
        // of row 6. The clamp keeps an unset or stray row number inside the array.
        to = intRow == 0 ? static_cast<QWidget*>(m_rtfName[5]) : m_rtfPickUp[std::clamp(intRow - 1, 0, 19)];
        break;
    case 3:
        to = m_rtfLeader[std::clamp(intRow, 0, 19)];
        break;
    case 4:
        to = intIndex == 3 ? static_cast<QWidget*>(m_cboOpPeriod) : m_rtfPos[std::clamp(intIndex, 0, 5)];
        break;
    case 5:
        // After the last position the focus goes on to the first resource row; from position 2,
        // for example, it goes to the title of position 3.
        to = intIndex == 5 ? static_cast<QWidget*>(m_rtfStrike[0]) : m_rtfPos[std::clamp(intIndex + 1, 0, 5)];
        break;
    default:
        return;
    }
    to->setFocus(Qt::TabFocusReason);
}

bool frm204::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // Qt reports Shift+Tab as a key of its own, so no modifier has to be tested.
            const bool back = key == Qt::Key_Backtab;
            if (watched == m_cboResource) {
                // The list is closed before the focus moves. Returning true then swallows the key,
                // or Qt would move the focus a second time along its own tab chain.
                m_cboResource->hidePopup();
                relay(back ? 2 : 3);
                return true;
            }
            if (watched == m_tdb204) {
                m_tdb204->hidePopup();
                relay(back ? 4 : 5);
                return true;
            }
        }
    }
    if (forms::focusArrives(watched, event))
        for (int r = 0; r < 4; ++r)
            if (watched == m_cmdFrequency[r]) cmdFrequency_GotFocus(r);
    // A typed frequency is checked as the user goes to another box: not for another window or a
    // menu, a box over the form, a press on its title bar (its close box) nor the form closing.
    if (event->type() == QEvent::FocusOut)
        for (int r = 0; r < 4; ++r) {
            if (watched != m_rtfRX[r] && watched != m_rtfTX[r]) continue;
            // Leaves the loop without checking the frequency; the event still reaches the base
            // class below.
            if (!forms::focusLeaves(static_cast<QWidget*>(watched), event)) break;
            if (watched == m_rtfRX[r])
                rtfRX_LostFocus(r);
            else
                rtfTX_LostFocus(r);
            break;
        }
    // Everything except the handled Tab keys is passed on, so the filters that the base class
    // relies on keep working for the watched controls.
    return FormEditor::eventFilter(watched, event);
}

} // namespace rusko
