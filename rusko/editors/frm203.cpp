#include "rusko/editors/frm203.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/line.h"
#include "platform/forms/lists.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "platform/vb/value.h"
#include "rusko/editors/cellfit.h"
#include "rusko/shell/columns.h"
#include "rusko/shell/kindfilters.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/routines.h"
#include "rusko/shell/state.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace rusko {

namespace {

const EditorValues kValues203{QStringLiteral("203"),
                              11050,
                              540,
                              10935,
                              15195,
                              QStringLiteral("RTFDatePrepared"),
                              QStringLiteral("RTFTimePrepared"),
                              QStringLiteral("pageNumber"),
                              QString()};

const QColor kGrey203(0xCC, 0xCC, 0xCC);
const QColor kYellow203(0xFF, 0xFF, 0xC0);

// A block of rows of one column: first and last row, the first row's top.
struct Block203 {
    int first, last, top;
    bool right;
};
const Block203 kBlocks203[] = {{0, 4, 2475, false},    {5, 9, 4860, false},  {10, 22, 6915, false},
                               {23, 31, 11730, false}, {32, 33, 345, true},  {34, 40, 1380, true},
                               {41, 47, 4140, true},   {48, 54, 6900, true}, {55, 60, 9645, true},
                               {61, 66, 12045, true}};
constexpr int kPitch203 = 345;
constexpr int kRowHeight203 = 330;
constexpr int kButton203 = 255;

QString heading203(const char* number, int blanks, const char* text) {
    return QLatin1String(number) + QString(blanks, QLatin1Char(' ')) + QLatin1String(text);
}

// The headings the branch boxes show when a stored form has none.
QString defaultBranch203(int index) {
    switch (index) {
    case 0:
        return heading203(" a.", 33, "Branch I - Division/Groups");
    case 1:
        return heading203(" b.", 33, "Branch II - Division/Groups");
    default:
        return heading203(" c.", 31, "Branch III - Division/Groups");
    }
}

QString designBranch203(int index) {
    switch (index) {
    case 0:
        return heading203(" a.", 23, "Branch I - Division/Groups");
    case 1:
        return heading203(" b.", 22, "Branch II - Division/Groups");
    default:
        return heading203(" c.", 22, "Branch III - Division/Groups");
    }
}

void fill203(QWidget* w, const QColor& colour) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

// The small down-pointing triangle203 of a picker button.
QIcon triangle203() {
    QPixmap pm(7, 6);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const QPointF points[] = {{0, 1}, {7, 1}, {3.5, 5}};
    painter.drawPolygon(points, 3);
    return QIcon(pm);
}

QIcon upArrow203() {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(10, 3, 10, 17);
    painter.drawLine(10, 3, 5, 9);
    painter.drawLine(10, 3, 15, 9);
    return QIcon(pm);
}

bool isKey203(const QKeyEvent* e, int key) {
    return e->key() == key || (key == Qt::Key_Return && e->key() == Qt::Key_Enter);
}

} // namespace

std::optional<QString> NameJoiningRow(const QString& row, const QString& picked, const QString& trainee) {
    if (picked.trimmed().isEmpty()) return std::nullopt;
    static const QString kMark = QStringLiteral(" (t)");
    for (QString entry : row.split(QStringLiteral("; "))) {
        entry = entry.trimmed();
        if (entry.endsWith(kMark, Qt::CaseInsensitive)) entry.chop(kMark.size());
        if (entry.trimmed().compare(picked.trimmed(), Qt::CaseInsensitive) == 0) return std::nullopt;
    }
    const QString name = trainee == QLatin1String("t") ? picked + kMark : picked;
    return row.isEmpty() ? name : row + QStringLiteral("; ") + name;
}

frm203::frm203()
    : FormEditor(kValues203) {
    build();
    connectHandlers();
    formLoad();
}

