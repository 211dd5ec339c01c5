/*
 * Builds and runs a radio communications plan form of fourteen rows, where a hidden label in each
 * row holds the ID of a MasterFrequency entry, or -1 for none. A row gets its text from the
 * database (readDetails fills m_stored, showBody shows it and empties the list), from a pick in
 * one shared drop-down, or by typing. A pick starts in cmdRadio_Click, which sets intIndex and
 * iRowNum for the handlers that run until endPick. Typed RX and TX texts are checked when the
 * focus leaves them, through eventFilter and leaveFrequency. The verify button compares the
 * frequencies here and in stored 205 forms with those of the open and stored 204 forms of the same
 * period.
 */
#include "rusko/editors/frm205.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/keys.h"
#include "platform/forms/line.h"
#include "platform/forms/lists.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "platform/forms/useraction.h"
#include "platform/forms/widgets.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"
#include "rusko/editors/radioplan.h"
#include "rusko/shell/routines.h"
#include "rusko/shell/state.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <algorithm>

namespace rusko {

OpenRadioForm::~OpenRadioForm() = default;

// Gives null when the window does not implement OpenRadioForm, or is null itself.
// VerifyFrequencies uses that to pass over other kinds of editor.
OpenRadioForm* OpenRadioFormOf(QWidget* window) {
    return dynamic_cast<OpenRadioForm*>(window);
}

namespace {

const EditorValues k205Values{QStringLiteral("205"),
                              11610,
                              640,
                              11535,
                              14730,
                              QStringLiteral("RTFDatePrepared"),
                              QStringLiteral("RTFTimePrepared"),
                              QStringLiteral("pageNumber"),
                              QString()};
const QString kFont205 = QStringLiteral("Arial");
const QString kRepeater = QStringLiteral("This repeater pair may require a tone.");

// Row tops: row 0 is shorter, the others 900 twips apart from 2040.
int rowTop(int n) {
    // Row 1 starts at 2040, row 2 at 2940 and row 13 at 2040 + 900 * 12 = 12840. Row 0 needs its
    // own case, as the formula would put it at 1140.
    return n == 0 ? 1215 : 2040 + 900 * (n - 1);
}

struct RadioPlace {
    int top, height;
};
// One entry per row, in twips. The tops are listed because they do not follow rowTop exactly: row
// 2 starts at 2940, its button at 2955.
const RadioPlace kRadio[14] = {{1215, 810},  {2040, 885},  {2955, 870},  {3855, 870}, {4740, 885},
                               {5655, 870},  {6555, 885},  {7440, 885},  {8355, 870}, {9255, 870},
                               {10155, 870}, {11040, 885}, {11955, 870}, {12840, 885}};
// Left, top, width and height of each row's hidden label, in the order buildRow hands them to
// label.
const int kHidden[14][4] = {{450, 1575, 450, 240},  {405, 2430, 570, 225},  {525, 3150, 525, 345},
                            {660, 4050, 450, 405},  {630, 4995, 435, 330},  {510, 5910, 390, 240},
                            {525, 6690, 495, 360},  {450, 7560, 570, 345},  {525, 8475, 495, 45},
                            {645, 9390, 390, 225},  {570, 10215, 345, 240}, {615, 11250, 390, 225},
                            {615, 11955, 300, 165}, {615, 12750, 240, 240}};

// List columns of the drop-down: 0 ID .. 9 Remarks.
const int kListWidths[9] = {0, 1000, 700, 700, 1000, 800, 800, 800, 2100};

// Turns a database Null or an invalid variant into an empty string, so CStr is not given either.
// Callers can't tell a Null column from an empty one afterwards.
QString plainOf(const QVariant& v) {
    return vb::IsNull(v) || !v.isValid() ? QString() : vb::CStr(v);
}

} // namespace

frm205::frm205()
    : FormEditor(k205Values) {
    // The controls must be made before formLoad runs. The FormEditor part is complete by now, so
    // any virtual call made on this object from here on reaches this class's overrides, which it
    // would not from the base constructor.
    build();
    formLoad();
}

// Runs once, from the constructor. Places are in twips, and the order of creation matters: a later
// sibling lies above an earlier one, so the rows come before the drop-down, and the raise and
// lower calls further down only settle the exceptions.
void frm205::build() {
    tlb205 = forms::named(new forms::Toolbar(this), QStringLiteral("tlb205"));
    // Along the window's top, as wide as the window.
    forms::placeTwips(tlb205, 0, 0, k205Values.windowWidth, 420);
    QAction* verify = tlb205->addButton(QStringLiteral("verify"), QString(), forms::Toolbar::Style::Default,
                                        style()->standardIcon(QStyle::SP_DialogApplyButton));
    verify->setToolTip(QStringLiteral("Verify Frequencies"));
    connect(tlb205, &forms::Toolbar::buttonClick, this,
            [this](int, const QString& key) { tlb205_ButtonClick(key); });
    forms::placeTwips(m_picInside, 0, 420, 11535, 14730);

    QWidget* c = m_picInside;
    QLabel* heading =
        label(QStringLiteral("lblHeading"), QStringLiteral("Incident Radio Communications Plan"), 0, 150,
              4215, 300, 9.75, true);
    heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label(QStringLiteral("lblIncident"), QStringLiteral("1. Incident Name"), 4290, 15, 1755, 195);
    m_rtfIncidentName = richBox(QStringLiteral("rtfIncidentName"), 4230, 240, 2130, 285);

    buildPeriodBand({{6390, 15, 5100, 585},
                     QStringLiteral("2. Operational Period"),
                     {75, 0, 1800, 195},
                     {210, 300, 1380, 225},
                     {1245, 285, 1215, 285},
                     {2550, 195, 2550, 360},
                     9.75});

    QLabel* utilization = label(QStringLiteral("lblRadioChannel"),
                                QStringLiteral(" 3.") + QString(69, QLatin1Char(' ')) +
                                    QStringLiteral("Basic Radio Channel Utilization"),
                                0, 600, 11490, 345, 9.75);
    // A child widget paints no background of its own by default, so without this the grey set in
    // the palette would not show.
    utilization->setAutoFillBackground(true);
    QPalette grey = utilization->palette();
    grey.setColor(QPalette::Window, QColor(0xCC, 0xCC, 0xCC));
    utilization->setPalette(grey);
    // The columns abut: each left edge is the one before plus its width, from 0 + 1485 = 1485 up
    // to 8625 + 2865 = 11490, where the right-hand rule stands. A changed width moves every later
    // heading, the vertical rules below and the boxes in buildRow.
    const struct {
        const char* name;
        const char* caption;
        int left, width;
    } headings[] = {
        {"lblRadioType", "Radio Type/Cache", 0, 1485}, {"lblChannel", "Channel", 1485, 1620},
        {"lblFunction", "Function", 3105, 1890},       {"lblFreqTone", "Frequency/Tone", 4995, 1530},
        {"lblAssignment", "Assignment", 6525, 2100},   {"lblRemarks", "Remarks", 8625, 2865}};
    for (const auto& h : headings)
        label(QLatin1String(h.name), QLatin1String(h.caption), h.left, 930, h.width, 270)
            ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // The count of fourteen is also built into kRadio, kHidden, m_rows, the rules below and the
    // wrap from row 13 to row 0. Changing it here alone would break those.
    for (int n = 0; n < 14; ++n)
        buildRow(n);

    label(QStringLiteral("lblPreparedby"), QStringLiteral("4. Prepared by (Communications Unit)"), 60, 13755,
          4290, 195);
    m_rtfPreparedBy = richBox(QStringLiteral("rtfPreparedBy"), 45, 14070, 8235, 270);
    label(QStringLiteral("lblDateP"), QStringLiteral("5. Date Prepared"), 8370, 13755, 1455, 195);
    m_rtfDateP = richBox(QStringLiteral("rtfDateP"), 8415, 14070, 1425, 270);
    label(QStringLiteral("lblTime"), QStringLiteral("6. Time Prepared"), 9945, 13755, 1515, 195);
    m_rtfTimeP = richBox(QStringLiteral("rtfTimeP"), 9990, 14070, 1425, 270);
    label(QStringLiteral("lblICS205"), QStringLiteral("ICS 205"), 45, 14370, 795, 255, 9.75);
    m_lblFinal =
        label(QStringLiteral("lblFinal"), QStringLiteral("Final"), 5295, 14370, 900, 255, 9.75, true);
    m_lblFinal->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label(QStringLiteral("lblPage"), QStringLiteral("Page"), 8640, 14370, 510, 270, 9.75);
    m_rtfPg = richBox(QStringLiteral("rtfPg"), 9135, 14385, 345, 270);
    label(QStringLiteral("lblOf"), QStringLiteral("of"), 9465, 14370, 255, 270, 9.75);
    m_rtfNumPg = richBox(QStringLiteral("rtfNumPg"), 9690, 14385, 345, 270);
    label(QStringLiteral("lblICS205Forms"), QStringLiteral("ICS 205 Forms"), 10080, 14370, 1425, 270, 9.75);

    // Shown on demand.
    cboChannel = forms::named(new forms::DataCombo(c), QStringLiteral("cboChannel"));
    forms::placeTwips(cboChannel, 3270, 3195, 1695, 345);
    cboChannel->setLimitToList(false);
    cboChannel->hide();
    picPosition = forms::named(new QWidget(c), QStringLiteral("picPosition"));
    picPosition->setAutoFillBackground(true);
    QPalette yellow = picPosition->palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
    picPosition->setPalette(yellow);
    forms::placeTwips(picPosition, 1890, 1365, 1635, 270);
    label(QStringLiteral("lblAppliesTo"), QStringLiteral("Applies To"), 480, 15, 810, 225, 8.25, false,
          picPosition);
    picPosition->hide();
    adoChannel = forms::named(new forms::DataControl(c), QStringLiteral("adoChannel"));
    adoChannel->setCaption(QStringLiteral("Adodc1"));
    forms::placeTwips(adoChannel, 2205, 660, 1890, 330);
    adoChannel->hide();
    m_txtHidden1 = forms::named(new QLineEdit(QStringLiteral("Text1"), c), QStringLiteral("txtHidden1"));
    forms::placeTwips(m_txtHidden1, 2010, 1440, 480, 390);
    auto* hidden2 = forms::named(new QLineEdit(QStringLiteral("Text1"), c), QStringLiteral("txtHidden2"));
    forms::placeTwips(hidden2, 390, 2400, 225, 315);
    auto* hidden3 = forms::named(new QLineEdit(QStringLiteral("Text2"), c), QStringLiteral("txtHidden3"));
    forms::placeTwips(hidden3, 525, 3285, 300, 375);
    // Kept as members because eventFilter recognises these two by pointer when they receive the
    // focus.
    txtHidden2 = hidden2;
    txtHidden3 = hidden3;
    for (QWidget* w : {static_cast<QWidget*>(m_txtHidden1), txtHidden2, txtHidden3}) {
        // Out of sight behind the rows; the focus stops take the focus only while the list is up.
        w->setFocusPolicy(Qt::NoFocus);
        w->lower();
        w->installEventFilter(this);
    }

    // Rules.
    addLine(QStringLiteral("linAboveOpPeriod"), 0, 0, 11490, 0);
    addLine(QStringLiteral("linBelowOpPeriod"), 0, 600, 11490, 600);
    addLine(QStringLiteral("Line6"), 0, 930, 11490, 930);
    addLine(QStringLiteral("Line13"), 0, 1200, 11490, 1200);
    addLine(QStringLiteral("Line12"), 0, 2025, 11490, 2025);
    addLine(QStringLiteral("Line19"), 0, 2925, 11490, 2925);
    // Rules 15 twips above rows 3 to 13: Line44 at 3825 above row 3 at 3840, and so on to Line54
    // at 12825 above row 13 at 12840.
    for (int i = 0; i < 11; ++i)
        addLine(QStringLiteral("Line%1").arg(44 + i), 0, 3825 + 900 * i, 11490, 3825 + 900 * i);
    addLine(QStringLiteral("Line10"), 0, 13725, 11490, 13725);
    addLine(QStringLiteral("Line17"), 15, 14355, 11490, 14355);
    addLine(QStringLiteral("Line14"), 4995, 1470, 6525, 1470);
    addLine(QStringLiteral("Line15"), 4995, 1740, 6525, 1740);
    addLine(QStringLiteral("Line16"), 4995, 2325, 6525, 2325);
    addLine(QStringLiteral("Line18"), 4995, 2625, 6525, 2625);
    // Two short rules per row in the gaps between its RX, TX and tone boxes. Row 2 gets Line20 and
    // Line21, row 13 gets Line42 and Line43, so the names stop just before Line44 of the loop
    // above. Rows 0 and 1 have theirs written out as Line14 to Line16 and Line18.
    for (int n = 2; n < 14; ++n) {
        const int t = rowTop(n);
        addLine(QStringLiteral("Line%1").arg(20 + 2 * (n - 2)), 4995, t + 285, 6525, t + 285);
        addLine(QStringLiteral("Line%1").arg(21 + 2 * (n - 2)), 4995, t + 585, 6525, t + 585);
    }
    addLine(QStringLiteral("Line8"), 0, 0, 0, 14355);
    // The x values are the left edges of the headings from the second one on, so the two tables
    // must change together.
    const struct {
        const char* name;
        int x;
    } columns[] = {{"Line2", 1485}, {"Line1", 3105}, {"Line4", 4995}, {"Line9", 6525}, {"Line11", 8625}};
    for (const auto& v : columns)
        addLine(QLatin1String(v.name), v.x, 930, v.x, 13725);
    addLine(QStringLiteral("linRightOpPeriod"), 11490, 0, 11490, 14355);
    addLine(QStringLiteral("Line7"), 4215, 0, 4215, 600);
    addLine(QStringLiteral("linLeftOpPeriod"), 6375, 0, 6375, 600);
    addLine(QStringLiteral("Line3"), 8310, 13725, 8310, 14370);
    addLine(QStringLiteral("Line5"), 9900, 13740, 9900, 14370);

    // The drop-down above the rows, the radio buttons above everything but it.
    for (const Row& r : m_rows)
        r.radio->raise();

    // Field handlers.
    enterMovesTo(m_rtfTimeP, [this] { return m_rtfPg; });
    popupFamilyOnFields();
    for (const Row& r : m_rows)
        for (forms::RichTextBox* b :
             {r.cache, r.channel, r.function, r.rx, r.tx, r.tone, r.assign, r.remarks}) {
            changeFamily(b);
            focusFamily(b);
        }
    connect(cboChannel, &forms::DataCombo::listClosed, this,
            [this](bool selected, bool escape) { cboChannel_Close(selected, escape); });
    // Escape on the box whose list is not open (no entry to list) ends the pick too.
    connect(cboChannel, &forms::DataCombo::keyDown, this, [this](int& code, int) {
        if (forms::qtKey(code) == Qt::Key_Escape && cboChannel->isVisible() &&
            !cboChannel->view()->isVisible())
            endPick(intIndex, row(intIndex).cache);
    });
    connect(cboChannel->list(), &forms::Grid::headClick, this,
            [this](int column) { cboChannel_HeadClick(column); });
}

// Makes the widgets of one row and stores them in m_rows[n]; nothing else may use row n before
// this has run. RX, TX and tone share one column, stacked with gaps of 15 twips: in row 1 they
// start at 2040, 2340 and 2640. Row 0 is shorter and has its own figures.
void frm205::buildRow(int n) {
    const int t = rowTop(n);
    const bool first = n == 0;
    const int h = first ? 810 : 885;
    Row& r = m_rows[static_cast<size_t>(n)];
    r.hidden = label(QStringLiteral("lblHidden"), QStringLiteral("-1"), kHidden[n][0], kHidden[n][1],
                     kHidden[n][2], kHidden[n][3]);
    // The label was created with the same name for every row; this replaces it with one made from
    // the row's index.
    r.hidden->setObjectName(forms::arrayName(QStringLiteral("lblHidden"), n));
    // Holds the picked frequency's key; never shown.
    r.hidden->hide();
    r.cache = richBox(QStringLiteral("rtfCache"), 15, t, 1470, h, nullptr, n);
    r.channel = richBox(QStringLiteral("rtfChannel"), 1500, t, 1605, h, nullptr, n);
    r.function = richBox(QStringLiteral("rtfFunction"), 3120, t, 1875, h, nullptr, n);
    r.rx = richBox(QStringLiteral("rtfRX"), 5010, first ? 1215 : t, 1515, first ? 255 : 285, nullptr, n);
    r.tx =
        richBox(QStringLiteral("rtfTX"), 5010, first ? 1485 : t + 300, 1515, first ? 255 : 285, nullptr, n);
    r.tone =
        richBox(QStringLiteral("rtfTone"), 5010, first ? 1755 : t + 600, 1515, first ? 270 : 285, nullptr, n);
    r.assign = richBox(QStringLiteral("rtfAssign"), 6540, t, 2085, h, nullptr, n);
    r.remarks = richBox(QStringLiteral("rtfRemarks"), 8640, t, 2850, h, nullptr, n);
    r.radio = forms::named(new QToolButton(m_picInside), QStringLiteral("cmdRadio"), n);
    r.radio->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    // A stop of its own after the row's first field: Space drops the list down, so a row is
    // picked from the list by keyboard too.
    r.radio->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(r.cache, r.radio);
    // Lies inside the right end of the cache box: 1230 + 255 = 1485, which is also 15 + 1470. That
    // is why the buttons have to be raised above the fields.
    forms::placeTwips(r.radio, 1230, kRadio[n].top, 255, kRadio[n].height);
    // Behind the fields, never seen.
    r.hidden->lower();
    // The index is captured by value, since the parameter is gone by the time the button is
    // clicked.
    connect(r.radio, &QToolButton::clicked, this, [this, n] { cmdRadio_Click(n); });
    // Only these two boxes of the row are watched, because leaving them starts the check in
    // leaveFrequency.
    for (forms::RichTextBox* b : {r.rx, r.tx})
        b->installEventFilter(this);
}

// Puts a row into its blank state: no link to a master entry, no text, the field font and a
// centred channel. The boxes are cleared first, so font and alignment are applied to empty boxes.
void frm205::emptyRow(int n) {
    const Row& r = row(n);
    r.hidden->setText(QStringLiteral("-1"));
    for (forms::RichTextBox* b : {r.cache, r.channel, r.function, r.rx, r.tx, r.tone, r.assign, r.remarks}) {
        b->clear();
        SetFieldFont(b);
    }
    AlignWhole(r.channel, Qt::AlignHCenter);
}

// A list that can't be read does not stop the new form: the user sees the message and the rows
// stay blank but usable. The result can be ignored because cmdRadio_Click reads the list again
// before it opens.
void frm205::addNewForm() {
    AlignWhole(m_rtfIncidentName, Qt::AlignHCenter);
    for (int n = 0; n < 14; ++n)
        emptyRow(n);
    readChannelList();
}

// Touches only the entries of the drop-down; what has been typed into the rows stays.
void frm205::reloadUnsaved() {
    // The Master Frequency List may have changed since the form opened.
    readChannelList();
}

// The variant that tells the user itself. readDetails calls loadChannelList directly, as it hands
// the error text to its own caller.
bool frm205::readChannelList() {
    QString error;
    if (loadChannelList(&error)) return true;
    forms::msgBox(QStringLiteral("The Master Frequency List could not be read: ") + error, forms::Buttons::OK,
                  forms::Icon::Exclamation);
    return false;
}

// Reads the entries marked Show into adoChannel and binds the drop-down to them. On failure it
// returns false with a text in error, before the drop-down's row source is touched. May be called
// repeatedly.
bool frm205::loadChannelList(QString* error) {
    const ado::ConnectionPtr db = State().gDbConnection;
    adoChannel->setConnection(db);
    // ADO sorts only recordsets with a client-side cursor, and cboChannel_HeadClick sorts this
    // one.
    adoChannel->setCursorLocation(ado::CursorLocation::Client);
    adoChannel->setRecordSource(
        QStringLiteral("SELECT ID, System, [Group], Channel, RFunction, RX, TX, Tone, Assignment, Remarks "
                       "FROM MasterFrequency WHERE Show = 1 ORDER BY [Group], Channel"));
    QString reason;
    // The handler writes to locals of this call by reference, so it must be disconnected before
    // the function returns; a later error would otherwise write to variables that no longer exist.
    const auto failed = connect(adoChannel, &forms::DataControl::error, this,
                                [&](long, const QString& description, bool& cancel) {
                                    reason = description;
                                    cancel = true;
                                });
    // Without a connection refresh is not called at all. The reason then stays empty, and the text
    // about the missing connection is used.
    const bool ok = db && adoChannel->refresh();
    disconnect(failed);
    if (!ok) {
        *error = reason.isEmpty() ? QStringLiteral("There is no connection to the database.") : reason;
        return false;
    }
    // The columns are added on the first load and reused after that. Their order must match the
    // SELECT: layOutChannelList addresses them by number, and cboChannel_HeadClick uses the same
    // number to find the recordset's field.
    if (cboChannel->list()->columnCount() == 0)
        for (const char* name :
             {"ID", "System", "Group", "Channel", "RFunction", "RX", "TX", "Tone", "Assignment", "Remarks"})
            cboChannel->list()->addColumn(QLatin1String(name), QLatin1String(name));
    cboChannel->setRowSource(adoChannel->rows());
    cboChannel->setListField(QStringLiteral("System"));
    // The bound column is what lets cmdRadio_Click find a row's entry from the ID in its hidden
    // label.
    cboChannel->setBoundColumn(QStringLiteral("ID"));
    layOutChannelList();
    return true;
}

// Applied after each load and again after the rebind that follows a sort. Column 0, the ID, is
// hidden but stays bound; column 3 is the channel.
void frm205::layOutChannelList() {
    cboChannel->setDropDownWidth(11000);
    forms::DataList* list = cboChannel->list();
    list->column(0)->setVisible(false);
    // Stops at 8 because kListWidths ends there. Column 9 is made visible below but is given no
    // width here.
    for (int i = 1; i < 9; ++i) {
        list->column(i)->setVisible(true);
        list->column(i)->setWidth(kListWidths[i]);
    }
    list->column(9)->setVisible(true);
    list->column(3)->setAlignment(forms::GridColumn::Align::Right);
}

// The first half of showing a stored form; showBody is the second. Rows are collected in a local
// list and reach m_stored only when both the rows and the drop-down's entries could be read, so a
// failure leaves m_stored as it was.
bool frm205::readDetails(qint32 formID, QString* error) {
    const ado::ConnectionPtr db = State().gDbConnection;
    auto rs = ado::Recordset::create();
    if (!rs->Open(
            QStringLiteral("SELECT [Row], MasterFrequencyID, Cache, Channel, [Function], Tone, rtfRX, rtfTX, "
                           "RTFAssignment, Remarks FROM [205_Channels] WHERE FormID = ?"),
            db, QVariantList{formID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
        *error = db->Errors().Description();
        return false;
    }
    QList<StoredChannel> stored;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant at = rs->Value(0);
        if (vb::IsNull(at)) continue;
        const int n = vb::CLng(at);
        // The saver writes rows 0 .. 13 only; anything else has no place on the form.
        if (n < 0 || n > 13) continue;
        // Filled by position, so the order must follow the SELECT. Tone is value 5 there, ahead of
        // RX at 6 and TX at 7, unlike the order of the boxes on the form.
        stored << StoredChannel{n,
                                rs->Value(1),
                                rs->Value(2),
                                rs->Value(3),
                                rs->Value(4),
                                rs->Value(5),
                                rs->Value(6),
                                rs->Value(7),
                                rs->Value(8),
                                rs->Value(9)};
    }
    rs->Close();
    if (!loadChannelList(error)) return false;
    m_stored = stored;
    return true;
}

// Works from m_stored, not from its argument, so readDetails must have succeeded just before. The
// order of the stored rows does not matter, as each carries its own row number.
void frm205::showBody(const StoredRow&) {
    // Rows without a stored row are emptied: what is shown is what is stored.
    for (int n = 0; n < 14; ++n)
        emptyRow(n);
    for (const StoredChannel& s : std::as_const(m_stored)) {
        const Row& r = row(s.row);
        // A Null key and a blank row look the same from here on: both are -1.
        r.hidden->setText(vb::IsNull(s.key) ? QStringLiteral("-1") : plainOf(s.key));
        showStored(r.cache, s.cache);
        showStored(r.channel, s.channel);
        AlignWhole(r.channel, Qt::AlignHCenter);
        showStored(r.function, s.function);
        showStored(r.tone, s.tone);
        showStored(r.rx, s.rx);
        showStored(r.tx, s.tx);
        showStored(r.assign, s.assignment);
        showStored(r.remarks, s.remarks);
    }
    // The list is used up by one showing. A second showBody without a new readDetails would leave
    // all fourteen rows blank.
    m_stored.clear();
    for (int n = 0; n < 14; ++n) {
        const Row& r = row(n);
        // A stored row with no text in any of its eight boxes is reset like one that was never
        // stored. This also drops its key: a row stored with key 12 and nothing else comes back as
        // -1.
        bool empty = true;
        for (forms::RichTextBox* b :
             {r.cache, r.channel, r.function, r.rx, r.tx, r.tone, r.assign, r.remarks})
            empty = empty && b->text().isEmpty();
        if (empty) emptyRow(n);
    }
}

// Gives -1 when no period is chosen. That value goes into the queries and the comparison in
// VerifyFrequencies like any other.
qint32 frm205::shiftID() const {
    const int i = m_cboOpPeriod->currentIndex();
    return i < 0 ? -1 : m_cboOpPeriod->itemData(i).toInt();
}

// Always fourteen pairs, blank ones included, so a pair's position is its row number.
// cboChannel_Close depends on this when it passes iRowNum along with the list.
QList<FrequencyPair> frm205::screenPairs() const {
    QList<FrequencyPair> out;
    for (const Row& r : m_rows)
        out << FrequencyPair{r.rx->text(), r.tx->text()};
    return out;
}

namespace {

// The period's date as two bounds, or nothing for a text that is no date (it matches no form).
std::optional<std::pair<QDateTime, QDateTime>> dayOf(const QString& text) {
    const auto d = vb::parseDate(text);
    if (!d) return std::nullopt;
    // The upper bound is the next midnight and is itself excluded by the queries. For 5 March they
    // take OpDate from 5 March 00:00 up to, but not including, 6 March 00:00, so a time of day
    // stored with the date does no harm.
    const QDateTime start(d->date(), QTime(0, 0));
    return std::make_pair(start, start.addDays(1));
}

// Runs a query whose first two columns are RX and TX. An empty list means that nothing matched;
// nullopt means that the query failed and error holds the reason. Callers must keep the two apart.
std::optional<QList<FrequencyPair>> readPairs(const QString& sql, const QVariantList& params,
                                              QString* error) {
    const ado::ConnectionPtr db = State().gDbConnection;
    if (!db) {
        *error = QStringLiteral("There is no connection to the database.");
        return std::nullopt;
    }
    auto rs = ado::Recordset::create();
    if (!rs->Open(sql, db, params, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
        *error = db->Errors().Description();
        return std::nullopt;
    }
    QList<FrequencyPair> out;
    for (; !rs->Eof(); rs->MoveNext())
        out << FrequencyPair{plainOf(rs->Value(0)), plainOf(rs->Value(1))};
    rs->Close();
    return out;
}

} // namespace

// Pairs of the other stored 205 forms with the same shift, incident and day. This form is left out
// by its ID because its rows are counted from the screen; its stored copy would count them twice.
// A date that can't be read gives an empty list, not an error.
std::optional<QList<FrequencyPair>> frm205::stored205(QString* error) const {
    const auto day = dayOf(m_rtfOpDate->text());
    if (!day) return QList<FrequencyPair>{};
    return readPairs(
        QStringLiteral("SELECT c.RX, c.TX FROM [205_Channels] c INNER JOIN ICS205 f ON f.FormID = "
                       "c.FormID WHERE f.ShiftID = ? AND f.IncidentID = ? AND f.OpDate >= ? AND "
                       "f.OpDate < ? AND f.FormID <> ? ORDER BY f.FormID, c.[Row]"),
        {shiftID(), m_incidentID, day->first, day->second, formID()}, error);
}

// The same for the stored 204 forms. The IDs in open belong to forms whose rows the caller has
// already taken from their windows, so their stored rows are left out.
std::optional<QList<FrequencyPair>> frm205::stored204(const QList<qint32>& open, QString* error) const {
    const auto day = dayOf(m_rtfOpDate->text());
    if (!day) return QList<FrequencyPair>{};
    QString sql =
        QStringLiteral("SELECT c.RX, c.TX FROM [204_Com] c INNER JOIN ICS204 f ON f.FormID = c.FormID "
                       "WHERE f.ShiftID = ? AND f.IncidentID = ? AND f.OpDate >= ? AND f.OpDate < ?");
    QVariantList params{shiftID(), m_incidentID, day->first, day->second};
    // Each ID adds one condition and one parameter, in step: two open forms make six placeholders
    // and six values. The ORDER BY can only be added once this loop is done.
    for (qint32 id : open) {
        sql += QStringLiteral(" AND f.FormID <> ?");
        params << id;
    }
    sql += QStringLiteral(" ORDER BY f.FormID, c.[Row]");
    return readPairs(sql, params, error);
}

// ---- the drop-down and the pick

void frm205::cmdRadio_Click(int index) {
    // Read as it opens: rows ticked Show, or unticked, since the form opened count. A list that
    // could not be read opens not at all: a pick from the rows read before could not be checked
    // against the stored forms.
    if (!readChannelList()) return;
    const Row& r = row(index);
    // Of the two rectangles, the drop-down's supplies only its height; its place and width are
    // worked out from the row's cache box.
    const QRect cache = r.cache->geometry();
    const QRect combo = cboChannel->geometry();
    // An empty list would open as nothing at all: the box says why in its place, whole.
    const bool none = !cboChannel->rowSource() || cboChannel->rowSource()->rowCount() == 0;
    const QString why =
        none ? QStringLiteral("No channel of the Master Frequency List is marked Show.") : QString();
    // Normally the cache box's width plus 300 twips. When there is a message to show, the box
    // grows to fit it, but not past the right edge of the form's inner area.
    int boxWidth = cache.width() + forms::twipsToPixelsX(300, this);
    if (none) boxWidth = std::min(std::max(boxWidth, widthShowing(why)), m_picInside->width() - cache.left());
    // QRect's bottom is top + height - 1, so the 1 puts the box directly below: a cache box at 100
    // with height 50 has its bottom at 149, and the drop-down starts at 150.
    cboChannel->setGeometry(cache.left(), cache.bottom() + 1, boxWidth, combo.height());
    cboChannel->show();
    cboChannel->raise();
    txtHidden2->setFocusPolicy(Qt::TabFocus);
    txtHidden3->setFocusPolicy(Qt::TabFocus);
    // The list opens on the row's own entry; the box then shows the row's cache.
    cboChannel->setBoundText(r.hidden->text());
    // Both must be set before the focus moves or the list opens. iRowNum goes to the count of
    // uses, while intIndex tells the closing, Escape and focus-stop handlers which row the pick is
    // for.
    iRowNum = index;
    intIndex = index;
    // RX and tone are not added, because they share the column that TX already stands for.
    const int width = r.channel->width() + r.function->width() + r.tx->width() + r.assign->width() +
                      r.remarks->width() - forms::twipsToPixelsX(390, this);
    picPosition->setGeometry(cboChannel->geometry().right() + 1, cboChannel->y(), width,
                             cboChannel->height());
    // Nothing listed, nothing the list applies to.
    picPosition->setVisible(!none);
    picPosition->raise();
    // Stays hidden until endPick shows it again, so every way out of a pick has to go through
    // endPick. Hiding a focused widget makes Qt move the focus on, so the drop-down takes the
    // focus after this.
    r.radio->hide();
    cboChannel->setFocus();
    cboChannel->lineEdit()->setPlaceholderText(why);
    cboChannel->dropDown();
    // Comes after dropDown so that the row's own text is what stands in the box. With nothing to
    // list the text must be empty, since Qt shows a placeholder only in an empty line.
    cboChannel->lineEdit()->setText(none ? QString() : r.cache->text());
}

// Finds the width the drop-down needs to show a text whole. The style is asked how much of a trial
// box of 1000 is left for typing; the rest is frame and arrow. If 970 are left, a text 200 wide
// needs 30 + 200 + 8 = 238, plus any text margins.
int frm205::widthShowing(const QString& text) const {
    QStyleOptionComboBox option;
    option.initFrom(cboChannel);
    option.editable = true;
    option.rect = QRect(0, 0, 1000, cboChannel->height());
    const QRect field = cboChannel->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                            QStyle::SC_ComboBoxEditField, cboChannel);
    const QLineEdit* edit = cboChannel->lineEdit();
    const QMargins margins = edit->textMargins();
    // The line's own margin of 2 on either side, and a little room.
    return option.rect.width() - field.width() + edit->fontMetrics().horizontalAdvance(text) +
           margins.left() + margins.right() + 8;
}

// Undoes what cmdRadio_Click set up. n must be the row whose button was hidden, or that button
// stays away. A null focus leaves the focus where it is.
void frm205::endPick(int n, QWidget* focus) {
    // Done before the drop-down is hidden; otherwise Qt would choose the next widget itself, which
    // could be one of the focus stops.
    if (focus) focus->setFocus(Qt::OtherFocusReason);
    picPosition->hide();
    cboChannel->hide();
    txtHidden2->setFocusPolicy(Qt::NoFocus);
    txtHidden3->setFocusPolicy(Qt::NoFocus);
    row(n).radio->show();
}

// Ends in one of three ways: the row is left as it was (no choice, Escape, or a failed query),
// emptied (Cancel on the question about a used frequency), or filled from the entry. The focus
// stays in the row, except after filling, when it moves to the next.
void frm205::cboChannel_Close(bool selected, bool escape) {
    const int n = intIndex;
    const Row& r = row(n);
    // Closed without a choice, or by Escape: the pick only ends.
    if (!selected || escape || cboChannel->selectedRow() < 0) {
        endPick(n, r.cache);
        return;
    }
    const QString rx = plainOf(cboChannel->columnValue(QStringLiteral("RX")));
    const QString tx = plainOf(cboChannel->columnValue(QStringLiteral("TX")));
    // The row number is passed for the pairs on the screen only. The stored pairs counted below
    // come from other forms, where it would have no meaning.
    int uses = CountUses(screenPairs(), rx, tx, iRowNum);
    QString error;
    const auto stored = stored205(&error);
    if (!stored) {
        forms::msgBox(error, forms::Buttons::OK, forms::Icon::Exclamation);
        endPick(n, r.cache);
        return;
    }
    uses += CountUses(*stored, rx, tx);
    if (uses > 0) {
        if (forms::msgBox(kFrequencyAssigned, forms::Buttons::OKCancel) != forms::Answer::OK) {
            // Cancel empties the whole row, including what stood there before the pick, and breaks
            // its link to the master list.
            r.hidden->setText(QStringLiteral("-1"));
            for (forms::RichTextBox* b :
                 {r.cache, r.channel, r.function, r.rx, r.tx, r.tone, r.assign, r.remarks})
                b->setText(QString());
            AlignWhole(r.channel, Qt::AlignHCenter);
            endPick(n, r.cache);
            return;
        }
    }
    // Set together with the texts, so the key names the entry that the row now shows.
    r.hidden->setText(plainOf(cboChannel->columnValue(QStringLiteral("ID"))));
    r.cache->setText(plainOf(cboChannel->columnValue(QStringLiteral("System"))));
    r.channel->setText(plainOf(cboChannel->columnValue(QStringLiteral("Channel"))));
    AlignWhole(r.channel, Qt::AlignHCenter);
    r.function->setText(plainOf(cboChannel->columnValue(QStringLiteral("RFunction"))));
    // The prefix is part of the text: an RX of 154.280 is shown as "RX 154.280". Setting the text
    // does not start leaveFrequency, which runs only when the focus leaves the box, so a picked
    // pair is not questioned a second time here.
    r.rx->setText(QStringLiteral("RX ") + rx);
    r.tx->setText(QStringLiteral("TX ") + tx);
    // An entry without a tone leaves the row's own.
    if (const QString tone = plainOf(cboChannel->columnValue(QStringLiteral("Tone"))); !tone.isEmpty())
        r.tone->setText(QStringLiteral("Tone ") + tone);
    r.assign->setText(plainOf(cboChannel->columnValue(QStringLiteral("Assignment"))));
    r.remarks->setText(plainOf(cboChannel->columnValue(QStringLiteral("Remarks"))));
    // Moves on to the next row's first box; after row 13 it goes back to row 0.
    endPick(n, row(n == 13 ? 0 : n + 1).cache);
}

// Sorts the list by the clicked column: column 1 sorts by System. A click without a recordset, or
// with a number outside its fields, is ignored.
void frm205::cboChannel_HeadClick(int column) {
    const ado::RecordsetPtr rs = adoChannel->recordset();
    if (!rs || column < 0 || column >= rs->Fields().Count()) return;
    adoChannel->setSort(rs->Fields(column).Name());
    cboChannel->rebind();
    layOutChannelList();
}

// Receiving the focus is the whole signal: it is passed straight on to the first box of the row
// before the one being picked for, from row 0 to row 13.
void frm205::txtHidden2_GotFocus() {
    row(intIndex == 0 ? 13 : intIndex - 1).cache->setFocus(Qt::OtherFocusReason);
}

// The counterpart for the row after: from row 5 to row 6, and from row 13 to row 0.
void frm205::txtHidden3_GotFocus() {
    row(intIndex == 13 ? 0 : intIndex + 1).cache->setFocus(Qt::OtherFocusReason);
}

// ---- typed frequencies

void frm205::rtfRX_LostFocus(int index) {
    leaveFrequency(index, FrequencySide::Receive);
}

void frm205::rtfTX_LostFocus(int index) {
    leaveFrequency(index, FrequencySide::Transmit);
}

// Checks a typed frequency once the user has left its box. It ties the row to a matching master
// entry or to none, then asks about a frequency that is not on the list, then about one already in
// use, and last shows a note when the two sides differ. Cancel on either question ends the check.
void frm205::leaveFrequency(int n, FrequencySide side) {
    const Row& r = row(n);
    const bool receive = side == FrequencySide::Receive;
    forms::RichTextBox* field = receive ? r.rx : r.tx;
    forms::RichTextBox* other = receive ? r.tx : r.rx;
    // Blanking one side is enough to untie the row, even if the other still holds a frequency. No
    // question is asked.
    if (field->text().trimmed().isEmpty()) {
        r.hidden->setText(QStringLiteral("-1"));
        return;
    }
    const QString f = FrequencyPart(field->text());
    const QString g = FrequencyPart(other->text());
    const ado::ConnectionPtr db = State().gDbConnection;
    QList<MasterEntry> entries;
    {
        auto rs = ado::Recordset::create();
        // Unlike the drop-down's query this has no condition on Show, so a typed frequency can
        // also match an entry that the list does not offer.
        if (!db || !rs->Open(QStringLiteral("SELECT ID, RX, TX FROM MasterFrequency"), db, QVariantList{},
                             ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
            forms::msgBox(db ? db->Errors().Description()
                             : QStringLiteral("There is no connection to the database."),
                          forms::Buttons::OK, forms::Icon::Exclamation);
            return;
        }
        for (; !rs->Eof(); rs->MoveNext())
            entries << MasterEntry{vb::CLng(rs->Value(0)), plainOf(rs->Value(1)), plainOf(rs->Value(2))};
        rs->Close();
    }
    const TypedMatch match = MatchTypedPair(entries, side, field->text(), other->text());
    // A pair that matches no entry ties the row to none: Propagate Changes must not overwrite it.
    r.hidden->setText(QString::number(match.key));
    // Empties only the box that was left and puts the user back in it. The key set above is not
    // touched here; leaving the box while it is still empty sets it to -1.
    const auto cancel = [&] {
        field->setText(QString());
        field->setFocus(Qt::OtherFocusReason);
    };
    if (!match.onList) {
        const QString text =
            receive ? QStringLiteral("The receive frequency entered is not on the Master Frequency List.")
                    : QStringLiteral("The transmit frequency entered is not on the Master Frequency List.");
        if (forms::msgBox(text, forms::Buttons::OKCancel) != forms::Answer::OK) return cancel();
    }
    // An empty frequency is never a use.
    int uses = 0;
    // Compares receive with receive or transmit with transmit only, and includes row n itself. A
    // frequency typed here for the first time therefore already counts as 1.
    for (const Row& each : m_rows)
        if (!f.isEmpty() && FrequencyPart((receive ? each.rx : each.tx)->text()) == f) ++uses;
    QString error;
    const auto stored = stored205(&error);
    if (!stored) {
        forms::msgBox(error, forms::Buttons::OK, forms::Icon::Exclamation);
        return;
    }
    for (const FrequencyPair& p : *stored)
        if (!f.isEmpty() && FrequencyPart(receive ? p.rx : p.tx) == f) ++uses;
    // Two, because the row counts itself: typed in row 3 alone gives 1 and no question, while row
    // 3 and row 7, or row 3 and one stored form, give 2. cboChannel_Close asks from the first use
    // on instead.
    if (uses >= 2 && forms::msgBox(kFrequencyAssigned, forms::Buttons::OKCancel) != forms::Answer::OK)
        return cancel();
    // A note only; nothing in the row changes. A row whose other side is still blank does not get
    // it.
    if (!other->text().isEmpty() && g != f) forms::msgBox(kRepeater);
}

// Turns focus changes of the watched boxes into the handlers above. Whatever is done here, the
// event is still handed to FormEditor's filter.
bool frm205::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == txtHidden2) txtHidden2_GotFocus();
        if (watched == txtHidden3) txtHidden3_GotFocus();
    }
    // Checked as the user goes to another box: not for another window or a menu, a box over the
    // form, a press on its title bar (its close box) nor the form closing.
    if (event->type() == QEvent::FocusOut && !m_checking && bAfterInitialLoad)
        for (int n = 0; n < 14; ++n) {
            const Row& r = row(n);
            if (watched != r.rx && watched != r.tx) continue;
            if (!forms::focusLeaves(static_cast<QWidget*>(watched), event)) break;
            // The check can open message boxes and move the focus itself, which sends further
            // focus events while it is still running. The flag keeps those from starting a second
            // check inside the first.
            m_checking = true;
            if (watched == r.rx)
                rtfRX_LostFocus(n);
            else
                rtfTX_LostFocus(n);
            m_checking = false;
            break;
        }
    return FormEditor::eventFilter(watched, event);
}

