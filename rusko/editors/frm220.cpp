/*
 * Builds, loads and links the two pages of an ICS 220 Air Operations Summary, two editor windows
 * that show one stored form. A common base lays out header and helicopter grid, copies header
 * edits to the partner page and counts a change on either page as the pair's on closing.
 * Open220Pair makes page 1, then page 2; both constructors run build, connectHeader and openPage
 * in that order. Loading takes two steps: readDetails collects rows in lists, then showBody fills
 * the boxes and empties the lists. Page 1 also offers and checks the frequencies of the period's
 * ICS 205s.
 */
#include "rusko/editors/frm220.h"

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
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"
#include "rusko/editors/frequency.h"
#include "rusko/shell/columns.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/routines.h"
#include "rusko/shell/state.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>

namespace rusko {

namespace {

const EditorValues k220Page1{QStringLiteral("220"), 14825, 400, 14745, 10215};
const EditorValues k220Page2{QStringLiteral("220B"), 14825, 400, 14730, 10545};
const QString k220Arial = QStringLiteral("Arial");

// Null and unset values are sorted out before CStr, so an empty database column reads as an empty
// text.
QString text220(const QVariant& v) {
    return vb::IsNull(v) || !v.isValid() ? QString() : vb::CStr(v);
}

// Hands back the label it was given, so a call can be wrapped straight around label(). Filling has
// to be switched on, since a plain QLabel does not paint its Window colour.
QLabel* band220(QLabel* l) {
    l->setAutoFillBackground(true);
    QPalette grey = l->palette();
    grey.setColor(QPalette::Window, QColor(204, 204, 204));
    l->setPalette(grey);
    return l;
}

// These five tables run in parallel: index c means the same cell in all of them and in
// Helicopter::cells. Index 2, for example, is box rtfMake, column Make, at 1695 on the left and
// 9045 on the right. A change of order must be made in all five, and in spellCheckFields, which
// picks cells 2, 3 and 6 by number.
const char* const kHeliArrays[7] = {"rtfFAA",       "rtfTy",    "rtfMake", "rtfBase",
                                    "rtfAvailable", "rtfStart", "rtfRem"};
const char* const kHeliColumns[7] = {"FAA", "Ty", "Make", "Base", "Avail", "Start", "Remarks"};
const int kHeliLeftL[7] = {15, 1275, 1695, 3060, 4155, 4815, 5565};
// The right half is the left half moved by 7350 twips, as in 15 + 7350 = 7365. The heading
// positions in buildHelicopters keep the same distance.
const int kHeliLeftR[7] = {7365, 8625, 9045, 10410, 11505, 12165, 12915};
const int kHeliWidth[7] = {1245, 405, 1350, 1080, 645, 735, 1770};

RichText richOf220(const forms::RichTextBox* b) {
    return RichOf(b);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The pair.

frm220Page::frm220Page(int page, const EditorValues& values)
    : FormEditor(values)
    , m_page(page) {
    // The two names tell the windows apart, while the header boxes inside them are named alike on
    // both pages.
    setObjectName(page == 1 ? QStringLiteral("frm220_1") : QStringLiteral("frm220_2"));
}

// Lays out what both pages have in common. Positions are in twips, and the tests of the page
// number carry the small differences between the two designs. It must run before the page's own
// body is built, which puts its controls into the same m_picInside.
void frm220Page::buildHeader220() {
    QWidget* c = m_picInside;
    const bool one = m_page == 1;
    QLabel* heading = label(QStringLiteral("lblHeading"), QStringLiteral("Air Operations Summary"), 0, 105,
                            4380, 300, 12, true);
    heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label(QStringLiteral("lblPreparedBy"), QStringLiteral("Prepared by"), 4455, 30, 1500, 195);
    label(QStringLiteral("lblDateP"), QStringLiteral("Date Prepared"), 10965, 15, 1500, 195);
    label(QStringLiteral("lblTimeP"), QStringLiteral("Time Prepared"), 12840, 30, 1500, 195);
    label(QStringLiteral("lblIncident"), QStringLiteral("1. Incident Name"), 90, 540, 1500, 195);
    label(QStringLiteral("lblSunrise"), QStringLiteral("Sunrise"), 10965, 525, 1000, 195);
    label(QStringLiteral("lblSunset"), QStringLiteral("Sunset"), 12870, 510, 1000, 195);
    // mirror finds the partner's box by object name, so the names of the mirrored header boxes
    // must stay equal on both pages. The footer labels are not mirrored and may differ.
    m_rtfIncidentName = richBox(QStringLiteral("rtfIncidentName"), 15, 735, 5415, 285);
    buildPeriodBand({{5460, 525, 5445, 510},
                     QStringLiteral("2. Operational Period"),
                     {45, 0, 1590, 210},
                     {one ? 195 : 165, 255, one ? 1410 : 1440, 225},
                     {1530, one ? 240 : 270, 975, one ? 255 : 225},
                     // the shift box within its band: the design ran 30 twips past its edge
                     {one ? 2700 : 2640, one ? 135 : 150, one ? 2745 : 2805, 360},
                     9});
    m_rtfPreparedBy = richBox(QStringLiteral("rtfPreparedBy"), 4395, 225, 6495, 240);
    m_rtfDateP = richBox(QStringLiteral("rtfDateP"), 10920, 225, 1860, 240);
    m_rtfTimeP = richBox(QStringLiteral("rtfTimeP"), 12810, 225, 1875, 240);
    m_rtfSunrise = richBox(QStringLiteral("rtfSunrise"), 10920, 735, 1860, 285);
    m_rtfSunset = richBox(QStringLiteral("rtfSunset"), 12810, 735, 1875, 285);
    // The footer stands 30 twips under the frame's bottom line: 9840 + 30 on page 1, 10155 + 30 on
    // page 2.
    const int footTop = one ? 9870 : 10185;
    QFont foot(k220Arial);
    foot.setPointSizeF(9.75);
    label(QStringLiteral("lblICS204"), QStringLiteral("ICS 220"), one ? 45 : 30, footTop, 900, 255, 9.75);
    m_lblFinal = label(QStringLiteral("lblFinal"), QStringLiteral("Final"), one ? 6930 : 6900, footTop, 900,
                       255, 9.75, true);
    m_lblFinal->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label(one ? QStringLiteral("lblPage") : QStringLiteral("Label8"), QStringLiteral("Page"),
          one ? 12045 : 12015, footTop, 450, 255, 9.75);
    m_rtfPg = richBox(QStringLiteral("rtfPg"), 12495, one ? 9885 : 10200, 345, one ? 270 : 330);
    label(one ? QStringLiteral("lblOf") : QStringLiteral("Label7"), QStringLiteral("of"), one ? 12855 : 12825,
          footTop, 200, 255, 9.75);
    m_rtfNumPg =
        richBox(QStringLiteral("rtfNumPg"), one ? 13035 : 13005, one ? 9885 : 10200, 345, one ? 270 : 330);
    label(one ? QStringLiteral("lblICS") : QStringLiteral("Label6"), QStringLiteral("ICS 220 Forms"),
          one ? 13380 : 13365, footTop, 1300, 255, 9.75);
    m_cmdPage = forms::named(
        new QPushButton(one ? QStringLiteral("Go to\nPage 2") : QStringLiteral("Go to\nPage 1"), c),
        one ? QStringLiteral("cmdPg2") : QStringLiteral("cmdPg1"));
    m_cmdPage->setFont(QFont(k220Arial, 7));
    forms::placeTwips(m_cmdPage, 3675, 15, 720, 495);
    connect(m_cmdPage, &QPushButton::clicked, this, [this] { cmdPage_Click(); });
    m_txtHidden1 = forms::named(new QLineEdit(QStringLiteral("Text1"), c), QStringLiteral("txtHidden1"));
    forms::placeTwips(m_txtHidden1, 60, 800, 255, 240);
    // The box takes no focus from tab or mouse, and lowering it puts it beneath the controls that
    // exist by now; those made later stack above it anyway.
    m_txtHidden1->setFocusPolicy(Qt::NoFocus);
    m_txtHidden1->lower();

    const int frameHeight = one ? 9840 : 10155;
    addLine(QStringLiteral("linTop"), 0, 0, 14700, 0);
    addLine(QStringLiteral("linLeft"), 0, 0, 0, frameHeight);
    addLine(QStringLiteral("linRight"), 14700, 0, 14700, frameHeight);
    addLine(QStringLiteral("linBottom"), 0, frameHeight, 14700, frameHeight);
    addLine(QStringLiteral("linAboveOpPeriod"), 0, 510, 14700, 510);
    addLine(QStringLiteral("linBelowOpPeriod"), 0, 1035, 14700, 1035);
    addLine(QStringLiteral("linLeftOpPeriod"), 5445, 510, 5445, 1035);
    addLine(QStringLiteral("linRightOpPeriod"), 10905, 0, 10905, 1035);
    addLine(QStringLiteral("linHeading"), 4380, 0, 4380, 525);
    addLine(QStringLiteral("linTime"), 12795, 0, 12795, 1050);
    m_cmdPage->raise();
}

// Lays out count helicopters from number first on, two to a line. Even numbers go to the left half
// and odd ones to the right. The box index is the helicopter's number in the whole pair, which is
// also its stored Row, so page 2 starts at 18 and not at 0.
void frm220Page::buildHelicopters(int first, int count, int top, int labelTop) {
    const bool one = m_page == 1;
    const char* const names[7] = {"FAA", "Ty", "Make", "Base", "Avail", "Start", "Remarks"};
    const char* const captionsOne[7] = {"FAA N#", " TY",    " MAKE/MODEL", "BASE",
                                        " AVAIL", " START", "REMARKS"};
    const char* const captionsTwo[7] = {"FAA N#", "TY", "MAKE/MODEL", "BASE", "AVAIL", "START", "REMARKS"};
    const int headLeftL[7] = {0, 1260, 1680, 3045, 4140, 4800, 5550};
    const int headLeftR[7] = {7350, 8610, 9030, 10395, 11490, 12150, 12900};
    const int headWidth[7] = {1260, 420, 1365, 1095, 660, 750, 1785};
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 7; ++k) {
            QString name = QStringLiteral("lbl") + QLatin1String(names[k]);
            // Page 1 gets lblFAA on the left and lblFAA3 on the right, page 2 gets lblFAA2 and
            // lblFAA3.
            if (side == 1 || !one) name += QString::number(side + 2);
            QLabel* l = label(name, QLatin1String(one ? captionsOne[k] : captionsTwo[k]),
                              side ? headLeftR[k] : headLeftL[k], labelTop,
                              side && k == 6 ? 1800 : headWidth[k], 285);
            const bool centred = !one || k == 0 || k == 3 || k == 6;
            l->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        }
    // Two helicopters share a line of 330 twips, so count should be even. Page 1 has 18 from 6885,
    // which gives 6885 + 330 * 9 = 9855; page 2 has 6 from 1800, which gives 2790.
    const int bottom = top + 330 * (count / 2);
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 7; ++k) {
            const int x = side ? headLeftR[k] : headLeftL[k];
            // The column at 0 gets no line of its own, because linLeft of the frame already runs
            // there.
            if (x > 0) addLine(QStringLiteral("linHeliCol%1").arg(x), x, labelTop, x, bottom);
        }
    addLine(QStringLiteral("linHeliHead"), 0, top - 15, 14700, top - 15);
    for (int i = 0; i < count; ++i) {
        // The line comes from i but the side from k, and the two agree only while first is even.
        // On page 2, i = 3 gives k = 21: second line, top 2130, right half.
        const int k = first + i;
        const int rowTop = top + 330 * (i / 2);
        const bool right = k % 2 == 1;
        Helicopter h;
        for (int c = 0; c < 7; ++c)
            h.cells[c] = richBox(QLatin1String(kHeliArrays[c]), right ? kHeliLeftR[c] : kHeliLeftL[c], rowTop,
                                 right && c == 6 ? 1785 : kHeliWidth[c], 315, nullptr, k);
        m_helicopters << h;
        // One rule spans both halves, so it is drawn for the left helicopter of a line and not
        // again for the right one.
        if (i % 2 == 0) addLine(QStringLiteral("linHeli%1").arg(k), 0, rowTop + 315, 14700, rowTop + 315);
    }
}

// Has to follow build, because it finds the boxes by searching the finished window; a box made
// later would get no handlers here. The incident name is left out altogether. Dates, preparer,
// time and page numbers get the popup family but not the change and focus families.
void frm220Page::connectHeader() {
    // The protocol on every field with handlers; the header fields pass their text on.
    for (forms::RichTextBox* b : findChildren<forms::RichTextBox*>()) {
        if (b == m_rtfIncidentName) continue;
        if (b != m_rtfDateP && b != m_rtfTimeP && b != m_rtfOpDate && b != m_rtfPreparedBy && b != m_rtfPg &&
            b != m_rtfNumPg) {
            changeFamily(b, b == m_rtfSunrise || b == m_rtfSunset);
            focusFamily(b, b->objectName() == QLatin1String("rtfRemarks") ||
                               b->objectName() == QLatin1String("rtfMedevac") ||
                               b->objectName() == QLatin1String("rtfTFR"));
        }
        popupFamily(b);
    }
    // Enter leads from the time prepared through sunrise and sunset into the page's body: to the
    // remarks on page 1, to the first helicopter on page 2. That box is looked up as number 18,
    // since page 2 goes on counting where page 1 stops.
    enterMovesTo(m_rtfTimeP, [this] { return m_rtfSunrise; });
    enterMovesTo(m_rtfSunrise, [this] { return m_rtfSunset; });
    enterMovesTo(m_rtfSunset, [this]() -> QWidget* {
        return m_page == 1 ? findChild<QWidget*>(QStringLiteral("rtfRemarks"))
                           : findChild<QWidget*>(forms::arrayName(QStringLiteral("rtfFAA"), 18));
    });
    // The flag is true for the time prepared and the operational date, which are passed on when
    // the form keys match. The other fields also need equal times prepared on both pages.
    connect(m_rtfPreparedBy, &forms::RichTextBox::Change, this, [this] { mirror(m_rtfPreparedBy, false); });
    connect(m_rtfDateP, &forms::RichTextBox::Change, this, [this] { mirror(m_rtfDateP, false); });
    connect(m_rtfTimeP, &forms::RichTextBox::Change, this, [this] { mirror(m_rtfTimeP, true); });
    connect(m_rtfSunrise, &forms::RichTextBox::Change, this, [this] { mirror(m_rtfSunrise, false); });
    connect(m_rtfSunset, &forms::RichTextBox::Change, this, [this] { mirror(m_rtfSunset, false); });
    connect(m_rtfOpDate, &forms::RichTextBox::Change, this, [this] { mirror(m_rtfOpDate, true); });
    connect(m_cboOpPeriod, &QComboBox::activated, this, [this](int index) { periodChosenHere(index); });
}

// Copies a header field to the box of the same name on the partner page. Nothing is copied while a
// page is being filled, when no partner is found, or when the partner shows a form with another
// key.
void frm220Page::mirror(forms::RichTextBox* field, bool keyOnly) {
    // Loading code fills both pages itself; a value taken from the other page goes no further.
    if (m_fromPartner || filling()) return;
    auto* other = dynamic_cast<frm220Page*>(PartnerPage(this));
    if (!other || other->formKey() != formKey()) return;
    // The time itself cannot be held to this test. When it changes from 0800 to 0801 the partner
    // still shows 0800, so the test would refuse the very change that makes the two equal again.
    if (!keyOnly && other->m_rtfTimeP->text() != m_rtfTimeP->text()) return;
    auto* target = other->findChild<forms::RichTextBox*>(field->objectName());
    if (!target) return;
    // The caret is put back at the end, so that the user can go on typing where he was.
    const int caret = field->selStart();
    // setText raises Change on the partner, whose own mirror would then write back here. Its flag
    // makes that call return at once, and must be lowered again afterwards or the partner's later
    // edits would stay on its own page.
    other->m_fromPartner = true;
    target->setText(field->text());
    if (field == m_rtfDateP || field == m_rtfTimeP) AlignWhole(target, Qt::AlignHCenter);
    // The preparer's name is the one mirrored field that is not centred.
    if (field != m_rtfPreparedBy) AlignWhole(target, Qt::AlignHCenter);
    other->m_fromPartner = false;
    field->setSelStart(caret);
}

// Repeats the user's choice of period on the partner page. The choice is passed by position, so
// both combo boxes must list the periods in the same order; an index outside the partner's list is
// dropped.
void frm220Page::periodChosenHere(int index) {
    // A load selects each page's period itself.
    if (m_fromPartner || filling()) return;
    auto* other = dynamic_cast<frm220Page*>(PartnerPage(this));
    if (!other || other->formKey() != formKey() || index < 0 || index >= other->m_cboOpPeriod->count())
        return;
    forms::Hourglass wait;
    other->m_fromPartner = true;
    other->m_cboOpPeriod->setCurrentIndex(index);
    // setCurrentIndex does not raise activated, which Qt keeps for choices by the user. It is
    // raised by hand so that the partner's handlers run as if the period had been chosen there;
    // the partner's flag keeps its periodChosenHere from answering.
    Q_EMIT other->m_cboOpPeriod->activated(index);
    other->m_fromPartner = false;
    // The page the user works on keeps the period of its own choice.
    State().gShiftID = m_cboOpPeriod->itemData(index).toInt();
}

// Brings the other page to the front. A partner that shows a form with another key is left alone.
void frm220Page::cmdPage_Click() {
    forms::Hourglass wait;
    IcsFormEditor* other = PartnerPage(this);
    if (!other || other->formKey() != formKey()) return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(other->window()->parentWidget())) {
        if (!frame->isMaximized()) frame->move(0, 0);
        if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
    }
}