void frm203::build() {
    QWidget* c = m_picInside;
    const QFont arial8(QStringLiteral("Arial"), 8);

    QLabel* title = label(QStringLiteral("lblOrgAgnList"), QStringLiteral("ORGANIZATION ASSIGNMENT LIST"), 0,
                          0, 5415, 360, 11.25, true);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label(QStringLiteral("lblIncidentName"), QStringLiteral("1. Incident Name"), 90, 360, 1335, 195);
    m_rtfIncidentName = richBox(QStringLiteral("rtfIncidentName"), 15, 570, 5370, 255);
    label(QStringLiteral("lblDate"), QStringLiteral("2. Date Prepared"), 90, 840, 1335, 210);
    m_rtfDateP = richBox(QStringLiteral("rtfDateP"), 15, 1050, 2970, 240);
    label(QStringLiteral("lblTime"), QStringLiteral("3. Time Prepared"), 3060, 855, 1455, 225);
    m_rtfTimeP = richBox(QStringLiteral("rtfTimeP"), 3015, 1065, 2370, 240);

    buildPeriodBand({{15, 1335, 5385, 465},
                     QStringLiteral("4. Operational Period"),
                     {75, 0, 1695, 195},
                     {105, 210, 1815, 240},
                     {1665, 195, 1215, 270},
                     {2910, 120, 2505, 360},
                     10});

    QLabel* position = label(QStringLiteral("lblPosition"), QStringLiteral("Position"), 0, 1800, 2175, 330);
    QLabel* name1 = label(QStringLiteral("lblName1"), QStringLiteral("Name"), 2160, 1800, 3255, 330);
    for (QLabel* l : {position, name1}) {
        l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        fill203(l, Qt::white);
    }
    const auto band203 = [&](const char* name, const QString& caption, int left, int top, int width) {
        QLabel* l = label(QLatin1String(name), caption, left, top, width, 330, 11.25);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        fill203(l, kGrey203);
        return l;
    };
    band203("lbl5", heading203(" 5.", 17, "Incident Commander and Staff"), 0, 2130, 5415);
    band203("lbl6", heading203(" 6.", 23, "Agency Representative"), 0, 4185, 5400);
    label(QStringLiteral("lblAgency"), QStringLiteral("Agency"), 15, 4515, 2265, 330)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label(QStringLiteral("lblName2"), QStringLiteral("  Name"), 2295, 4515, 3105, 330)
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    band203("lbl7", heading203(" 7.", 28, "Planning Section"), 0, 6570, 5400);
    band203("lbl8", heading203(" 8.", 27, "Logistics Section"), 0, 11385, 5400);
    band203("lbl9", heading203(" 9.", 24, "Operations Section"), 5400, 0, 5520);
    const int branchTops[3] = {1035, 3795, 6555};
    for (int i = 0; i < 3; ++i) {
        QLineEdit* b = forms::named(new QLineEdit(designBranch203(i), c), QStringLiteral("txtBranch"), i);
        b->setFrame(false);
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(11.25);
        b->setFont(f);
        fill203(b, kGrey203);
        forms::placeTwips(b, 5415, branchTops[i], 5505, 330);
        FitToCell(b);
        m_txtBranch[i] = b;
    }
    band203("lblD", heading203(" d.", 25, "Air Operations Branch"), 5400, 9300, 5520);
    band203("lbl10", heading203(" 10.", 27, "Finance Section"), 5400, 11700, 5520);

    // The assignment rows, row by row.
    for (const Block203& b : kBlocks203)
        for (int i = b.first; i <= b.last; ++i) {
            const int top = b.top + (i - b.first) * kPitch203;
            const int posLeft = b.right ? 5415 : 15;
            const int posWidth = b.right ? 2745 : 2265;
            const int nameLeft = b.right ? 8175 : 2295;
            // The name's cell runs up to its list button.
            const int nameWidth = (b.right ? 2745 : 3105) - kButton203;
            m_rtfPosition[i] =
                richBox(QStringLiteral("rtfPosition"), posLeft, top, posWidth, kRowHeight203, nullptr, i);
            m_rtfPosition[i]->setFont(arial8);
            m_rtfName[i] =
                richBox(QStringLiteral("rtfName"), nameLeft, top, nameWidth, kRowHeight203, nullptr, i);
        }
    static const QIcon down = triangle203();
    for (const Block203& b : kBlocks203)
        for (int i = b.first; i <= b.last; ++i) {
            auto* button = forms::named(new QPushButton(c), QStringLiteral("cmdName"), i);
            button->setIcon(down);
            button->setFocusPolicy(Qt::TabFocus);
            forms::placeTwips(button, b.right ? 10665 : 5145, b.top + (i - b.first) * kPitch203, kButton203,
                              315);
            connect(button, &QPushButton::clicked, this, [this, i] { cmdName_Click(i); });
            m_cmdName[i] = button;
        }

    label(QStringLiteral("lblPreparedBy"), QStringLiteral("Prepared by (Resource Unit Leader)"), 5580, 14130,
          3375, 225);
    m_rtfPreparedBy = richBox(QStringLiteral("rtfPreparedBy"), 5415, 14445, 5490, 300);
    label(QStringLiteral("lblICS203"), QStringLiteral("ICS 203"), 0, 14820, 735, 255, 9.75);
    m_lblFinal =
        label(QStringLiteral("lblFinal"), QStringLiteral("FINAL"), 5010, 14820, 1935, 255, 9.75, true);
    m_lblFinal->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    fill203(label(QStringLiteral("lblPage"), QStringLiteral("Page"), 8070, 14835, 510, 270, 9.75), Qt::white);
    m_rtfPg = richBox(QStringLiteral("rtfPg"), 8565, 14835, 345, 270);
    fill203(label(QStringLiteral("lblOf"), QStringLiteral("of"), 8895, 14835, 255, 270, 9.75), Qt::white);
    m_rtfNumPg = richBox(QStringLiteral("rtfNumPg"), 9120, 14835, 345, 270);
    fill203(label(QStringLiteral("lblICS203Forms"), QStringLiteral("ICS 203 Forms"), 9510, 14835, 1425, 270,
                  9.75),
            Qt::white);

    // The key holder and the focus stops, behind the fields that cover them.
    const auto hidden = [&](const char* name, const QString& text, int left, int top, int width, int height) {
        QLineEdit* e = forms::named(new QLineEdit(text, c), QLatin1String(name));
        forms::placeTwips(e, left, top, width, height);
        e->lower();
        return e;
    };
    m_txtHidden1 = hidden("txtHidden1", QStringLiteral("Text1"), 2730, 3210, 195, 240);
    m_txtHidden1->setFocusPolicy(Qt::NoFocus);
    m_txtHidden2 = hidden("txtHidden2", QStringLiteral(" "), 240, 120, 375, 165);
    m_txtHidden3 = hidden("txtHidden3", QString(), 4860, 4605, 150, 150);
    m_txtHidden4 = hidden("txtHidden4", QStringLiteral("4"), 270, 2565, 240, 225);
    m_txtHidden5 = hidden("txtHidden5", QStringLiteral("5"), 1605, 2550, 195, 225);
    for (QLineEdit* e : {m_txtHidden2, m_txtHidden3})
        e->setFrame(false);

    // The person list and its picker, out of sight until a row's button opens it.
    m_ado203 = forms::named(new forms::DataControl(c), QStringLiteral("ado203"));
    forms::placeTwips(m_ado203, 8790, 30, 2055, 330);
    m_ado203->hide();
    m_cboName = forms::named(new forms::DataCombo(c), QStringLiteral("cboName"));
    m_cboName->setLimitToList(false);
    m_cboName->setAutoComplete(true);
    forms::placeTwips(m_cboName, 1605, -500, 2655, 390);
    m_cboName->setRowSource(m_ado203->rows());
    m_cboName->list()->removeColumns();
    m_cboName->list()->addColumn(QStringLiteral("Name"), QStringLiteral("Name"))->setWidth(2700);
    m_cboName->list()->addColumn(QStringLiteral("Trainee"), QStringLiteral("Trainee"))->setWidth(700);
    m_cboName->list()->addColumn(QStringLiteral("KindCode"), QStringLiteral("KindCode"))->setWidth(1000);
    m_cboName->setListField(QStringLiteral("Name"));
    m_cboName->setShownColumns({QStringLiteral("Trainee"), QStringLiteral("KindCode")});
    m_cboName->setDropDownWidth(4700);
    m_picPosition = forms::named(new QWidget(c), QStringLiteral("picPosition"));
    fill203(m_picPosition, kYellow203);
    forms::placeTwips(m_picPosition, 135, 30, 1635, 270);
    auto* arrow = new QLabel(m_picPosition);
    arrow->setPixmap(upArrow203().pixmap(20, 20));
    arrow->setGeometry(2, 0, 20, 20);
    QLabel* applies = label(QStringLiteral("lblAppliesTo"), QStringLiteral("Applies To"), 495, 15, 810, 225,
                            8.25, false, m_picPosition);
    fill203(applies, kYellow203);
    m_picPosition->hide();

    buildLines();
    // The labels lie behind every other control.
    for (QLabel* l : m_picInside->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        l->lower();
    setTabOrder203();
}

void frm203::buildLines() {
    static const int left[] = {360,   840,   1800,  2130,  2460,  2805,  3150,  3495,  3840,  4185,
                               4515,  4845,  5190,  5535,  5880,  6225,  6570,  6900,  7245,  7590,
                               7935,  8280,  8625,  8970,  9315,  9660,  10005, 10350, 10695, 11040,
                               11385, 11715, 12060, 12405, 12750, 13095, 13440, 13785, 14130, 14475};
    static const int right[] = {330,   675,   1020,  1365,  1710,  2055,  2400,  2745,  3090,  3435,  3780,
                                4125,  4470,  4815,  5160,  5505,  5850,  6195,  6540,  6885,  7230,  7575,
                                7920,  8265,  8610,  8955,  9300,  9630,  9975,  10320, 10665, 11010, 11355,
                                11700, 12030, 12375, 12720, 13065, 13410, 13755, 14100};
    int n = 0;
    const auto next = [&n]() -> QString { return QStringLiteral("Line") + QString::number(++n); };
    addLine(QStringLiteral("LinAboveOpPeriod"), 0, 1320, 5400, 1320);
    addLine(next(), 0, 1320, 1800, 1320);
    for (int y : left)
        addLine(y == 1800 ? QStringLiteral("linBelowOpPeriod") : next(), 0, y, 5400, y);
    for (int y : right)
        addLine(next(), 5400, y, 10920, y);
    addLine(next(), 0, 0, 10920, 0);
    addLine(next(), 0, 14820, 10920, 14820);
    addLine(QStringLiteral("linLeftOpPeriod"), 0, 0, 0, 14820);
    addLine(QStringLiteral("linRightOpPeriod"), 5400, 0, 5400, 14820);
    addLine(next(), 10920, 0, 10920, 14820);
    for (auto [y1, y2] : {std::pair{1800, 2130}, {2475, 4185}, {4515, 6570}, {6900, 11385}, {11715, 14820}})
        addLine(next(), 2280, y1, 2280, y2);
    addLine(next(), 3000, 840, 3000, 1320);
    for (auto [y1, y2] :
         {std::pair{330, 1020}, {1365, 3780}, {4125, 6540}, {6885, 9300}, {9630, 11700}, {12030, 14100}})
        addLine(next(), 8160, y1, 8160, y2);
}

void frm203::setTabOrder203() {
    QList<QWidget*> order{m_txtHidden2, m_rtfIncidentName, m_rtfDateP,
                          m_rtfTimeP,   m_rtfOpDate,       m_cboOpPeriod};
    for (forms::RichTextBox* b : m_rtfName)
        order << b;
    order << m_rtfPreparedBy << m_rtfPg << m_rtfNumPg << m_txtHidden3;
    for (forms::RichTextBox* b : m_rtfPosition)
        order << b;
    order << m_txtHidden4 << m_cboName << m_txtHidden5;
    for (QPushButton* b : m_cmdName)
        order << b;
    for (QLineEdit* b : m_txtBranch)
        order << b;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void frm203::openKeysMoveFocus(QWidget* from, std::function<QWidget*()> to, std::initializer_list<int> keys) {
    m_keyMoves.insert(from, {QList<int>(keys), std::move(to)});
    from->installEventFilter(this);
}

void frm203::connectHandlers() {
    const auto scrolls = [this](QWidget* w) {
        if (mdiMain* main = MainForm()) main->ScrollIntoView(w, false);
    };
    // Incident name: no change marking, no sText.
    connect(m_rtfIncidentName, &forms::RichTextBox::GotFocus, this,
            [=, this] { scrolls(m_rtfIncidentName); });
    openKeysMoveFocus(m_rtfIncidentName, [this] { return m_rtfDateP; }, {Qt::Key_Down, Qt::Key_Tab});
    for (forms::RichTextBox* b : {m_rtfDateP, m_rtfTimeP})
        connect(b, &forms::RichTextBox::GotFocus, this, [=] { scrolls(b); });
    enterMovesTo(m_rtfTimeP, [this] { return m_rtfPosition[0]; });
    popupFamilyOnFields();
    openKeysMoveFocus(m_rtfTimeP, [this] { return m_cboOpPeriod; }, {Qt::Key_Down, Qt::Key_Tab});
    m_cboOpPeriod->installEventFilter(this);
    openKeysMoveFocus(m_cboOpPeriod, [this] { return m_rtfName[0]; },
                      {Qt::Key_Down, Qt::Key_Return, Qt::Key_Tab});
    // The op date's base font is the combo's and the weekday's.
    connect(m_rtfOpDate, &forms::RichTextBox::Change, this, [this] {
        QTextCursor first(m_rtfOpDate->document());
        first.movePosition(QTextCursor::NextCharacter);
        const QFont f = first.charFormat().font();
        m_cboOpPeriod->setFont(f);
        m_txtOpDay->setFont(f);
    });

    for (int i = 0; i < kRows; ++i) {
        forms::RichTextBox* pos = m_rtfPosition[i];
        forms::RichTextBox* name = m_rtfName[i];
        changeFamily(pos);
        focusFamily(pos);
        changeFamily(name);
        focusFamily(name);
        connect(pos, &forms::RichTextBox::GotFocus, this, [=, this] {
            scrolls(pos);
            leavePick();
        });
        openKeysMoveFocus(
            pos, [this, i]() -> QWidget* { return i + 1 < kRows ? m_rtfPosition[i + 1] : m_rtfPreparedBy; },
            {Qt::Key_Down, Qt::Key_Tab});
        connect(name, &forms::RichTextBox::GotFocus, this, [=, this] {
            scrolls(name);
            leavePick();
        });
    }
    for (QLineEdit* b : m_txtBranch) {
        b->installEventFilter(this);
        connect(b, &QLineEdit::textChanged, this, [this, b] {
            if (bAfterInitialLoad && !filling() && b->text() != sText) bFormChanged = true;
        });
    }
    connect(m_rtfPreparedBy, &forms::RichTextBox::GotFocus, this, [this, scrolls] {
        scrolls(m_rtfPreparedBy);
        leavePick();
    });
    for (QLineEdit* stop : {m_txtHidden2, m_txtHidden3, m_txtHidden4, m_txtHidden5})
        stop->installEventFilter(this);

    m_cboName->installEventFilter(this);
    connect(m_cboName->list(), &forms::Grid::headClick, this, [this](int column) {
        const ado::RecordsetPtr rs = m_ado203->recordset();
        forms::GridColumn* c = m_cboName->list()->column(column);
        if (!rs || !c) return;
        m_ado203->setSort(c->dataField());
        m_cboName->list()->column(0)->setWidth(2700);
    });
    connect(m_cboName, &forms::DataCombo::listClosed, this,
            [this](bool selected, bool escape) { cboName_Close(selected, escape); });
}

bool frm203::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto it = m_keyMoves.constFind(watched);
        if (it != m_keyMoves.constEnd())
            for (int k : it->first)
                if (isKey203(key, k)) {
                    if (QWidget* w = it->second()) w->setFocus(Qt::TabFocusReason);
                    return true;
                }
    }
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_cboName) m_cboName->list()->column(0)->setWidth(2700);
        if (watched == m_cboOpPeriod)
            if (mdiMain* main = MainForm()) main->ScrollIntoView(m_cboOpPeriod, false);
        for (QLineEdit* b : m_txtBranch)
            if (watched == b) sText = b->text();
        // Focus stops pass the focus on.
        QWidget* to = nullptr;
        if (watched == m_txtHidden2) to = m_rtfPreparedBy;
        if (watched == m_txtHidden3) to = m_rtfName[0];
        if (watched == m_txtHidden4)
            to = m_intIndex > 0 ? static_cast<QWidget*>(m_rtfName[m_intIndex - 1]) : m_cboOpPeriod;
        if (watched == m_txtHidden5 && m_intIndex < kRows - 1) to = m_rtfName[m_intIndex + 1];
        if (to) to->setFocus(Qt::TabFocusReason);
    }
    return FormEditor::eventFilter(watched, event);
}

