/*
 * Builds the ICS 206 Medical Plan page in twips, fills it from the database and hands its contents
 * back as one record. The constructor builds the controls first and loads second, since loading
 * writes into them. readDetails puts the rows of 206_Medical into m_lines, and showBody later
 * moves them to the screen and empties the list, so the two work as a pair. Two tables, one for
 * texts and one for yes/no pairs, tie control names to stored columns and are indexed by the Field
 * and Pair enums. content206 reads the widgets themselves, so it returns what the screen holds.
 */
#include "rusko/editors/frm206.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/line.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "platform/vb/value.h"
#include "rusko/shell/routines.h"
#include "rusko/shell/state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace rusko {

namespace {

const EditorValues kValues206{QStringLiteral("206"),
                              11050,
                              640,
                              10965,
                              14175,
                              QStringLiteral("RTFDatePrepared"),
                              QStringLiteral("RTFTimePrepared"),
                              QStringLiteral("RTFPageNumber"),
                              QStringLiteral("1")};

const QColor kGrey206(0xCC, 0xCC, 0xCC);
const QColor kLight206(0xEE, 0xEE, 0xEE);

// Field names and the stored columns of a line's twelve texts, in stored order.
struct FieldSpec206 {
    const char* control;
    const char* column;
    int left, width;
};
// The order must match the Field enum, because build and showBody index this table by Field value.
// A field starts 15 twips right of one vertical rule and ends on the next: rtfLocation starts at
// 3735, after the rule at 3720, and 3735 + 6180 = 9915, where the next rule stands. Moving a
// column means changing this table, the heading label and the rule in buildLines together.
const FieldSpec206 kFieldSpecs206[] = {
    {"rtfMedStations", "MedAidStations", 15, 3705},
    {"rtfLocation", "MedAidLocation", 3735, 6180},
    {"rtfAmbName", "AmbName", 15, 3555},
    {"rtfAmbAddress", "AmbAddress", 3585, 4830},
    {"rtfAmbPhone", "AmbPhone", 8430, 1485},
    {"rtfIncName", "IncName", 15, 3555},
    {"rtfIncLocation", "IncLocation", 3585, 6330},
    {"rtfHospName", "HospName", 15, 2460},
    {"rtfHospAddress", "HospAddress", 2490, 3765},
    {"rtfAir", "Air", 6270, 585},
    {"rtfGround", "Ground", 6870, 585},
    {"rtfHospPhone", "HospPhone", 7470, 1485},
};

struct PairSpec206 {
    const char* yes;
    const char* no;
    const char* yesColumn;
    const char* noColumn;
};
// Indexed by the Pair enum, so the order must stay Para, Amb, Inc, Heli, Burn. pairBox takes the
// control names from here and showBody the column names; an entry out of place would show one
// pair's stored answer in another pair's boxes.
const PairSpec206 kPairSpecs206[] = {
    {"chkParaYes", "chkParaNo", "MedAidParaYes", "MedAidParaNo"},
    {"chkAmbYes", "chkAmbNo", "AmbParaYes", "AmbParaNo"},
    {"chkIncYes", "chkIncNo", "IncParaYes", "IncParaNo"},
    {"chkHeliYes", "chkHeliNo", "HeliYes", "HeliNo"},
    {"chkBurnYes", "chkBurnNo", "BurnYes", "BurnNo"},
};

// The section bars are left-aligned, so the blanks are what push a title toward the middle: " 3."
// and 85 blanks put the title at the 89th character. A change of the bar's font moves the title.
QString band206(const char* number, int blanks, const char* text, int after = 0) {
    return QLatin1String(number) + QString(blanks, QLatin1Char(' ')) + QLatin1String(text) +
           QString(after, QLatin1Char(' '));
}

// A child widget does not paint its palette's Window colour unless autoFillBackground is on, so
// both are set.
void fill206(QWidget* w, const QColor& colour) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

// Works through a cursor of its own, so the caret and selection the user sees stay as they are.
// The merge changes the alignment alone; setBlockFormat would replace the paragraphs' other
// settings too.
void centreText206(forms::RichTextBox* box) {
    QTextCursor all(box->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat f;
    f.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(f);
}

// A missing column, Null and 0 count as not ticked and any other number as ticked, so a stored 1
// and a stored -1 both tick the box. The first two are ruled out before CLng is asked for a
// number.
bool flagOf206(const QVariant& v) {
    return v.isValid() && !vb::IsNull(v) && vb::CLng(v) != 0;
}

} // namespace

frm206::frm206()
    : FormEditor(kValues206) {
    // The controls must exist before the load writes into them. The load is started here and not
    // in the base constructor because a virtual call made there would not reach this class's
    // readDetails and showBody.
    build();
    formLoad();
}

void frm206::build() {
    QWidget* c = m_picInside;
    const auto lab = [&](const char* name, const QString& caption, int left, int top, int width, int height,
                         bool centred = false) {
        QLabel* l = label(QLatin1String(name), caption, left, top, width, height);
        if (centred) l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        return l;
    };
    const auto heading206 = [&](const char* name, const QString& caption, int top, const QColor& colour) {
        QLabel* l = label(QLatin1String(name), caption, 0, top, 10920, 345, 9);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        fill206(l, colour);
    };

    QLabel* title =
        label(QStringLiteral("lblHeading"), QStringLiteral("Medical Plan"), 0, 120, 1845, 285, 9.75, true);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lab("lblIncident", QStringLiteral("1. Incident Name"), 1920, 15, 1530, 195);
    m_rtfIncidentName = richBox(QStringLiteral("rtfIncidentName"), 1860, 210, 3555, 255);

    buildPeriodBand({{5445, 15, 5475, 465},
                     QStringLiteral("2. Operational Period"),
                     {60, 0, 2310, 195},
                     {210, 210, 1500, 225},
                     {1455, 195, 1215, 240},
                     {2850, 120, 2565, 360},
                     9.75});

    // 3. Incident medical aid stations.
    heading206("lblMedAidStation", band206(" 3.", 85, "Incident Medical Aid Station"), 480, kGrey206);
    lab("lblMedAidStations", QStringLiteral("  Medical Aid Stations"), 0, 825, 3720, 435);
    lab("lblLocation", QStringLiteral("  Location"), 3720, 825, 6195, 435);
    lab("lblParamedics", QStringLiteral("Paramedics"), 9915, 825, 1005, 210, true);
    lab("lblParaYes", QStringLiteral("Yes"), 9915, 1035, 480, 225, true);
    lab("lblParaNo", QStringLiteral("No"), 10395, 1035, 525, 225, true);
    {
        const int tops[] = {1320, 1665, 1965, 2280, 2595};
        for (int i = 0; i < kLines; ++i) {
            for (Field f : {MedStations, Location})
                m_fields[f][i] = richBox(QLatin1String(kFieldSpecs206[f].control), kFieldSpecs206[f].left,
                                         1275 + 315 * i, kFieldSpecs206[f].width, 300, nullptr, i);
            pairBox(Para, true, i, 10080, tops[i], 210);
            pairBox(Para, false, i, 10560, tops[i], 210);
        }
    }

    // 4. Transportation: A ambulance services.
    heading206("lblTransportation", band206(" 4.", 94, "Transportation"), 2835, kGrey206);
    heading206("lblA", band206(" A.", 88, "Ambulance Services"), 3165, kLight206);
    lab("lblAmbName", QStringLiteral("  Name"), 0, 3510, 3570, 435);
    lab("lblAmbAddress", QStringLiteral("  Address"), 3570, 3510, 4845, 435);
    lab("lblAmbPhone", QStringLiteral("  Phone"), 8415, 3510, 1500, 435);
    lab("lblAmbParamedics", QStringLiteral("Paramedics"), 9915, 3510, 1005, 225, true);
    lab("lblYes1", QStringLiteral("Yes"), 9915, 3735, 480, 210, true);
    lab("lblNo1", QStringLiteral("No"), 10395, 3735, 525, 210, true);
    {
        const int tops[] = {4005, 4335, 4635, 4965, 5265};
        const int heights[] = {210, 225, 240, 210, 210};
        for (int i = 0; i < kLines; ++i) {
            for (Field f : {AmbName, AmbAddress, AmbPhone})
                m_fields[f][i] = richBox(QLatin1String(kFieldSpecs206[f].control), kFieldSpecs206[f].left,
                                         3960 + 315 * i, kFieldSpecs206[f].width, 300, nullptr, i);
            pairBox(Amb, true, i, 10080, tops[i], heights[i]);
            pairBox(Amb, false, i, i == 3 ? 10545 : 10560, tops[i], heights[i]);
        }
    }

    // B incident ambulances.
    heading206("lblB", band206(" B.", 88, "Incident Ambulances"), 5520, kLight206);
    lab("lblIncName", QStringLiteral("  Name"), 0, 5865, 3570, 435);
    lab("lblIncLocation", QStringLiteral("  Location"), 3570, 5865, 6345, 435);
    lab("lblIncParamedics", QStringLiteral("Paramedics"), 9915, 5865, 1005, 210, true);
    lab("lblIncYes", QStringLiteral("Yes"), 9915, 6075, 480, 225, true);
    lab("lblIncNo", QStringLiteral("No"), 10395, 6075, 525, 225, true);
    {
        const int yesTops[] = {6375, 6705, 7005, 7335, 7620};
        const int yesHeights[] = {225, 210, 210, 210, 210};
        const int noTops[] = {6390, 6690, 7005, 7305, 7635};
        const int noHeights[] = {210, 210, 210, 225, 210};
        for (int i = 0; i < kLines; ++i) {
            for (Field f : {IncName, IncLocation})
                m_fields[f][i] = richBox(QLatin1String(kFieldSpecs206[f].control), kFieldSpecs206[f].left,
                                         6315 + 315 * i, kFieldSpecs206[f].width, 300, nullptr, i);
            pairBox(Inc, true, i, i == 2 ? 10065 : 10080, yesTops[i], yesHeights[i]);
            pairBox(Inc, false, i, i == 2 ? 10575 : 10560, noTops[i], noHeights[i]);
        }
    }

    // 5. Hospitals.
    heading206("lblHospitals", band206(" 5.", 98, "Hospitals", 50), 7875, kGrey206);
    lab("lblHospName", QStringLiteral("  Name"), 0, 8220, 2475, 435);
    lab("lblLatitude", QStringLiteral("  Address/Latitude/Longitude"), 2475, 8220, 3780, 435);
    lab("lblTravelTime", QStringLiteral("Travel Time"), 6255, 8220, 1200, 210, true);
    lab("lblAir", QStringLiteral("Air"), 6255, 8430, 600, 225, true);
    lab("lblGround", QStringLiteral("Ground"), 6855, 8430, 600, 225, true);
    lab("lblHospPhone", QStringLiteral("  Phone/Frequency"), 7455, 8220, 1500, 435);
    lab("lblHelipad", QStringLiteral("Helipad"), 8955, 8220, 975, 210, true);
    lab("lblHeliYes", QStringLiteral("Yes"), 8955, 8430, 480, 225, true);
    lab("lblHeliNo", QStringLiteral("No"), 9435, 8430, 495, 225, true);
    lab("lblBurnCenter", QStringLiteral("Burn Center"), 9930, 8220, 990, 210, true);
    lab("lblBurnYes", QStringLiteral("Yes"), 9930, 8430, 465, 225, true);
    lab("lblBurnNo", QStringLiteral("No"), 10395, 8430, 525, 225, true);
    {
        const int tops[] = {8745, 9315, 9885, 10455, 11010};
        for (int i = 0; i < kLines; ++i) {
            for (Field f : {HospName, HospAddress, Air, Ground, HospPhone})
                m_fields[f][i] = richBox(QLatin1String(kFieldSpecs206[f].control), kFieldSpecs206[f].left,
                                         8670 + 570 * i, kFieldSpecs206[f].width, 555, nullptr, i);
            pairBox(Heli, true, i, 9105, tops[i], 225);
            pairBox(Heli, false, i, 9585, tops[i], 225);
            pairBox(Burn, true, i, 10065, tops[i], 225);
            pairBox(Burn, false, i, 10545, i == 3 ? 10445 : tops[i], 225);
        }
    }

    // 6. Medical emergency procedures and the footer.
    heading206("lblMedEmerProc", band206(" 6.", 82, "Medical Emergency Procedures"), 11505, kGrey206);
    m_rtfMedEmerProc = richBox(QStringLiteral("rtfMedEmerProc"), 15, 11865, 10905, 1455);
    m_rtfMedEmerProc->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Set here because addNewForm and fieldFont leave this box out of their font calls.
    QFont design(QStringLiteral("Arial"));
    design.setPointSizeF(9.75);
    m_rtfMedEmerProc->setFont(design);
    lab("lblPreparedBy", QStringLiteral("7. Prepared by (Medical Unit Leader)"), 90, 13320, 3405, 225);
    m_rtfPreparedBy = richBox(QStringLiteral("rtfPreparedBy"), 15, 13560, 3750, 240);
    lab("lblReviewedby", QStringLiteral("8. Reviewed by (Safety Officer)"), 3870, 13320, 3240, 225);
    m_rtfReviewedby = richBox(QStringLiteral("rtfReviewedby"), 3795, 13560, 3765, 240);
    lab("lblDateP", QStringLiteral("9. Date Prepared"), 7620, 13320, 1575, 225);
    m_rtfDateP = richBox(QStringLiteral("rtfDateP"), 7590, 13560, 1635, 240);
    lab("lblTimeP", QStringLiteral("10. Time Prepared"), 9285, 13320, 1575, 225);
    m_rtfTimeP = richBox(QStringLiteral("rtfTimeP"), 9255, 13560, 1650, 240);
    label(QStringLiteral("lblICS204"), QStringLiteral("ICS 206"), 60, 13830, 750, 255, 9.75);
    m_lblFinal =
        label(QStringLiteral("lblFinal"), QStringLiteral("Final"), 5010, 13830, 900, 255, 9.75, true);
    m_lblFinal->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    fill206(label(QStringLiteral("Label1"), QStringLiteral("Page"), 8070, 13830, 510, 270, 9.75), Qt::white);
    m_rtfPg = richBox(QStringLiteral("rtfPg"), 8565, 13845, 345, 270);
    fill206(label(QStringLiteral("Label2"), QStringLiteral("of"), 8895, 13830, 255, 270, 9.75), Qt::white);
    m_rtfNumPg = richBox(QStringLiteral("rtfNumPg"), 9120, 13845, 345, 270);
    fill206(label(QStringLiteral("Label3"), QStringLiteral("ICS 206 Forms"), 9510, 13830, 1425, 270, 9.75),
            Qt::white);
    // NoFocus keeps Tab and the mouse from reaching this box; code can still move the focus to it
    // with setFocus.
    m_txtHidden1 = forms::named(new QLineEdit(QStringLiteral("Text1"), c), QStringLiteral("txtHidden1"));
    forms::placeTwips(m_txtHidden1, 2205, 4605, 390, 270);
    m_txtHidden1->setFocusPolicy(Qt::NoFocus);
    // Behind the ambulance line it sits under, out of the user's sight.
    m_txtHidden1->lower();

    buildLines();
    // The labels go to the bottom of the stack once the rules exist, so a filled section bar
    // cannot cover the rule on its edge: the bar at 480 is 345 high and meets the rule at 825.
    // Labels nested inside another widget, not directly in the page, are not touched.
    for (QLabel* l : m_picInside->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        l->lower();

    // Field handlers.
    // The travel times stay centred whatever is typed or loaded into them.
    for (int f = 0; f < kFields; ++f)
        for (forms::RichTextBox* b : m_fields[f]) {
            changeFamily(b, f == Air || f == Ground);
            focusFamily(b);
        }
    changeFamily(m_rtfMedEmerProc);
    focusFamily(m_rtfMedEmerProc, true);
    for (forms::RichTextBox* b : {m_rtfPreparedBy, m_rtfReviewedby}) {
        changeFamily(b);
        focusFamily(b);
    }
    enterMovesTo(m_rtfTimeP, [this] { return m_rtfPg; });
    popupFamilyOnFields();
}

// Makes one box of a pair and files it in m_yes or m_no under its pair and line, where showBody
// and content206 look for it. The event filter installed here is what brings the box's focus
// changes to eventFilter.
void frm206::pairBox(Pair pair, bool isYes, int line, int left, int top, int height) {
    const PairSpec206& p = kPairSpecs206[pair];
    auto* box = forms::named(new QCheckBox(m_picInside), QLatin1String(isYes ? p.yes : p.no), line);
    fill206(box, Qt::white);
    forms::placeTwips(box, left, top, 255, height);
    box->installEventFilter(this);
    (isYes ? m_yes : m_no)[pair][line] = box;
    // Ticking one box of a pair clears the other; any change after the load marks the form.
    connect(box, &QCheckBox::toggled, this, [this, pair, isYes, line](bool on) {
        markChanged();
        // The partner is looked up when the box is toggled, not when it is connected, so Yes can
        // be built before its No exists. Clearing the partner fires its own handler with on false,
        // which stops there, so the two cannot keep triggering each other. Unticking clears
        // nothing else: a pair may end with both boxes empty.
        if (on) (isYes ? m_no : m_yes)[pair][line]->setChecked(false);
    });
}

void frm206::buildLines() {
    // Start and end points in twips. The rules follow the rows laid out in build: Line59 at 1260
    // and Line60 at 1575 enclose the first aid station line, whose boxes run from 1275 to 1575. A
    // row moved in build needs its rule moved here as well.
    const struct {
        const char* name;
        int x1, y1, x2, y2;
    } lines[] = {
        {"linAboveOpPeriod", 0, 0, 10920, 0},
        {"Line1", 0, 0, 0, 13815},
        {"linRightOpPeriod", 10920, 0, 10920, 13815},
        {"Line9", 0, 13815, 10920, 13815},
        {"linBelowOpPeriod", 0, 480, 10920, 480},
        {"linLeftOpPeriod", 5430, 0, 5430, 480},
        {"Line7", 1845, 0, 1845, 480},
        // 3.
        {"Line6", 0, 825, 10920, 825},
        {"Line59", 0, 1260, 10920, 1260},
        {"Line60", 0, 1575, 10920, 1575},
        {"Line61", 0, 1890, 10920, 1890},
        {"Line64", 0, 2205, 10920, 2205},
        {"Line62", 0, 2520, 10920, 2520},
        {"Line8", 0, 2835, 10920, 2835},
        {"Line4", 3720, 825, 3720, 2835},
        {"Line5", 9915, 825, 9915, 2835},
        {"Line57", 9915, 1035, 10920, 1035},
        {"Line58", 10395, 1035, 10395, 2835},
        // 4A.
        {"Line10", 0, 3165, 10920, 3165},
        {"Line11", 0, 3510, 10920, 3510},
        {"Line25", 0, 3945, 10920, 3945},
        {"Line26", 0, 4260, 10920, 4260},
        {"Line27", 0, 4575, 10920, 4575},
        {"Line28", 0, 4890, 10920, 4890},
        {"Line29", 0, 5205, 10920, 5205},
        {"Line12", 0, 5520, 10920, 5520},
        {"Line20", 3570, 3510, 3570, 5520},
        {"Line21", 8415, 3510, 8415, 5520},
        {"Line22", 9915, 3510, 9915, 5520},
        {"Line23", 9915, 3735, 10920, 3735},
        {"Line24", 10395, 3750, 10395, 5520},
        // 4B.
        {"Line13", 0, 5865, 10920, 5865},
        {"Line34", 0, 6300, 10920, 6300},
        {"Line36", 0, 6615, 10920, 6615},
        {"Line37", 0, 6930, 10920, 6930},
        {"Line38", 0, 7245, 10920, 7245},
        {"Line39", 0, 7560, 10920, 7560},
        {"Line14", 0, 7875, 10920, 7875},
        {"Line30", 3570, 5865, 3570, 7875},
        {"Line32", 9915, 5865, 9915, 7875},
        {"Line31", 0, 5850, 0, 6300},
        {"Line33", 9915, 6075, 10905, 6075},
        {"Line35", 10395, 6075, 10395, 7875},
        // 5.
        {"Line19", 0, 8220, 10920, 8220},
        {"Line49", 0, 8655, 10920, 8655},
        {"Line51", 0, 9225, 10920, 9225},
        {"Line52", 0, 9795, 10920, 9795},
        {"Line53", 0, 10365, 10920, 10365},
        {"Line54", 0, 10935, 10920, 10935},
        {"Line41", 0, 11505, 10920, 11505},
        {"Line42", 2475, 8220, 2475, 11505},
        {"Line43", 6255, 8220, 6255, 11505},
        {"Line44", 7455, 8220, 7455, 11505},
        {"Line18", 8955, 8220, 8955, 11505},
        {"Line40", 9930, 8220, 9930, 11505},
        {"Line46", 6855, 8430, 6855, 11505},
        {"Line55", 9435, 8430, 9435, 11505},
        {"Line56", 10395, 8430, 10395, 11505},
        {"Line45", 6255, 8430, 7455, 8430},
        {"Line48", 8955, 8430, 10920, 8430},
        // 6 and the footer.
        {"Line47", 0, 11850, 10920, 11850},
        {"Line50", 15, 13320, 10935, 13320},
        {"Line16", 3780, 13320, 3780, 13815},
        {"Line15", 7575, 13320, 7575, 13815},
        {"Line17", 9240, 13320, 9240, 13815},
    };
    for (const auto& l : lines)
        addLine(QLatin1String(l.name), l.x1, l.y1, l.x2, l.y2);
}

// Centring comes after the font call, so the travel times end up centred whatever that call does
// to the paragraph.
void frm206::fieldFont(int line) {
    for (int f = 0; f < kFields; ++f)
        SetFieldFont(m_fields[f][line]);
    centreText206(m_fields[Air][line]);
    centreText206(m_fields[Ground][line]);
}

void frm206::addNewForm() {
    for (int i = 0; i < kLines; ++i)
        fieldFont(i);
    for (forms::RichTextBox* b : {m_rtfPreparedBy, m_rtfReviewedby})
        SetFieldFont(b);
}

// Reads the form's lines into m_lines and leaves the screen alone. If the query cannot be opened,
// error gets the database's message and m_lines keeps what it held. Ordering by Id fixes which row
// is shown last when two carry the same Row number.
bool frm206::readDetails(qint32 formID, QString* error) {
    const ado::ConnectionPtr c = State().gDbConnection;
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("SELECT * FROM [206_Medical] WHERE FormID = ? ORDER BY Id"), c,
                  QVariantList{formID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
        *error = c->Errors().Description();
        return false;
    }
    m_lines.clear();
    for (; !rs->Eof(); rs->MoveNext()) {
        StoredRow row;
        row.found = true;
        // Names are kept beside the values, so showBody finds a column by name and the table's
        // column order does not matter.
        for (int i = 0; i < rs->Fields().Count(); ++i) {
            row.names << rs->Fields(i).Name();
            row.values << rs->Value(i);
        }
        m_lines << row;
    }
    rs->Close();
    return true;
}

void frm206::showBody(const StoredRow& row) {
    if (row.found) {
        showStored(m_rtfMedEmerProc, row.value(QStringLiteral("MedEmerProc")));
        showStored(m_rtfReviewedby, row.value(QStringLiteral("ReviewedBy")));
    }
    // Lines without a stored row are emptied and every box cleared: a reload shows what is
    // stored. A line's flags tick in stored order, so a pair stored both ticked ends on No.
    for (int i = 0; i < kLines; ++i) {
        for (int f = 0; f < kFields; ++f)
            m_fields[f][i]->setText(QString());
        // Both boxes are cleared first because the rows below can only tick: a pair stored with
        // neither flag set would otherwise keep the tick of the form shown before.
        for (int p = 0; p < kPairs; ++p) {
            m_yes[p][i]->setChecked(false);
            m_no[p][i]->setChecked(false);
        }
    }
    for (const StoredRow& line : m_lines) {
        const QVariant at = line.value(QStringLiteral("Row"));
        if (vb::IsNull(at) || !at.isValid()) continue;
        const int i = static_cast<int>(vb::CLng(at));
        // Row counts from 0, so 0 to 4 are usable. A stored 5 is skipped, since it would index
        // past the end of the field and box arrays.
        if (i < 0 || i >= kLines) continue;
        for (int f = 0; f < kFields; ++f)
            showStored(m_fields[f][i], line.value(QLatin1String(kFieldSpecs206[f].column)));
        for (int p = 0; p < kPairs; ++p) {
            if (flagOf206(line.value(QLatin1String(kPairSpecs206[p].yesColumn))))
                m_yes[p][i]->setChecked(true);
            if (flagOf206(line.value(QLatin1String(kPairSpecs206[p].noColumn)))) m_no[p][i]->setChecked(true);
        }
    }
    m_lines.clear();
    for (int i = 0; i < kLines; ++i) {
        // A line whose twelve texts are all empty gets the field font, as on a new form; a line
        // with any text keeps the look showStored gave it. The search stops at the first text
        // found. Ticks are not looked at, so a line with a tick but no text still counts as blank
        // here.
        bool blank = true;
        for (int f = 0; f < kFields && blank; ++f)
            blank = m_fields[f][i]->text().isEmpty();
        if (blank) fieldFont(i);
    }
}

// Shows which tick box has the focus by darkening its background and turns it white again when the
// focus leaves. The event is then passed to the base class, whose answer is returned, so the
// colouring itself swallows nothing.
bool frm206::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QCheckBox*>(watched);
    if (box && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        fill206(box, event->type() == QEvent::FocusIn ? palette().color(QPalette::Dark) : QColor(Qt::white));
    return FormEditor::eventFilter(watched, event);
}

std::optional<Ics206Content> frm206::content206() const {
    Ics206Content c;
    c.header = HeaderOf(*this, m_rtfIncidentName);
    c.medEmerProc = RichOf(m_rtfMedEmerProc);
    c.preparedBy = RichOf(m_rtfPreparedBy);
    c.reviewedBy = RichOf(m_rtfReviewedby);
    for (int i = 0; i < kLines; ++i) {
        Ics206Line& l = c.lines[i];
        l.medStations = RichOf(m_fields[MedStations][i]);
        l.location = RichOf(m_fields[Location][i]);
        l.ambName = RichOf(m_fields[AmbName][i]);
        l.ambAddress = RichOf(m_fields[AmbAddress][i]);
        l.ambPhone = RichOf(m_fields[AmbPhone][i]);
        l.incName = RichOf(m_fields[IncName][i]);
        l.incLocation = RichOf(m_fields[IncLocation][i]);
        l.hospName = RichOf(m_fields[HospName][i]);
        l.hospAddress = RichOf(m_fields[HospAddress][i]);
        l.air = RichOf(m_fields[Air][i]);
        l.ground = RichOf(m_fields[Ground][i]);
        l.hospPhone = RichOf(m_fields[HospPhone][i]);
        // Yes and No are reported separately, so an unanswered pair comes out as false and false.
        // Both true does not arise, because the toggle handler from pairBox clears the partner of
        // a box that is ticked.
        l.paraYes = m_yes[Para][i]->isChecked();
        l.paraNo = m_no[Para][i]->isChecked();
        l.ambYes = m_yes[Amb][i]->isChecked();
        l.ambNo = m_no[Amb][i]->isChecked();
        l.incYes = m_yes[Inc][i]->isChecked();
        l.incNo = m_no[Inc][i]->isChecked();
        l.heliYes = m_yes[Heli][i]->isChecked();
        l.heliNo = m_no[Heli][i]->isChecked();
        l.burnYes = m_yes[Burn][i]->isChecked();
        l.burnNo = m_no[Burn][i]->isChecked();
    }
    return c;
}

} // namespace rusko