// Starts the header of a new form. Both pages take the same sequence number, so with gNew220Seq at
// 3 both get the key O3; mirror, periodChosenHere and cmdPage_Click rely on that equality.
void frm220Page::newHeader(const QString& timePrepared) {
    const ProgramState& s = State();
    setFormKey(QStringLiteral("O") + QString::number(s.gNew220Seq));
    State().gFormKey = formKey();
    for (forms::RichTextBox* b :
         {m_rtfOpDate, m_rtfPreparedBy, m_rtfDateP, m_rtfTimeP, m_rtfSunrise, m_rtfSunset})
        SetFieldFont(b);
    // Page 1 passes a null text and keeps the time it has. Page 2 passes page 1's time, because
    // mirror holds back most header fields while the two times differ.
    if (!timePrepared.isNull()) m_rtfTimeP->setText(timePrepared);
    for (forms::RichTextBox* b : {m_rtfDateP, m_rtfTimeP, m_rtfSunrise, m_rtfSunset, m_rtfPg, m_rtfNumPg})
        AlignWhole(b, Qt::AlignHCenter);
    // Unlike the other header texts the page numbers are set here, after the first centring, and
    // are therefore centred once more.
    m_rtfPg->setText(m_page == 1 ? QStringLiteral("1") : QStringLiteral("2"));
    m_rtfNumPg->setText(QStringLiteral("2"));
    AlignWhole(m_rtfPg, Qt::AlignHCenter);
    AlignWhole(m_rtfNumPg, Qt::AlignHCenter);
}