void frm203::leavePick() {
    // An open list closes and its close step follows; a pick whose list never opened (nobody
    // to offer) just ends.
    if (m_cboName->view()->isVisible())
        m_cboName->hidePopup();
    else if (m_picking)
        cboName_Close(false, false);
    m_cboName->hide();
    m_picPosition->hide();
}

void frm203::hidePickers() {
    m_cboName->hide();
    m_picPosition->hide();
    if (m_picking) {
        m_picking = false;
        m_cmdName[m_intIndex]->show();
    }
}

void frm203::GetPeople() {
    const ado::ConnectionPtr c = State().gDbConnection;
    if (!c) return;
    auto rs = ado::Recordset::create();
    rs->SetCursorLocation(ado::CursorLocation::Client);
    if (!rs->Open(PeopleQuery(), c, ado::CursorType::Static, ado::LockType::Optimistic)) {
        forms::msgBox(QStringLiteral("The person list could not be read: ") + c->Errors().Description(),
                      forms::Buttons::OK, forms::Icon::Critical);
        return;
    }
    m_ado203->setRecordset(rs);
    m_cboName->rebind();
}

void frm203::loadPickerData() {
    Load203KindFilters();
    GetPeople();
}

void frm203::cmdName_Click(int row) {
    if (row < 0 || row >= kRows) return;
    // A list open for another row ends first: its close step (queued by the combo) runs, then
    // this row's pick.
    if (m_cboName->view()->isVisible()) {
        m_cboName->hidePopup();
        QMetaObject::invokeMethod(
            this, [this, row] { cmdName_Click(row); }, Qt::QueuedConnection);
        return;
    }
    if (m_picking) cboName_Close(false, false);
    const QList<QStringList>& filters = State().gKindFilters203;
    m_ado203->setValueFilter(QStringLiteral("KindCode"),
                             row < filters.size() ? filters.at(row) : QStringList());
    forms::RichTextBox* name = m_rtfName[row];
    m_cboName->show();
    m_cboName->setGeometry(name->x(), name->y() + name->height(), name->width(), name->height());
    m_cboName->raise();
    m_cboName->rebind();
    m_cboName->setText(QString());
    m_picPosition->show();
    forms::RichTextBox* pos = m_rtfPosition[row];
    m_picPosition->setGeometry(pos->x(), m_cboName->y(), pos->width(), m_cboName->height());
    m_picPosition->raise();
    m_cmdName[row]->hide();
    m_intIndex = row;
    m_picking = true;
    m_cboName->setFocus(Qt::OtherFocusReason);
    m_cboName->dropDown();
    m_cboName->view()->scrollToTop();
}

