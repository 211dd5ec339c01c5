#include "rusko/editors/frm202.h"

#include "platform/forms/controls.h"
#include "platform/forms/line.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "platform/vb/value.h"
#include "rusko/shell/columns.h"
#include "rusko/shell/state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <cmath>

namespace rusko {

namespace {

constexpr int kStep = 45;
// A section shrinks no further once it is this high.
constexpr int kSmallest = 300;
constexpr int kBelowOpPeriod = 1560;
constexpr int kAboveAttachments = 10665;
constexpr int kButtonHeight = 300;

const EditorValues kValues{QStringLiteral("202"), 11080, 780, 11010, 13965};

struct Attachment {
    const char* caption; // null: the box has a name field
    int left, top, width, height;
    int fieldLeft, fieldTop, fieldWidth;
    const char* fieldText;
};

const Attachment kAttachments[15] = {
    {"  Organization List - ICS 203", 375, 11160, 3540, 255, 0, 0, 0, nullptr},
    {"  Div. Assignment Lists - ICS 204", 375, 11520, 3540, 255, 0, 0, 0, nullptr},
    {"  Communications Plan - ICS205 ", 375, 11880, 3540, 255, 0, 0, 0, nullptr},
    {"  Medical Plan - ICS 206", 375, 12240, 3540, 255, 0, 0, 0, nullptr},
    {"  Air Operations Summary - ICS 220", 375, 12600, 3540, 300, 0, 0, 0, nullptr},
    {"  Incident Map", 3915, 11160, 2055, 255, 0, 0, 0, nullptr},
    {"  Safety Message", 3915, 11520, 2430, 300, 0, 0, 0, nullptr},
    {"  Traffic Plan", 3915, 11880, 2295, 255, 0, 0, 0, nullptr},
    {nullptr, 3915, 12240, 255, 255, 4275, 12240, 3105, "Weather Forecast"},
    {nullptr, 3915, 12600, 255, 255, 4260, 12600, 3105, "(Other)"},
    {nullptr, 7395, 11160, 255, 255, 7725, 11160, 3135, ""},
    {nullptr, 7395, 11520, 255, 255, 7725, 11520, 3135, ""},
    {nullptr, 7395, 11880, 255, 300, 7725, 11895, 3135, ""},
    {nullptr, 7395, 12240, 255, 285, 7725, 12255, 3135, ""},
    {nullptr, 7395, 12600, 255, 240, 7725, 12585, 3135, ""},
};

// The boundary's Y a stored place text gives: the number before its first blank.
std::optional<int> boundaryOf(const QVariant& stored) {
    const QString s = vb::IsNull(stored) || !stored.isValid() ? QString() : vb::CStr(stored);
    if (s.isEmpty()) return std::nullopt;
    bool ok = false;
    const double y = s.section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    if (!ok || y < -32768 || y > 32767) return std::nullopt;
    return static_cast<int>(std::lround(y));
}

} // namespace

frm202::frm202()
    : FormEditor(kValues) {
    build();
    formLoad();
}

void frm202::build() {
    QWidget* c = m_picInside;
    QFont f12(QStringLiteral("Arial"), 12);
    f12.setBold(true);
    QLabel* title = label(QStringLiteral("lblIncidentObjectives"), QStringLiteral("Incident Objectives"), 0,
                          255, 4080, 255, 12, true);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label(QStringLiteral("lblIncidentName"), QStringLiteral(" 1.  Incident Name"), 4080, 0, 1455, 195);
    m_rtfIncidentName = richBox(QStringLiteral("rtfIncidentName"), 4095, 405, 3690, 375);
    label(QStringLiteral("lblDatePrepared"), QStringLiteral(" 2.  Date Prepared"), 7800, 0, 1440, 195);
    m_rtfDateP = richBox(QStringLiteral("rtfDateP"), 7815, 405, 1410, 360);
    label(QStringLiteral("lblTimeP"), QStringLiteral(" 3.  Time Prepared"), 9240, 0, 1575, 195);
    m_rtfTimeP = richBox(QStringLiteral("rtfTimeP"), 9255, 420, 1665, 375);

    buildPeriodBand({{15, 855, 10920, 690},
                     QStringLiteral(" 4.  Operational Period"),
                     {60, 30, 1695, 255},
                     {570, 330, 2655, 360},
                     {4185, 315, 2415, 360},
                     {7740, 270, 3135, 360},
                     10});

    m_rtfObjectives = richBox(QStringLiteral("rtfObjectives"), 15, 1575, 10920, 4290);
    m_cmdUp = forms::named(new QPushButton(c), QStringLiteral("cmdUp"));
    m_cmdDown = forms::named(new QPushButton(c), QStringLiteral("cmdDown"));
    m_rtfWeather = richBox(QStringLiteral("rtfWeather"), 15, 5880, 10920, 2385);
    m_cmdUp2 = forms::named(new QPushButton(c), QStringLiteral("cmdUp2"));
    m_cmdDown2 = forms::named(new QPushButton(c), QStringLiteral("cmdDown2"));
    m_rtfSafety = richBox(QStringLiteral("rtfSafety"), 15, 8280, 10920, 2385);
    for (forms::RichTextBox* b : {m_rtfObjectives, m_rtfWeather, m_rtfSafety}) {
        b->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        b->setFrameShape(QFrame::NoFrame);
    }
    for (QPushButton* b : {m_cmdUp, m_cmdUp2})
        b->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    for (QPushButton* b : {m_cmdDown, m_cmdDown2})
        b->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    for (QPushButton* b : {m_cmdUp, m_cmdDown, m_cmdUp2, m_cmdDown2})
        b->setFocusPolicy(Qt::NoFocus);
    connect(m_cmdUp, &QPushButton::clicked, this, [this] { cmdUp_Click(); });
    connect(m_cmdDown, &QPushButton::clicked, this, [this] { cmdDown_Click(); });
    connect(m_cmdUp2, &QPushButton::clicked, this, [this] { cmdUp2_Click(); });
    connect(m_cmdDown2, &QPushButton::clicked, this, [this] { cmdDown2_Click(); });

    QLabel* attachments =
        label(QStringLiteral("lblAttachments"),
              QStringLiteral(
                  "  8.                                                               Attachments (mark if "
                  "attached)"),
              0, 10665, 10935, 375, 9.75);
    attachments->setAutoFillBackground(true);
    QPalette grey = attachments->palette();
    grey.setColor(QPalette::Window, QColor(0xCC, 0xCC, 0xCC));
    attachments->setPalette(grey);
    int other = 0;
    for (int i = 0; i < 15; ++i) {
        const Attachment& a = kAttachments[i];
        auto* box = forms::named(new QCheckBox(a.caption ? QString::fromLatin1(a.caption) : QString(), c),
                                 QStringLiteral("chk"), i);
        box->setFont(QFont(QStringLiteral("Arial"), 10));
        box->setAutoFillBackground(true);
        // The form's own white, not the style's base colour (a light grey on some desktops).
        QPalette white = box->palette();
        white.setColor(QPalette::Window, Qt::white);
        box->setPalette(white);
        forms::placeTwips(box, a.left, a.top, a.width, a.height);
        box->installEventFilter(this);
        connect(box, &QCheckBox::clicked, this, [this] { markChanged(); });
        m_chk[i] = box;
        if (!a.caption) {
            m_rtfOther[other] = richBox(QStringLiteral("rtfOther"), a.fieldLeft, a.fieldTop, a.fieldWidth,
                                        285, nullptr, other);
            ++other;
        }
    }

    label(QStringLiteral("lblPreparedBy"), QStringLiteral(" 9.  Prepared by (Planning Section Chief)"), 45,
          12975, 4320, 255);
    m_rtfPreparedBy = richBox(QStringLiteral("rtfPreparedBy"), 15, 13260, 5415, 285);
    label(QStringLiteral("lblApprovedBy"), QStringLiteral(" 10.  Approved by (Incident Commander)"), 5445,
          12975, 4425, 255);
    m_rtfApprovedBy = richBox(QStringLiteral("rtfApprovedBy"), 5460, 13260, 5460, 285);
    label(QStringLiteral("lblICS202"), QStringLiteral("ICS 202"), 105, 13575, 855, 255, 9.75);
    m_lblFinal =
        label(QStringLiteral("lblFinal"), QStringLiteral("Final"), 5017, 13575, 900, 255, 9.75, true);
    label(QStringLiteral("Label1"), QStringLiteral("Page"), 8085, 13575, 510, 270, 9.75);
    m_rtfPg = richBox(QStringLiteral("rtfPg"), 8580, 13590, 345, 330);
    label(QStringLiteral("Label2"), QStringLiteral("of"), 8910, 13575, 255, 210, 9.75);
    m_rtfNumPg = richBox(QStringLiteral("rtfNumPg"), 9135, 13590, 345, 330);
    label(QStringLiteral("Label3"), QStringLiteral("ICS 202 Forms"), 9525, 13575, 1425, 225, 9.75);
    m_txtHidden1 = forms::named(new QLineEdit(QStringLiteral("txtHidden1"), c), QStringLiteral("txtHidden1"));
    forms::placeTwips(m_txtHidden1, 120, 1800, 615, 375);
    m_txtHidden1->setFocusPolicy(Qt::NoFocus);
    // Behind the objectives, out of the user's sight.
    m_txtHidden1->lower();

    addLine(QStringLiteral("Line4"), 0, 0, 10920, 0);
    addLine(QStringLiteral("linLeftOpPeriod"), 0, 0, 0, 13560);
    addLine(QStringLiteral("linRightOpPeriod"), 10935, 0, 10935, 13560);
    addLine(QStringLiteral("Line11"), 0, 13560, 10935, 13560);
    addLine(QStringLiteral("Line9"), 4080, 0, 4080, 840);
    addLine(QStringLiteral("Line5"), 7800, 0, 7800, 840);
    addLine(QStringLiteral("Line1"), 9240, 0, 9240, 840);
    addLine(QStringLiteral("linAboveOpPeriod"), 0, 840, 10935, 840);
    addLine(QStringLiteral("linBelowOpPeriod"), 0, kBelowOpPeriod, 10935, kBelowOpPeriod);
    addLine(QStringLiteral("linObjectivesWeather"), 0, 5865, 10935, 5865);
    addLine(QStringLiteral("linWeatherSafety"), 0, 8265, 10935, 8265);
    addLine(QStringLiteral("linSafetyAttachments"), 0, kAboveAttachments, 10935, kAboveAttachments);
    addLine(QStringLiteral("Line16"), 0, 11025, 10935, 11025);
    addLine(QStringLiteral("Line13"), 0, 11025, 10935, 11025);
    addLine(QStringLiteral("Line6"), 0, 12960, 10935, 12960);
    addLine(QStringLiteral("Line7"), 5445, 12960, 5445, 13560);

    // Field handlers.
    enterMovesTo(m_rtfTimeP, [this] { return m_rtfObjectives; });
    popupFamilyOnFields();
    for (forms::RichTextBox* b : {m_rtfObjectives, m_rtfWeather, m_rtfSafety}) {
        changeFamily(b);
        focusFamily(b, true);
    }
    for (forms::RichTextBox* b : m_rtfOther) {
        changeFamily(b);
        focusFamily(b);
    }
    changeFamily(m_rtfApprovedBy);
    focusFamily(m_rtfApprovedBy);

    designPlaces();
    placeSections();
}

void frm202::designPlaces() {
    m_objectives = {1575, 4290};
    m_weather = {5880, 2385};
    m_safety = {8280, 2385};
}

void frm202::placeSections() {
    forms::placeTwips(m_rtfObjectives, 15, m_objectives.top, 10920, m_objectives.height);
    forms::placeTwips(m_rtfWeather, 15, m_weather.top, 10920, m_weather.height);
    forms::placeTwips(m_rtfSafety, 15, m_safety.top, 10920, m_safety.height);
    const int first = m_weather.top - 15;
    const int second = m_safety.top - 15;
    line(QStringLiteral("linObjectivesWeather"))->setEnds(0, first, 10935, first);
    line(QStringLiteral("linWeatherSafety"))->setEnds(0, second, 10935, second);
    forms::placeTwips(m_cmdUp, 10665, m_objectives.top + m_objectives.height - kButtonHeight - 15, 255,
                      kButtonHeight);
    forms::placeTwips(m_cmdDown, 10665, m_weather.top + 15, 255, kButtonHeight);
    forms::placeTwips(m_cmdUp2, 10665, m_weather.top + m_weather.height - kButtonHeight - 15, 255,
                      kButtonHeight);
    forms::placeTwips(m_cmdDown2, 10665, m_safety.top + 15, 255, kButtonHeight);
    for (QPushButton* b : {m_cmdUp, m_cmdDown, m_cmdUp2, m_cmdDown2})
        b->raise();
}

// The boundary buttons mark nothing changed; every save writes the places.
void frm202::cmdUp_Click() {
    if (m_objectives.height <= kSmallest) return;
    m_objectives.height -= kStep;
    m_weather.top -= kStep;
    m_weather.height += kStep;
    placeSections();
}

void frm202::cmdDown_Click() {
    if (m_weather.height <= kSmallest) return;
    m_objectives.height += kStep;
    m_weather.top += kStep;
    m_weather.height -= kStep;
    placeSections();
}

void frm202::cmdUp2_Click() {
    if (m_weather.height <= kSmallest) return;
    m_weather.height -= kStep;
    m_safety.top -= kStep;
    m_safety.height += kStep;
    placeSections();
}

void frm202::cmdDown2_Click() {
    if (m_safety.height <= kSmallest) return;
    m_weather.height += kStep;
    m_safety.top += kStep;
    m_safety.height -= kStep;
    placeSections();
}

void frm202::addNewForm() {
    m_rtfObjectives->setText(
        QStringLiteral("5. General Control Objectives for the incident (include alternatives) \r\n"));
    m_rtfWeather->setText(QStringLiteral("6. Weather Forecast for Period \r\n"));
    m_rtfSafety->setText(QStringLiteral("7. General Safety Message \r\n"));
    for (int k = 0; k < 7; ++k)
        m_rtfOther[k]->setText(QString::fromLatin1(kAttachments[8 + k].fieldText));
    publishHeights();
}

void frm202::publishHeights() const {
    const auto pixels = [](int twips) { return static_cast<qint16>(std::lround(twips / 15.0)); };
    ProgramState& s = State();
    s.gObjectivesHeight = pixels(m_objectives.height);
    s.gWeatherHeight = pixels(m_weather.height);
    s.gSafetyHeight = pixels(m_safety.height);
}

bool frm202::readDetails(qint32, QString* error) {
    QString reason;
    const auto names = ColumnsAt(State().gDbConnection, QStringLiteral("ICS202"), 12, 33, &reason);
    if (!names) {
        *error = reason;
        return false;
    }
    m_attachColumns = *names;
    return true;
}

void frm202::showBody(const StoredRow& row) {
    // The body lives in the form's own row: without it the form keeps what it shows.
    if (!row.found) return;
    showStored(m_rtfObjectives, row.value(QStringLiteral("GenControlObj")));
    showStored(m_rtfWeather, row.value(QStringLiteral("WeatherForecast")));
    showStored(m_rtfSafety, row.value(QStringLiteral("SafetyMsg")));
    for (int i = 0; i < 15; ++i) {
        const QVariant flag = row.value(m_attachColumns.value(i));
        // A box without a stored tick is cleared: a reload shows what is stored.
        m_chk[i]->setChecked(!vb::IsNull(flag) && flag.isValid() && vb::CLng(flag) != 0);
    }
    for (int k = 0; k < 7; ++k)
        showStored(m_rtfOther[k], row.value(m_attachColumns.value(15 + k)));

    designPlaces();
    if (const auto y = boundaryOf(row.value(QStringLiteral("WeatherSpecs")));
        y && *y - kBelowOpPeriod - 15 > kSmallest && *y + 15 < kAboveAttachments) {
        m_objectives.height = *y - kBelowOpPeriod - 15;
        m_weather.top = *y + 15;
    }
    if (const auto y = boundaryOf(row.value(QStringLiteral("SafetySpecs")))) {
        const int weatherHeight = *y - (m_weather.top - 15) - 15;
        const int safetyHeight = kAboveAttachments - *y - 15;
        if (weatherHeight > kSmallest && safetyHeight > kSmallest) {
            m_weather.height = weatherHeight;
            m_safety.top = *y + 15;
            m_safety.height = safetyHeight;
        }
    }
    placeSections();
    publishHeights();
    showStored(m_rtfApprovedBy, row.value(QStringLiteral("ApprovedBy")));
}

bool frm202::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QCheckBox*>(watched);
    if (box && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const int index = forms::arrayIndex(box);
        QPalette p = box->palette();
        // The uncaptioned boxes are too small to show the focus: they take the shadow colour.
        const bool shade = event->type() == QEvent::FocusIn && index >= 8;
        p.setColor(QPalette::Window, shade ? palette().color(QPalette::Dark) : QColor(Qt::white));
        box->setPalette(p);
    }
    return FormEditor::eventFilter(watched, event);
}

std::optional<Ics202Content> frm202::content202() const {
    Ics202Content c;
    c.header = HeaderOf(*this, m_rtfIncidentName);
    c.objectives = RichOf(m_rtfObjectives);
    c.weather = RichOf(m_rtfWeather);
    c.safety = RichOf(m_rtfSafety);
    c.preparedBy = RichOf(m_rtfPreparedBy);
    c.approvedBy = RichOf(m_rtfApprovedBy);
    c.weatherPlace = {static_cast<float>(m_weather.top), static_cast<float>(m_weather.height)};
    c.safetyPlace = {static_cast<float>(m_safety.top), static_cast<float>(m_safety.height)};
    for (int i = 0; i < 15; ++i)
        c.attachments[i] = m_chk[i]->isChecked();
    for (int k = 0; k < 7; ++k)
        c.otherNames[k] = RichOf(m_rtfOther[k]);
    return c;
}

QList<forms::RichTextBox*> frm202::spellCheckFields() const {
    return {m_rtfObjectives, m_rtfWeather, m_rtfSafety};
}

} // namespace rusko