// Both pages are filled from the same stored row. The page number and page count have their own
// columns for page 2, ending in B, while sunrise and sunset are shared.
void frm220Page::showHeader220(const StoredRow& row) {
    showStamp(row, m_page == 1 ? QStringLiteral("RTFPageNumber") : QStringLiteral("PageNumberB"),
              m_page == 1 ? QStringLiteral("NumberPages") : QStringLiteral("NumberPagesB"));
    showStored(m_rtfSunrise, row.value(QStringLiteral("Sunrise")));
    showStored(m_rtfSunset, row.value(QStringLiteral("Sunset")));
    AlignWhole(m_rtfSunrise, Qt::AlignHCenter);
    AlignWhole(m_rtfSunset, Qt::AlignHCenter);
}

// Shows the helicopters that readDetails left in m_storedHelicopters; first is the number of the
// page's first one.
void frm220Page::showHelicopters(const QList<QVariantList>& rows, int first) {
    Q_UNUSED(rows);
    // Empty all cells first: a helicopter without a stored row is not touched by the next loop and
    // would keep the text of the form shown before.
    for (Helicopter& h : m_helicopters)
        for (forms::RichTextBox* b : h.cells)
            b->clear();
    for (const auto& [k, values] : std::as_const(m_storedHelicopters)) {
        // Stored numbers count through both pages, so with first at 18 stored row 20 goes to
        // position 2. Numbers off this page are skipped, which protects the index into
        // m_helicopters. Of two rows with the same number, the one read last stays.
        const int i = k - first;
        if (i < 0 || i >= m_helicopters.size()) continue;
        for (int c = 0; c < 7; ++c)
            showStored(m_helicopters[i].cells[c], values.value(c));
    }
    // The rows are used up by showing them, so a later showing cannot bring back old data.
    m_storedHelicopters.clear();
}