void frm203::cboName_Close(bool selected, bool escaped) {
    if (!m_picking) return;
    m_picking = false;
    const int r = m_intIndex;
    if (selected && !escaped) {
        const QString picked = m_cboName->text();
        const QString trainee =
            vb::CStr(vb::Nz(m_cboName->columnValue(QStringLiteral("Trainee")), QString()));
        if (const auto joined = NameJoiningRow(m_rtfName[r]->text(), picked, trainee))
            m_rtfName[r]->setText(*joined);
    }
    m_cboName->hide();
    m_picPosition->hide();
    m_cmdName[r]->show();
}

void frm203::showTemplateTitles() {
    const ado::ConnectionPtr c = State().gDbConnection;
    std::optional<QStringList> columns = ColumnsAt(c, QStringLiteral("203_Template"), 1, kRows);
    QStringList titles;
    if (columns) {
        QStringList named;
        for (const QString& col : *columns)
            named << QLatin1Char('[') + col + QLatin1Char(']');
        auto rs = ado::Recordset::create();
        if (rs->Open(QStringLiteral("SELECT ") + named.join(QStringLiteral(", ")) +
                         QStringLiteral(" FROM [203_Template] ORDER BY 1 LIMIT 1"),
                     c, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
            if (!rs->Eof())
                for (int i = 0; i < kRows; ++i)
                    titles << vb::CStr(vb::Nz(rs->Value(i), QString()));
            rs->Close();
        } else {
            forms::msgBox(QStringLiteral("The ICS 203 template could not be read: ") +
                              c->Errors().Description(),
                          forms::Buttons::OK, forms::Icon::Critical);
        }
    }
    const QFont arial8(QStringLiteral("Arial"), 8);
    for (int i = 0; i < kRows; ++i) {
        m_rtfPosition[i]->setFont(arial8);
        m_rtfPosition[i]->setText(titles.value(i));
        SetFieldFont(m_rtfName[i]);
    }
}

void frm203::addNewForm() {
    showTemplateTitles();
    loadPickerData();
    bFormChanged = false;
}

void frm203::reloadUnsaved() {
    showTemplateTitles();
    loadPickerData();
}

bool frm203::readDetails(qint32 formID, QString* error) {
    const ado::ConnectionPtr c = State().gDbConnection;
    auto rs = ado::Recordset::create();
    if (!rs->Open(
            QStringLiteral("SELECT [Row], rtfPosition, rtfName FROM [203_Assignments] WHERE FormID = ?"), c,
            QVariantList{formID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
        *error = c->Errors().Description();
        return false;
    }
    m_assignments.clear();
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant row = rs->Value(0);
        if (vb::IsNull(row)) continue;
        const int r = static_cast<int>(vb::CLng(row));
        if (r < 0 || r >= kRows) continue;
        m_assignments.append({r, rs->Value(1), rs->Value(2)});
    }
    rs->Close();
    return true;
}

void frm203::showBody(const StoredRow& row) {
    // Rows without a stored assignment are emptied: a reload shows what is stored.
    std::array<bool, kRows> stored{};
    for (const Assignment& a : m_assignments) {
        showStored(m_rtfPosition[a.row], a.position);
        showStored(m_rtfName[a.row], a.name);
        stored[a.row] = true;
    }
    for (int i = 0; i < kRows; ++i)
        if (!stored[i]) {
            m_rtfPosition[i]->setText(QString());
            m_rtfName[i]->setText(QString());
        }
    m_assignments.clear();
    if (row.found)
        for (int i = 0; i < 3; ++i) {
            const QVariant v = row.value(QStringLiteral("Branch") + QString::number(i + 1));
            const QString text = vb::IsNull(v) || !v.isValid() ? QString() : vb::CStr(v);
            m_txtBranch[i]->setText(text.isEmpty() ? defaultBranch203(i) : text);
        }
    hidePickers();
    loadPickerData();
}

std::optional<Ics203Content> frm203::content203() const {
    Ics203Content c;
    c.header = HeaderOf(*this, m_rtfIncidentName);
    for (int i = 0; i < 3; ++i)
        c.branches[i] = m_txtBranch[i]->text();
    c.preparedBy = RichOf(m_rtfPreparedBy);
    for (int i = 0; i < kRows; ++i) {
        c.positions[i] = RichOf(m_rtfPosition[i]);
        c.names[i] = RichOf(m_rtfName[i]);
    }
    return c;
}

} // namespace rusko