// ---- verification

void frm205::tlb205_ButtonClick(const QString& key) {
    if (key == QLatin1String("verify")) VerifyFrequencies();
}

// Compares both ways: frequencies on the 205 side missing from the 204 side, then the reverse.
// Open 204 forms count with what their windows show, saved or not, and the others with what is
// stored. When nothing is missing on either side, no message appears.
void frm205::VerifyFrequencies() {
    QList<FrequencyPair> open204;
    QList<qint32> openIDs;
    const QString opDate = m_rtfOpDate->text();
    const qint32 shift = shiftID();
    for (IcsFormEditor* e : OpenEditors()) {
        OpenRadioForm* form = OpenRadioFormOf(e->window());
        // Only the ICS 204s of this period count with what they show.
        if (!form || form->radioOpDate() != opDate || form->radioShiftID() != shift) continue;
        open204 << form->radioRows();
        // An ID of 0 has no stored rows to leave out. For an open form with ID 12, the stored rows
        // of form 12 are skipped, so only its window's contents count.
        if (const qint32 id = form->radioFormID(); id != 0) openIDs << id;
    }
    QString error;
    const auto stored4 = stored204(openIDs, &error);
    // The second query runs only if the first succeeded, so error still holds the text of the one
    // that failed.
    const auto stored5 = stored4 ? stored205(&error) : std::nullopt;
    if (!stored4 || !stored5) {
        forms::msgBox(error, forms::Buttons::OK, forms::Icon::Exclamation);
        return;
    }
    const QList<FrequencyPair> on205 = screenPairs() + *stored5;
    const QList<FrequencyPair> on204 = open204 + *stored4;
    const QStringList missing204 = MissingFrequencies(on205, on204);
    if (!missing204.isEmpty())
        forms::msgBox(
            QStringLiteral("There are frequencies on the ICS205 that are not on the ICS204 for the\r\n"
                           "operational period selected: ") +
            missing204.join(QStringLiteral(", ")));
    // The same lists with their places swapped: what is looked for now is on the 204 side and
    // missing from this one. Both messages can appear in turn.
    const QStringList missing205 = MissingFrequencies(on204, on205);
    if (!missing205.isEmpty())
        forms::msgBox(
            QStringLiteral("There are frequencies on the ICS204 that are not on the ICS205 for the\r\n"
                           "operational period selected: ") +
            missing205.join(QStringLiteral(", ")));
}