// Called from the constructors of the derived pages and not from frm220Page's own: during a base
// constructor virtual calls do not reach the derived overrides such as readDetails and showBody.
void frm220Page::openPage() {
    ProgramState& s = State();
    // Decided before formLoad runs, as s refers to the live program state and the answer has to be
    // that of the moment of opening. A copy is an opening as new that names a form already saved.
    const bool copy = s.gNew220Opening && !IsUnsavedFormID(s.gFormID);
    formLoad();
    // A page that failed to load keeps its state untouched; Open220Pair tests loaded() and throws
    // it away.
    if (!loaded()) return;
    if (copy) {
        // A copy opens as a new pair under its temporary key.
        setFormKey(QStringLiteral("O") + QString::number(s.gNew220Seq));
        // Marking page 1 is enough, because closeEvent on page 2 takes the mark over from its
        // partner.
        if (m_page == 1) bFormChanged = true;
    }
    // The pair's opener ends the load once both pages are shown.
    bAfterInitialLoad = false;
    if (!s.gCopying) showPageCaption();
}

// The title joins the date, the period, 23 blanks, FINAL or DRAFT, 17 blanks and the page number.
// It reads the boxes on screen, so they must be filled before.
void frm220Page::showPageCaption() {
    const QString state = isFinal() ? QStringLiteral("FINAL") : QStringLiteral("DRAFT");
    setWindowTitle(QStringLiteral("Form 220 - ") + m_rtfOpDate->text() + QStringLiteral(", ") +
                   m_cboOpPeriod->currentText() + QString(23, QLatin1Char(' ')) + state +
                   QString(17, QLatin1Char(' ')) + QStringLiteral("Page ") + QString::number(m_page));
    // A final pair can still be read on both pages.
    if (isFinal()) {
        // The page button is a child of m_picInside, and Qt keeps a child disabled while its
        // parent is. The parent is therefore enabled first.
        m_picInside->setEnabled(true);
        m_cmdPage->setEnabled(true);
    }
}

bool frm220Page::dbformopen() {
    if (!FormEditor::dbformopen()) return false;
    // The caption is set for saved forms outside copying; an unsaved form gets its caption from
    // openPage.
    if (!IsUnsavedFormID(formID()) && !State().gCopying) showPageCaption();
    return true;
}

void frm220Page::closeEvent(QCloseEvent* event) {
    // One question for the pair: a change on either page is the pair's.
    if (!bFormChanged)
        if (IcsFormEditor* other = PartnerPage(this); other && other->bFormChanged) bFormChanged = true;
    FormEditor::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Page 1.

frm220_1::frm220_1()
    : frm220Page(1, k220Page1) {
    // The order matters: connectHeader searches for boxes that build makes, and openPage fills
    // them.
    build();
    connectHeader();
    openPage();
}

// Lays out page 1 under the header: remarks, medevac and TFR, then eight personnel and frequency
// rows beside four fixed-wing blocks, then helicopters 0 to 17, and last the hidden frequency
// list.
void frm220_1::build() {
    QWidget* c = m_picInside;
    buildHeader220();
    band220(
        label(QStringLiteral("lblRemarks"),
              QStringLiteral("  3. REMARKS (Safety Notes, Hazards, Air Operations Special Equipment, etc.):"),
              0, 1035, 9180, 315));
    band220(
        label(QStringLiteral("lblMedevac"), QStringLiteral("  4. MEDEVAC AIRCRAFT:"), 9180, 1035, 2655, 315));
    band220(label(QStringLiteral("lblTRF"), QStringLiteral("  5. TFR:"), 11835, 1035, 2865, 315));
    m_rtfRemarks = richBox(QStringLiteral("rtfRemarks"), 15, 1365, 9165, 1815);
    m_rtfMedevac = richBox(QStringLiteral("rtfMedevac"), 9195, 1365, 2640, 1815);
    m_rtfTFR = richBox(QStringLiteral("rtfTFR"), 11850, 1365, 2850, 1815);
    for (forms::RichTextBox* b : {m_rtfRemarks, m_rtfMedevac, m_rtfTFR})
        b->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const struct {
        const char* name;
        const char* caption;
        int left, width;
    } bands[] = {{"lblPersonnel", "  6. PERSONNEL", 0, 3240},
                 {"lblPhone", "  Phone #", 3240, 1545},
                 {"lblFrequency", "  7. FREQUENCY", 4785, 2340},
                 {"lblAM", "  AM/RX", 7125, 1110},
                 {"lblFM", "  FM/TX", 8235, 1125},
                 {"lblFixedWing", "  8. FIXED-WING", 9360, 1665},
                 {"lblAvail", "  # Avail/Type/Make-Model/FAA#/Base(s)", 11025, 3675}};
    for (const auto& b : bands)
        band220(label(QLatin1String(b.name), QLatin1String(b.caption), b.left, 3180, b.width, 315));
    // Position names for a new form, the eighth left blank for the user. showBody puts the stored
    // texts of a saved form in their place.
    const char* const frequencies[8] = {" AIR/AIR FW:",  " AIR/AIR RW:", " AIR/GROUND", " COMMAND:",
                                        " COMMAND RPT:", " DECK FREQ:",  " TOLC FREQ:", ""};
    m_picPosition = forms::named(new QWidget(c), QStringLiteral("picPosition"));
    m_picPosition->setAutoFillBackground(true);
    QPalette yellow = m_picPosition->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 192));
    m_picPosition->setPalette(yellow);
    label(QStringLiteral("lblAppliesTo"), QStringLiteral("Applies To"), 240, 15, 810, 225, 8.25, false,
          m_picPosition);
    forms::placeTwips(m_picPosition, 0, 0, 1635, 270);
    // Hidden here and handed to m_frequencyList below together with the list and its buttons.
    m_picPosition->hide();
    for (int i = 0; i < 8; ++i) {
        // Eight rows of 330 twips end at 3495 + 330 * 7 + 315 = 6120, exactly where the four
        // fixed-wing blocks end (3495 + 660 * 3 + 645) and the helicopter band begins. Changing
        // one height moves all of these apart.
        const int top = 3495 + 330 * i;
        m_rtfKC[i] = richBox(QStringLiteral("rtfKC"), 15, top, 900, 315, nullptr, i);
        m_rtfName[i] = richBox(QStringLiteral("rtfName"), 930, top, 2310, 315, nullptr, i);
        m_rtfPhone[i] = richBox(QStringLiteral("rtfPhone"), 3255, top, 1530, 315, nullptr, i);
        m_rtfFrequency[i] = richBox(QStringLiteral("rtfFrequency"), 4800, top, 2325, 315, nullptr, i);
        m_rtfAM[i] = richBox(QStringLiteral("rtfAM"), 7140, top, 1095, 315, nullptr, i);
        m_rtfFM[i] = richBox(QStringLiteral("rtfFM"), 8250, top, 1110, 315, nullptr, i);
        // A key of -1 stands for no link to the master list. The label gets its array name right
        // after, so the eight can be told apart.
        m_lblHidden[i] = label(QStringLiteral("lblHidden"), QStringLiteral("-1"), 5000, top + 30, 300, 200);
        m_lblHidden[i]->setObjectName(forms::arrayName(QStringLiteral("lblHidden"), i));
        // Holds the picked frequency's key; never shown.
        m_lblHidden[i]->hide();
        m_rtfFrequency[i]->setText(QLatin1String(frequencies[i]));
        QFont small(k220Arial);
        small.setPointSizeF(8.5);
        m_rtfFrequency[i]->setFont(small);
        m_cmdFrequency[i] = forms::named(new QPushButton(c), QStringLiteral("cmdFrequency"), i);
        m_cmdFrequency[i]->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
        // A press on the button has to give it the focus: that is what makes eventFilter call
        // cmdFrequency_GotFocus and read the list, before the click that follows on release opens
        // it.
        m_cmdFrequency[i]->setFocusPolicy(Qt::ClickFocus);
        m_cmdFrequency[i]->installEventFilter(this);
        forms::placeTwips(m_cmdFrequency[i], 7980, 3510 + 330 * i, 255, 300);
        connect(m_cmdFrequency[i], &QPushButton::clicked, this, [this, i] { cmdFrequency_Click(i); });
        listOpensFrom(m_rtfAM[i], m_cmdFrequency[i]);
        // Checked as the focus leaves them (eventFilter).
        m_rtfAM[i]->installEventFilter(this);
        m_rtfFM[i]->installEventFilter(this);
        addLine(QStringLiteral("linPers%1").arg(i), 0, top + 315, 9360, top + 315);
    }
    const char* const fixedWing[4] = {" Airtankers", " Leadplanes  BASE FAX#:", " ATGS Aircraft", " Other"};
    for (int j = 0; j < 4; ++j) {
        const int top = 3495 + 660 * j;
        m_rtfFixedWing[j] = richBox(QStringLiteral("rtfFixedWing"), 9375, top, 1650, 645, nullptr, j);
        m_rtfAvail[j] = richBox(QStringLiteral("rtfAvail"), 11040, top, 3660, 645, nullptr, j);
        m_rtfFixedWing[j]->setText(QLatin1String(fixedWing[j]));
        QFont small(k220Arial);
        small.setPointSizeF(8.5);
        m_rtfFixedWing[j]->setFont(small);
        addLine(QStringLiteral("linFixed%1").arg(j), 9360, top + 645, 14700, top + 645);
    }
    band220(label(QStringLiteral("lblHelicopters"),
                  QStringLiteral("  9. HELICOPTERS (Use additional Sheets As Necessary)"), 0, 6120, 14700,
                  315));
    buildHelicopters(0, 18, 6885, 6420);
    // The line at 915 starts below the heading, because the one heading for personnel covers both
    // the kind code and the name column.
    for (int x : {915, 3240, 4785, 7125, 8235, 9360, 11025})
        addLine(QStringLiteral("linCol%1").arg(x), x, x == 915 ? 3495 : 3180, x, 6120);
    for (int x : {9180, 11835})
        addLine(QStringLiteral("linCol%1").arg(x), x, 1035, x, 3180);
    for (int y : {1035, 1350, 3180, 3495, 6120, 6435})
        addLine(QStringLiteral("linRule%1").arg(y), 0, y, 14700, y);

    m_adoFrequency = forms::named(new forms::DataControl(this), QStringLiteral("adoFrequency"));
    m_adoFrequency->hide();
    m_cboFrequency = forms::named(new forms::DataCombo(c), QStringLiteral("cboFrequency"));
    // The list stays open to typed values as well, which checkTypedChannel deals with.
    m_cboFrequency->setLimitToList(false);
    m_cboFrequency->setAutoComplete(true);
    m_cboFrequency->setRowSource(m_adoFrequency->rows());
    forms::placeTwips(m_cboFrequency, 5655, 2235, 1455, 345);
    m_cboFrequency->hide();
    m_frequencyList.setUp(m_cboFrequency, m_picPosition, {m_cmdFrequency.begin(), m_cmdFrequency.end()});
    // A list left by Escape counts as nothing chosen, even if a row was marked in it.
    connect(m_cboFrequency, &forms::DataCombo::listClosed, this,
            [this](bool selected, bool escape) { cboFrequency_Close(selected && !escape); });
    connect(m_cboFrequency->list(), &forms::Grid::headClick, this,
            [this](int col) { cboFrequency_HeadClick(col); });
    // Each button covers the right end of its receive box: the box ends at 7140 + 1095 = 8235 and
    // so does the button at 7980 + 255. It must lie on top to be seen and clicked.
    for (QPushButton* b : m_cmdFrequency)
        b->raise();
}

void frm220_1::addNewForm() {
    // The null text tells newHeader to leave the time prepared alone; page 2 later copies the time
    // from here.
    newHeader(QString());
    for (int i = 0; i < 8; ++i) {
        for (forms::RichTextBox* b : {m_rtfKC[i], m_rtfName[i], m_rtfPhone[i], m_rtfAM[i], m_rtfFM[i]})
            SetFieldFont(b);
    }
    for (int j = 0; j < 4; ++j)
        SetFieldFont(m_rtfAvail[j]);
    // A new form shows this caption on two lines, in place of the one that build put in the box.
    m_rtfFixedWing[1]->setText(QStringLiteral(" Leadplanes\r\n Base FAX#:"));
    for (Helicopter& h : m_helicopters)
        for (forms::RichTextBox* b : h.cells)
            SetFieldFont(b);
}

// Reads into lists and leaves the boxes alone, so a failed query does not leave the form half
// filled. On failure it returns false with the reason in error. showBody uses the lists
// afterwards.
bool frm220_1::readDetails(qint32 formID, QString* error) {
    const ado::ConnectionPtr db = State().gDbConnection;
    QString reason;
    // These columns are taken by their place in ICS220 and not by name, so the order of columns in
    // that table matters. showBody uses sixteen of them: 0 to 7 for the positions, 8 to 11 for the
    // fixed-wing names, 12 to 15 for their details.
    const auto names = ColumnsAt(db, QStringLiteral("ICS220"), 15, 30, &reason);
    if (!names) {
        *error = reason;
        return false;
    }
    m_positionColumns = *names;
    m_storedPersonnel.clear();
    m_storedHelicopters.clear();
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("SELECT * FROM [220_PersFreq] WHERE FormID = ?"), db, QVariantList{formID},
                  ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
        *error = db->Errors().Description();
        return false;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant row = rs->Value(QStringLiteral("Row"));
        // showBody uses this number directly as an index into arrays of eight, so it has to be
        // tested here. Null is ruled out first, before CLng converts it.
        if (vb::IsNull(row) || !row.isValid() || vb::CLng(row) < 0 || vb::CLng(row) > 7) continue;
        QVariantList v;
        // The order is fixed by showBody, which shows the first five in the boxes from left to
        // right and reads the master key at position 5.
        for (const char* col : {"KindCode", "Name", "Phone", "AM", "FM", "MastFreqID"})
            v << rs->Value(QLatin1String(col));
        m_storedPersonnel.append({vb::CLng(row), v});
    }
    rs->Close();
    // Both pages keep their helicopters in one table: rows 0 to 17 belong to this page, those from
    // 18 on to page 2.
    if (!rs->Open(QStringLiteral("SELECT * FROM [220_Helicopters] WHERE FormID = ? AND Row < 18"), db,
                  QVariantList{formID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
        *error = db->Errors().Description();
        return false;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant row = rs->Value(QStringLiteral("Row"));
        if (vb::IsNull(row) || !row.isValid() || vb::CLng(row) < 0) continue;
        QVariantList v;
        for (const char* col : kHeliColumns)
            v << rs->Value(QLatin1String(col));
        m_storedHelicopters.append({vb::CLng(row), v});
    }
    rs->Close();
    return true;
}

void frm220_1::showBody(const StoredRow& row) {
    showHeader220(row);
    showStored(m_rtfRemarks, row.value(QStringLiteral("Remarks")));
    showStored(m_rtfMedevac, row.value(QStringLiteral("Medevac")));
    showStored(m_rtfTFR, row.value(QStringLiteral("TFR")));
    for (int i = 0; i < 8; ++i)
        showStored(m_rtfFrequency[i], row.value(m_positionColumns.value(i)));
    // For j = 1 the name comes from column 9 and the details from column 13.
    for (int j = 0; j < 4; ++j) {
        showStored(m_rtfFixedWing[j], row.value(m_positionColumns.value(8 + j)));
        showStored(m_rtfAvail[j], row.value(m_positionColumns.value(12 + j)));
    }
    // Rows without a stored record are not reached by the next loop, so the texts and the key of
    // the form shown before must go now.
    for (int i = 0; i < 8; ++i) {
        for (forms::RichTextBox* b : {m_rtfKC[i], m_rtfName[i], m_rtfPhone[i], m_rtfAM[i], m_rtfFM[i]})
            b->clear();
        m_lblHidden[i]->setText(QStringLiteral("-1"));
    }
    for (const auto& [r, v] : std::as_const(m_storedPersonnel)) {
        int k = 0;
        for (forms::RichTextBox* b : {m_rtfKC[r], m_rtfName[r], m_rtfPhone[r], m_rtfAM[r], m_rtfFM[r]})
            showStored(b, v.value(k++));
        const QVariant link = v.value(5);
        // A missing key becomes -1, the same mark that a new form carries.
        m_lblHidden[r]->setText(vb::IsNull(link) || !link.isValid() ? QStringLiteral("-1")
                                                                    : QString::number(vb::CLng(link)));
    }
    m_storedPersonnel.clear();
    showHelicopters({}, 0);
}

void frm220_1::closeEvent(QCloseEvent* event) {
    frm220Page::closeEvent(event);
    // The user may refuse to close, and then the page stays and still needs its list. The
    // recordset is closed only once the event has been accepted.
    if (event->isAccepted()) m_adoFrequency->close();
}

// Gives null when no box has that name and index.
forms::RichTextBox* frm220_1::cell(const QString& array, int index) const {
    return findChild<forms::RichTextBox*>(forms::arrayName(array, index));
}

// A row outside 0 to 7 gives an empty text instead of reaching past the array.
QString frm220_1::lblHiddenCaption(int row) const {
    return row >= 0 && row < 8 ? m_lblHidden[row]->text() : QString();
}

// Takes what the boxes show at the moment, saved or not. The master key goes out as text, so an
// unlinked row carries "-1".
std::optional<Ics220Page1Content> frm220_1::content220Page1() const {
    Ics220Page1Content c;
    c.header = HeaderOf(*this, m_rtfIncidentName);
    c.preparedBy = richOf220(m_rtfPreparedBy);
    c.sunrise = richOf220(m_rtfSunrise);
    c.sunset = richOf220(m_rtfSunset);
    c.remarks = richOf220(m_rtfRemarks);
    c.medevac = richOf220(m_rtfMedevac);
    c.tfr = richOf220(m_rtfTFR);
    for (int i = 0; i < 8; ++i) {
        c.frequencies[i] = richOf220(m_rtfFrequency[i]);
        Ics220Personnel& p = c.personnel[i];
        p.kindCode = richOf220(m_rtfKC[i]);
        p.name = richOf220(m_rtfName[i]);
        p.phone = richOf220(m_rtfPhone[i]);
        p.am = richOf220(m_rtfAM[i]);
        p.fm = richOf220(m_rtfFM[i]);
        p.masterLink = m_lblHidden[i]->text();
    }
    for (int j = 0; j < 4; ++j) {
        c.fixedWing[j] = richOf220(m_rtfFixedWing[j]);
        c.fixedWingAvail[j] = richOf220(m_rtfAvail[j]);
    }
    // Both limits are needed: the content holds 18 helicopters, and the list on the page is filled
    // at run time.
    for (int k = 0; k < 18 && k < m_helicopters.size(); ++k) {
        const auto& h = m_helicopters[k].cells;
        c.helicopters[k] = {richOf220(h[0]), richOf220(h[1]), richOf220(h[2]), richOf220(h[3]),
                            richOf220(h[4]), richOf220(h[5]), richOf220(h[6])};
    }
    return c;
}

QList<forms::RichTextBox*> frm220_1::spellCheckFields() const {
    QList<forms::RichTextBox*> out{m_rtfPreparedBy, m_rtfRemarks, m_rtfMedevac, m_rtfTFR};
    for (int i = 0; i < 8; ++i)
        out << m_rtfName[i] << m_rtfFrequency[i];
    for (int j = 0; j < 4; ++j)
        out << m_rtfFixedWing[j] << m_rtfAvail[j];
    // Cells 2, 3 and 6 are make, base and remarks. The others hold registrations, types, counts
    // and times, which a spelling check would stumble over.
    for (const Helicopter& h : m_helicopters)
        out << h.cells[2] << h.cells[3] << h.cells[6];
    return out;
}

// Turns focus events into calls of the handlers: a frequency button that gets the focus reads its
// list, and a receive or transmit box that loses it has its text checked. The event itself goes on
// to the base class in either case.
bool frm220_1::eventFilter(QObject* watched, QEvent* event) {
    if (forms::focusArrives(watched, event))
        for (int i = 0; i < 8; ++i)
            if (watched == m_cmdFrequency[i]) cmdFrequency_GotFocus(i);
    // A typed frequency is checked as the user goes to another box: not for another window or a
    // menu, a box over the form, a press on its title bar (its close box) nor the form closing.
    if (event->type() == QEvent::FocusOut)
        for (int i = 0; i < 8; ++i) {
            if (watched != m_rtfAM[i] && watched != m_rtfFM[i]) continue;
            // The cast holds because watched has just been found equal to one of the boxes.
            if (!forms::focusLeaves(static_cast<QWidget*>(watched), event)) break;
            if (watched == m_rtfAM[i])
                rtfAM_LostFocus(i);
            else
                rtfFM_LostFocus(i);
            break;
        }
    return frm220Page::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Page 1's channel picker and frequency checks.

QList<FrequencyPair> frm220_1::channelRows() const {
    QList<FrequencyPair> rows;
    for (int k = 0; k < 8; ++k)
        rows.append({m_rtfAM[k]->text(), m_rtfFM[k]->text()});
    return rows;
}

// The three parameters are bound in the order period, incident, date. The inner join on MastFreqID
// leaves out rows whose key matches no master entry, such as those with -1.
QString frm220_1::storedChannelsQuery() const {
    return QStringLiteral(
        "SELECT m.RX, m.TX FROM [220_PersFreq] p INNER JOIN ICS220 f ON f.FormID = p.FormID "
        "INNER JOIN MasterFrequency m ON m.ID = p.MastFreqID WHERE f.ShiftID = ? AND "
        "f.IncidentID = ? AND f.OpDate = ?");
}

// Reads the list afresh whenever a frequency button gets the focus, so it follows the period and
// date now on the form. With an invalid date, no connection or a failed query the old list stays.
void frm220_1::cmdFrequency_GotFocus(int) {
    if (!ValidateFormDate(m_rtfOpDate, strOpDate)) return;
    const ado::ConnectionPtr db = State().gDbConnection;
    if (!db) return;
    auto rs = ado::Recordset::create();
    // ADO sorts a recordset only with a client-side cursor, and cboFrequency_HeadClick sorts this
    // one.
    rs->SetCursorLocation(ado::CursorLocation::Client);
    // Offers the master frequencies used on ICS 205s of the same period, incident and date.
    // DISTINCT keeps a frequency used on several channels from appearing more than once. The names
    // RX, TX and ID are those that cboFrequency_Close asks for.
    if (!rs->Open(QStringLiteral(
                      "SELECT DISTINCT m.RX AS \"RX\", m.TX AS \"TX\", m.ID AS \"ID\" FROM [205_Channels] c "
                      "INNER JOIN ICS205 f ON f.FormID = c.FormID INNER JOIN MasterFrequency m ON m.ID = "
                      "c.MasterFrequencyID WHERE f.ShiftID = ? AND f.IncidentID = ? AND f.OpDate = ?"),
                  db, QVariantList{m_cboOpPeriod->currentData().toInt(), m_incidentID, opDateValue()},
                  ado::CursorType::Static, ado::LockType::ReadOnly)) {
        forms::msgBox(db->Errors().Description(), forms::Buttons::OK, forms::Icon::Critical);
        return;
    }
    m_adoFrequency->setRecordset(rs);
    forms::DataList* list = m_cboFrequency->list();
    // The columns are made anew from the source at each reading; without the removal they would
    // pile up.
    list->removeColumns();
    list->addColumnsFromSource();
    m_cboFrequency->setListField(QStringLiteral("RX"));
    m_cboFrequency->rebind();
    for (int c = 0; c < list->columnCount(); ++c) {
        if (c < 2) list->column(c)->setWidth(1125);
        // The key column is hidden from the user but stays in the list, since cboFrequency_Close
        // reads the chosen key from it.
        list->column(c)->setVisible(c != 2);
    }
    m_cboFrequency->setDropDownWidth(2265);
}

// intIndex has to be set before the list opens, because cboFrequency_Close uses it to find the row
// to fill.
void frm220_1::cmdFrequency_Click(int i) {
    if (i < 0 || i > 7) return;
    intIndex = i;
    m_frequencyList.open(i, m_rtfAM[i],
                         {m_rtfAM[i]->width() + forms::twipsToPixelsX(300, this), m_cboFrequency->height()},
                         m_rtfFM[i]->width());
}

// Ends a pick. A refused frequency empties the row and returns the focus to its receive box; an
// accepted one fills the row and moves on. Another answer leaves the row as it was. Both ways out
// after the first test call m_frequencyList.end.
void frm220_1::cboFrequency_Close(bool chosen) {
    // A message or a move of the focus during a check can close the list again; that second call
    // must not start another pick.
    if (m_checking) return;
    const int r = m_frequencyList.rowOr(intIndex);
    if (!m_frequencyList.picks(chosen, r)) {
        m_frequencyList.end(r);
        return;
    }
    const QString rx = text220(m_cboFrequency->columnValue(QStringLiteral("RX")));
    const QString tx = text220(m_cboFrequency->columnValue(QStringLiteral("TX")));
    const qint32 id = vb::CLng(vb::Nz(m_cboFrequency->columnValue(QStringLiteral("ID")), -1));
    // Stays set until the function returns. The setFocus calls below make boxes lose the focus,
    // and frequencyCheck would otherwise check the row that has just been filled.
    const QScopedValueRollback<bool> checking(m_checking, true);
    const ChannelPick pick = checkPickedChannel(r, rx, tx);
    if (pick == ChannelPick::Refused) {
        m_lblHidden[r]->setText(QStringLiteral("-1"));
        m_rtfAM[r]->setText(QString());
        m_rtfFM[r]->setText(QString());
        m_rtfAM[r]->setFocus();
    } else if (pick == ChannelPick::Accepted) {
        m_lblHidden[r]->setText(QString::number(id));
        m_rtfAM[r]->setText(rx);
        m_rtfFM[r]->setText(tx);
        // After row 3 the focus goes to row 4, but row 7 is the last, so from there it goes to the
        // first fixed-wing box.
        if (r < 7)
            m_rtfAM[r + 1]->setFocus();
        else
            m_rtfFixedWing[0]->setFocus();
    }
    m_frequencyList.end(r);
}

void frm220_1::cboFrequency_HeadClick(int column) {
    forms::DataList* list = m_cboFrequency->list();
    if (column < 0 || column >= list->columnCount()) return;
    // The sort goes to the data control by field name, and the list has to be bound again to show
    // the new order.
    m_adoFrequency->setSort(list->column(column)->dataField());
    m_cboFrequency->rebind();
}

void frm220_1::rtfAM_LostFocus(int row) {
    frequencyCheck(row, true);
}

void frm220_1::rtfFM_LostFocus(int row) {
    frequencyCheck(row, false);
}

// One check serves both sides: the box just left comes first and its counterpart second. Leaving
// the receive box of row 2 passes m_rtfAM[2], then m_rtfFM[2]. The guard keeps a message shown
// during the check, which takes the focus itself, from starting a second one.
void frm220_1::frequencyCheck(int i, bool receive) {
    if (i < 0 || i > 7 || m_checking) return;
    const QScopedValueRollback<bool> checking(m_checking, true);
    checkTypedChannel(i, receive ? FrequencySide::Receive : FrequencySide::Transmit,
                      receive ? m_rtfAM[i] : m_rtfFM[i], receive ? m_rtfFM[i] : m_rtfAM[i], m_lblHidden[i],
                      (receive ? QStringLiteral("The receive frequency entered is not on the ")
                               : QStringLiteral("The transmit frequency entered is not on the ")) +
                          QStringLiteral("\r\nICS205 for the Operational Period selected."),
                      true);
}

// ---------------------------------------------------------------------------------------------
// Page 2.

frm220_2::frm220_2(const frm220_1* page1)
    : frm220Page(2, k220Page2)
    , m_page1(page1) {
    // m_page1 has to be set by now, since addNewForm reads it while openPage loads.
    build();
    connectHeader();
    openPage();
    // Needed only while loading. Page 1 is a window of its own and may be deleted first, so no
    // pointer to it is kept.
    m_page1 = nullptr;
}

void frm220_2::build() {
    buildHeader220();
    band220(label(QStringLiteral("lblHelicopters"), QStringLiteral("  9. HELICOPTERS (Continued)"), 0, 1035,
                  14700, 315));
    // Helicopters 18 to 23, in three lines.
    buildHelicopters(18, 6, 1800, 1335);
    band220(label(
        QStringLiteral("lblTask"),
        QStringLiteral("  10. TASK/MISSION/ASSIGNMENT (Type/Function Includes: Air Tactical, Retardant, "
                       "Recon, Personnel Transport, Water Dropping, S&R, etc.)"),
        0, 2775, 14700, 315));
    const struct {
        const char* name;
        const char* caption;
        int left, width;
    } heads[] = {
        {"Label1", "TYPE/FUNCTION", 0, 2640},
        {"Label3",
         "                                  NAME OF PERSONNEL OR CARGO (if applicable) OR                    "
         "                   INSTRUCTIONS FOR TACTICAL AIRCRAFT",
         2640, 8175},
        {"Label2", "MISSION START", 10815, 990},
        {"Label4", "         FLY          FROM", 11805, 1530},
        {"Label5", "            FLY           TO", 13335, 1365}};
    for (const auto& h : heads) {
        QLabel* l = label(QLatin1String(h.name), QLatin1String(h.caption), h.left, 3075, h.width, 450);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setWordWrap(true);
    }
    const char* const arrays[5] = {"rtfType", "rtfName", "rtfMission", "rtfFrom", "rtfTo"};
    const int lefts[5] = {15, 2655, 10830, 11820, 13350};
    const int widths[5] = {2625, 8160, 975, 1515, 1350};
    // Thirteen rows of 510 twips end at 3540 + 510 * 12 + 495 = 10155, which is the frame's bottom
    // line on this page.
    for (int t = 0; t < 13; ++t) {
        const int top = 3540 + 510 * t;
        for (int k = 0; k < 5; ++k)
            m_tasks[t][k] = richBox(QLatin1String(arrays[k]), lefts[k], top, widths[k], 495, nullptr, t);
        addLine(QStringLiteral("linTask%1").arg(t), 0, top + 495, 14700, top + 495);
    }
    for (int x : {2640, 10815, 11805, 13335})
        addLine(QStringLiteral("linTaskCol%1").arg(x), x, 3075, x, 10155);
    for (int y : {1035, 1350, 2775, 3090})
        addLine(QStringLiteral("linRule%1").arg(y), 0, y, 14700, y);
    // The body's controls were made after the header and so stack above it; the button is raised
    // again.
    m_cmdPage->raise();
}

void frm220_2::addNewForm() {
    // Both pages carry the time prepared of page 1.
    newHeader(m_page1 ? m_page1->rtfTimeP()->text() : QString());
    for (Helicopter& h : m_helicopters)
        for (forms::RichTextBox* b : h.cells)
            SetFieldFont(b);
    for (auto& task : m_tasks)
        for (forms::RichTextBox* b : task)
            SetFieldFont(b);
}

// Works like page 1's reading: the rows wait in lists until showBody, and on failure error holds
// the reason.
bool frm220_2::readDetails(qint32 formID, QString* error) {
    const ado::ConnectionPtr db = State().gDbConnection;
    m_storedHelicopters.clear();
    m_storedTasks.clear();
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("SELECT * FROM [220_Helicopters] WHERE FormID = ? AND Row > 17"), db,
                  QVariantList{formID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
        *error = db->Errors().Description();
        return false;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant row = rs->Value(QStringLiteral("Row"));
        // Only null is ruled out here, because showHelicopters skips numbers that do not belong to
        // the page.
        if (vb::IsNull(row) || !row.isValid()) continue;
        QVariantList v;
        for (const char* col : kHeliColumns)
            v << rs->Value(QLatin1String(col));
        m_storedHelicopters.append({vb::CLng(row), v});
    }
    rs->Close();
    if (!rs->Open(QStringLiteral("SELECT * FROM [220_Task] WHERE FormID = ?"), db, QVariantList{formID},
                  ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
        *error = db->Errors().Description();
        return false;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant row = rs->Value(QStringLiteral("Row"));
        // The task rows need the full test of range, since showBody uses the number directly as an
        // index into the thirteen rows.
        if (vb::IsNull(row) || !row.isValid() || vb::CLng(row) < 0 || vb::CLng(row) > 12) continue;
        QVariantList v;
        // The order matches the five boxes of a task from left to right, which showBody fills by
        // position.
        for (const char* col : {"Type", "Name", "Mission", "FlyFrom", "FlyTo"})
            v << rs->Value(QLatin1String(col));
        m_storedTasks.append({vb::CLng(row), v});
    }
    rs->Close();
    return true;
}

void frm220_2::showBody(const StoredRow& row) {
    showHeader220(row);
    // The page's first helicopter is number 18, so stored row 18 goes to position 0.
    showHelicopters({}, 18);
    for (auto& task : m_tasks)
        for (forms::RichTextBox* b : task)
            b->clear();
    for (const auto& [t, v] : std::as_const(m_storedTasks))
        for (int k = 0; k < 5; ++k)
            showStored(m_tasks[t][k], v.value(k));
    m_storedTasks.clear();
}

forms::RichTextBox* frm220_2::cell(const QString& array, int index) const {
    return findChild<forms::RichTextBox*>(forms::arrayName(array, index));
}

// Helicopter 0 of this content is number 18 of the form. Preparer, sunrise and sunset are not set
// here; page 1's content carries them.
std::optional<Ics220Page2Content> frm220_2::content220Page2() const {
    Ics220Page2Content c;
    c.header = HeaderOf(*this, m_rtfIncidentName);
    for (int k = 0; k < 6 && k < m_helicopters.size(); ++k) {
        const auto& h = m_helicopters[k].cells;
        c.helicopters[k] = {richOf220(h[0]), richOf220(h[1]), richOf220(h[2]), richOf220(h[3]),
                            richOf220(h[4]), richOf220(h[5]), richOf220(h[6])};
    }
    for (int t = 0; t < 13; ++t)
        c.tasks[t] = {richOf220(m_tasks[t][0]), richOf220(m_tasks[t][1]), richOf220(m_tasks[t][2]),
                      richOf220(m_tasks[t][3]), richOf220(m_tasks[t][4])};
    return c;
}

QList<forms::RichTextBox*> frm220_2::spellCheckFields() const {
    QList<forms::RichTextBox*> out{m_rtfPreparedBy};
    for (const Helicopter& h : m_helicopters)
        out << h.cells[2] << h.cells[3] << h.cells[6];
    for (const auto& task : m_tasks)
        out << task[0] << task[1];
    return out;
}

// Gives both pages or an empty list, so a caller does not have to deal with half a pair. Page 1
// must exist first, because page 2 takes its time prepared from it. The pages returned belong to
// the caller, who also has to end their initial load.
QList<QWidget*> Open220Pair() {
    auto* one = new frm220_1;
    if (!one->loaded()) {
        delete one;
        return {};
    }
    auto* two = new frm220_2(one);
    if (!two->loaded()) {
        // Page 1 can go first, as page 2 has dropped its pointer to it by the end of its
        // constructor.
        delete one;
        delete two;
        return {};
    }
    return {one, two};
}

} // namespace rusko