// ---- what the form holds

std::optional<Ics205Content> frm205::content205() const {
    // Copies the form into a plain structure, with the formatted text of the boxes. All fourteen
    // rows are included, blank ones too, so a row's position in channels is its number on the
    // form.
    Ics205Content c;
    c.header = HeaderOf(*this, m_rtfIncidentName);
    c.preparedBy = RichOf(m_rtfPreparedBy);
    for (int n = 0; n < 14; ++n) {
        const Row& r = row(n);
        Ics205Channel& ch = c.channels.at(static_cast<size_t>(n));
        ch.cache = RichOf(r.cache);
        ch.channel = RichOf(r.channel);
        ch.function = RichOf(r.function);
        ch.rx = RichOf(r.rx);
        ch.tx = RichOf(r.tx);
        ch.tone = RichOf(r.tone);
        ch.assignment = RichOf(r.assign);
        ch.remarks = RichOf(r.remarks);
        // The link is passed on as text, so a row without a master entry carries "-1" here, not an
        // empty string.
        ch.masterLink = r.hidden->text();
    }
    return c;
}

// The eight boxes of each row in turn, then the preparer's name. The incident name, date, time and
// page boxes are not part of the list.
QList<forms::RichTextBox*> frm205::spellCheckFields() const {
    QList<forms::RichTextBox*> out;
    for (const Row& r : m_rows)
        out << r.cache << r.channel << r.function << r.rx << r.tx << r.tone << r.assign << r.remarks;
    out << m_rtfPreparedBy;
    return out;
}

} // namespace rusko
