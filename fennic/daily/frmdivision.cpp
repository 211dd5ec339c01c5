#include "fennic/daily/frmdivision.h"

#include "fennic/daily/clsdaily.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/sortfilter.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/entryvalues.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/forms.h"
#include "platform/forms/lists.h"
#include "platform/vb/datetime.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace fennic {

namespace {

const QString kDivisionCaption = QStringLiteral("Divisions");
const QString kProgramTitle = QStringLiteral("Fennic");

// Divisions of a listed incident; a shift missing from l_shift lists an empty code.
const QString kListSql = QStringLiteral(
    "SELECT d.DivisionID, d.DivisionCode, d.DivisionDate, d.FedPct, d.StatePct, d.OtherPct, d.Description, "
    "i.IncidentNumber, coalesce(s.ShiftCode, '') AS ShiftCode FROM Division d "
    "JOIN Incidents i ON i.IncidentID = d.IncidentID LEFT JOIN l_shift s ON s.ShiftID = d.ShiftID");

void tell(const QString& text) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::None, kProgramTitle);
}

// A failure of the record's: a lost link already told in this action is not told again.
void tellFailure(const QString& text) {
    if (MayTellFailure()) tell(text);
}

QString plainNumber(double v) {
    return QString::number(v, 'g', 8);
}

double numberOf(const QLineEdit* box) {
    return box->text().trimmed().toDouble();
}

QString dateText(const QVariant& v) {
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
}

} // namespace

frmDivision::frmDivision(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmDivision"));
    forms::setCloseQuestion(this, [this] { return QueryUnload(); });
    forms::setTag(this, QStringLiteral("Division"));
    setWindowTitle(kDivisionCaption);
    build();

    SetUpperCase(txtDivisionCode);
    SetNumericOnly(txtFedPct);
    SetNumericOnly(txtStatePct);
    SetNumericOnly(txtOtherPct);
    Set_Mode(true);
    InitSortColumns();
    mclsSort.SetSortList(forms::tag(msFlex));
    msOrderBy = mclsSort.SortCriteria();
    forms::markListsUnread(this, !LoadLists());
    LoadGrid();
    ShowRecordCount();
    cmdNew_Click();
}

void frmDivision::build() {
    resize(forms::twipsToPixels(QSize(6975, 4560), this));
    msFlex = forms::named(new forms::FlexGrid(this), QStringLiteral("msFlex"));
    picForm = forms::named(new QWidget(this), QStringLiteral("picForm"));

    const auto label = [this](const QString& text, int left, int top, int width) {
        auto* l = new QLabel(text, picForm);
        forms::placeTwips(l, left, top, width, 255);
        return l;
    };
    const auto box = [this](const char* name, int left, int top, int width, int maxLength) {
        auto* b = forms::named(new QLineEdit(picForm), QString::fromLatin1(name));
        forms::placeTwips(b, left, top, width, 315);
        forms::limitTyping(b, maxLength);
        b->installEventFilter(this);
        return b;
    };
    label(QStringLiteral("Mode:"), 30, 30, 540);
    lblMode = forms::named(label({}, 600, 30, 630), QStringLiteral("lblMode"));
    label(QStringLiteral("Records:"), 1230, 30, 780);
    lblNumRecords = forms::named(label({}, 2040, 30, 480), QStringLiteral("lblNumRecords"));

    label(QStringLiteral("Division"), 90, 420, 1100);
    txtDivisionCode = box("txtDivisionCode", 1230, 390, 405, 2);
    lblType =
        forms::named(label(QStringLiteral("<u>Incident</u>"), 90, 810, 1100), QStringLiteral("lblType"));
    lblType->setToolTip(QStringLiteral("Goto Incident Display"));
    cboIncident = forms::named(new QComboBox(picForm), QStringLiteral("cboIncident"));
    forms::placeTwips(cboIncident, 1230, 780, 1605, 315);
    lblShift =
        forms::named(label(QStringLiteral("<u>Shift</u>"), 90, 1230, 1100), QStringLiteral("lblShift"));
    lblShift->setToolTip(QStringLiteral("Goto Shift Display"));
    cboShift = forms::named(new QComboBox(picForm), QStringLiteral("cboShift"));
    forms::placeTwips(cboShift, 1230, 1200, 735, 315);
    for (QLabel* link : {lblType, lblShift}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    label(QStringLiteral("Date"), 90, 1650, 1100);
    ssdtcboDivisionDate = forms::named(new forms::DatePicker(picForm), QStringLiteral("ssdtcboDivisionDate"));
    forms::placeTwips(ssdtcboDivisionDate, 1230, 1620, 1575, 315);

    label(QStringLiteral("Fed %"), 2960, 420, 900);
    txtFedPct = box("txtFedPct", 3900, 390, 465, 3);
    label(QStringLiteral("State %"), 2960, 810, 900);
    txtStatePct = box("txtStatePct", 3900, 780, 465, 3);
    label(QStringLiteral("Other %"), 2960, 1230, 900);
    txtOtherPct = box("txtOtherPct", 3900, 1200, 465, 3);
    label(QStringLiteral("Description"), 2960, 1650, 900);
    txtDescription = box("txtDescription", 3900, 1620, 2505, 25);

    const auto button = [this](const char* name, const QString& caption, int left) {
        auto* b = forms::named(new QPushButton(caption, picForm), QString::fromLatin1(name));
        forms::placeTwips(b, left, 2100, 885, 375);
        return b;
    };
    cmdExit = button("cmdExit", QStringLiteral("&Exit"), 90);
    cmdNew = button("cmdNew", QStringLiteral("&New"), 1080);
    cmdDelete = button("cmdDelete", QStringLiteral("&Delete"), 2070);
    cmdCopy = button("cmdCopy", QStringLiteral("&Copy"), 3060);
    cmdSave = button("cmdSave", QStringLiteral("&Save"), 4050);
    cmdRefresh = button("cmdRefresh", QStringLiteral("&Refresh"), 5040);
    cmdSortFilter = button("cmdSortFilter", QStringLiteral("Sort/&Filter"), 6030);
    connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdSortFilter, &QPushButton::clicked, this, [this] { ShowSortFilter(); });
    connect(msFlex, &forms::FlexGrid::Click, this, [this] { msFlex_Click(); });
}

void frmDivision::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int panel = forms::twipsToPixelsY(2580, this);
    picForm->setGeometry(0, height() - panel, width(), panel);
    msFlex->setGeometry(0, 0, std::max(0, width() - forms::twipsToPixelsX(150, this)),
                        std::max(0, height() - panel - forms::twipsToPixelsY(520, this)));
}

bool frmDivision::Check_Precent() const {
    return numberOf(txtFedPct) + numberOf(txtStatePct) + numberOf(txtOtherPct) == 100.0;
}

void frmDivision::ClearControls() {
    txtDivisionCode->clear();
    txtDescription->clear();
    cboIncident->setCurrentIndex(-1);
    cboShift->setCurrentIndex(-1);
    txtFedPct->setText(QStringLiteral("0"));
    txtStatePct->setText(QStringLiteral("0"));
    txtOtherPct->setText(QStringLiteral("0"));
}

void frmDivision::Set_Mode(bool newMode) {
    mbNew = newMode;
    lblMode->setText(newMode ? QStringLiteral("New") : QStringLiteral("Update"));
    txtDivisionCode->setFocus();
}

void frmDivision::Set_Fields() {
    mclsDivision.DivisionId = mlDivisionId;
    mclsDivision.IncidentId = cboIncident->currentIndex() < 0 ? 0 : cboIncident->currentData().toInt();
    mclsDivision.ShiftId = cboShift->currentIndex() < 0 ? 0 : cboShift->currentData().toInt();
    mclsDivision.setDivisionCode(txtDivisionCode->text());
    mclsDivision.setDescription(txtDescription->text());
    mclsDivision.setDivisionDate(dateText(ssdtcboDivisionDate->value()));
    mclsDivision.FedPct = static_cast<float>(numberOf(txtFedPct));
    mclsDivision.StatePct = static_cast<float>(numberOf(txtStatePct));
    mclsDivision.OtherPct = static_cast<float>(numberOf(txtOtherPct));
}

std::optional<int> frmDivision::Get_cboListIndex(const QComboBox* list, qint32 id) {
    const int i = list->findData(id);
    return i < 0 ? std::nullopt : std::optional<int>(i);
}

void frmDivision::RefreshDisplay() {
    forms::Hourglass wait;
    LoadGrid();
    ShowRecordCount();
}

void frmDivision::ShowRecordCount() {
    lblNumRecords->setText(QString::number(mlRecordCount));
}

void frmDivision::InitSortColumns() {
    if (mclsSort.ListCount() != -1) return;
    // Qualified: the shift table has a Description of its own.
    mclsSort.AddColumn(QStringLiteral("Incident"), QStringLiteral("i.IncidentNumber"), false);
    mclsSort.AddColumn(QStringLiteral("Division"), QStringLiteral("d.DivisionCode"), false);
    mclsSort.AddColumn(QStringLiteral("Shift"), QStringLiteral("s.ShiftCode"), false);
    mclsSort.AddColumn(QStringLiteral("Date"), QStringLiteral("d.DivisionDate"), false);
    mclsSort.AddColumn(QStringLiteral("Fed %"), QStringLiteral("d.FedPct"), true);
    mclsSort.AddColumn(QStringLiteral("State %"), QStringLiteral("d.StatePct"), true);
    mclsSort.AddColumn(QStringLiteral("Other %"), QStringLiteral("d.OtherPct"), true);
    mclsSort.AddColumn(QStringLiteral("Description"), QStringLiteral("d.Description"), false);
}

void frmDivision::ShowSortFilter() {
    InitSortColumns();
    const auto take = [this] {
        forms::setTag(msFlex, mclsSort.SortList());
        msOrderBy = mclsSort.SortCriteria();
        const QString where = mclsSort.WhereClause();
        msWhere = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where + QLatin1Char(' ');
        msWhereParameters = where.isEmpty() ? QVariantList() : mclsSort.WhereParameters();
    };
    ShowSortFilterDialog(mclsSort, false, this, take, [this] { RefreshDisplay(); });
}

bool frmDivision::LoadLists() {
    // Each list is replaced only once its rows came.
    ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral("SELECT incidentid, incidentnumber FROM incidents ORDER BY incidentnumber"));
    if (!rs) return false;
    cboIncident->clear();
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString number = rs->Value(1).toString().trimmed();
        if (!number.isEmpty()) cboIncident->addItem(number, rs->Value(0).toInt());
    }
    CloseRecordset(rs);
    rs = OpenRecordset(QStringLiteral("SELECT shiftid, shiftcode FROM l_shift ORDER BY shiftcode"));
    if (!rs) return false;
    cboShift->clear();
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString code = rs->Value(1).toString().trimmed();
        if (!code.isEmpty()) cboShift->addItem(code, rs->Value(0).toInt());
    }
    CloseRecordset(rs);
    return true;
}

void frmDivision::FormatGrid() {
    msFlex->setCols(9);
    msFlex->setRows(2);
    static const struct {
        const char* header;
        int width;
    } columns[] = {{"", 0},          {"Division", 700}, {"Incident", 1000},
                   {"Shift", 500},   {"Date", 1000},    {"Fed %", 700},
                   {"State %", 700}, {"Other %", 700},  {"Description", 3000}};
    for (int c = 0; c < 9; ++c) {
        msFlex->setTextMatrix(0, c, QString::fromLatin1(columns[c].header));
        msFlex->setColWidth(c, columns[c].width);
        if (c > 0) msFlex->setColAlignment(c, forms::FlexGrid::Align::Left);
    }
}

void frmDivision::LoadGrid() {
    forms::Hourglass wait;
    // The list shown stays when its rows cannot be read.
    ado::RecordsetPtr rs = OpenRecordset(kListSql + msWhere + msOrderBy, msWhereParameters);
    if (!rs) return;
    msFlex->Clear();
    FormatGrid();
    mlRecordCount = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        ++mlRecordCount;
        const QStringList cells = {rs->Value(QStringLiteral("divisionid")).toString(),
                                   rs->Value(QStringLiteral("divisioncode")).toString().trimmed(),
                                   rs->Value(QStringLiteral("incidentnumber")).toString().trimmed(),
                                   rs->Value(QStringLiteral("shiftcode")).toString().trimmed(),
                                   dateText(rs->Value(QStringLiteral("divisiondate"))),
                                   plainNumber(rs->Value(QStringLiteral("fedpct")).toDouble()),
                                   plainNumber(rs->Value(QStringLiteral("statepct")).toDouble()),
                                   plainNumber(rs->Value(QStringLiteral("otherpct")).toDouble()),
                                   rs->Value(QStringLiteral("description")).toString().trimmed()};
        msFlex->AddItem(cells.join(QLatin1Char('\t')), mlRecordCount);
    }
    if (mlRecordCount > 0) msFlex->RemoveItem(mlRecordCount + 1);
    CloseRecordset(rs);
    FitFlexColumns(msFlex);
}

QString frmDivision::listRow(qint32 id) const {
    return QStringList({QString::number(id), mclsDivision.DivisionCode(), cboIncident->currentText(),
                        cboShift->currentText(), mclsDivision.DivisionDate(),
                        plainNumber(mclsDivision.FedPct), plainNumber(mclsDivision.StatePct),
                        plainNumber(mclsDivision.OtherPct), mclsDivision.Description()})
        .join(QLatin1Char('\t'));
}

void frmDivision::msFlex_Click() {
    forms::Hourglass wait;
    mlDivisionId = msFlex->TextMatrix(msFlex->Row(), 0).toInt();
    if (!mclsDivision.RetriveRecord(mlDivisionId)) {
        tellFailure(QStringLiteral("Unable To Retrive Division Record: ") +
                    mclsDivision.mclsError.description);
        return;
    }
    txtDivisionCode->setText(mclsDivision.DivisionCode());
    txtDescription->setText(mclsDivision.Description());
    txtFedPct->setText(plainNumber(mclsDivision.FedPct));
    txtStatePct->setText(plainNumber(mclsDivision.StatePct));
    txtOtherPct->setText(plainNumber(mclsDivision.OtherPct));
    if (cboIncident->count() > 0)
        cboIncident->setCurrentIndex(Get_cboListIndex(cboIncident, mclsDivision.IncidentId).value_or(0));
    if (cboShift->count() > 0)
        cboShift->setCurrentIndex(Get_cboListIndex(cboShift, mclsDivision.ShiftId).value_or(0));
    const std::optional<QDate> day = ReadDate(mclsDivision.DivisionDate());
    ssdtcboDivisionDate->setValue(day ? QVariant(*day) : QVariant());
    Set_Mode(false);
    keepShownValues();
}

void frmDivision::cmdNew_Click() {
    ClearControls();
    Set_Mode(true);
    cboShift->setCurrentIndex(cboShift->findText(QStringLiteral("D")));
    keepShownValues();
}

bool frmDivision::OfferCatchUpCopy() {
    const QVariant picked = ssdtcboDivisionDate->value();
    if (picked.isNull()) return false;
    const QDate day = picked.toDate();
    const QDate today = vb::Today().date();
    if (today <= day) return true;
    const forms::Answer a =
        forms::msgBox(QStringLiteral("Auto Copy This Division To Catch Up To Current Date: ") +
                          today.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char('?'),
                      forms::Buttons::YesNo, forms::Icon::Question, QStringLiteral("Auto Copy Division"), 1);
    if (a == forms::Answer::Yes) {
        forms::Hourglass wait;
        mclsDivision.Auto(day, mclsDivision.DivisionId);
        LoadGrid();
    }
    return true;
}

void frmDivision::cmdSave_Click() {
    if (!Check_Precent()) {
        tell(QStringLiteral("Fed%, State %, and Other % Must Total To 100%"));
        return;
    }
    forms::Hourglass wait;
    Set_Fields();
    if (mclsDivision.IncidentId == 0 || cboIncident->currentIndex() < 0 || cboShift->currentIndex() < 0) {
        tell(QStringLiteral("Choose An Incident And A Shift"));
        return;
    }
    if (mbNew) {
        if (!mclsDivision.InsertRecord()) {
            tellFailure(QStringLiteral("Unable To Insert New Division: ") +
                        mclsDivision.mclsError.description);
            return;
        }
        msFlex->AddItem(listRow(mclsDivision.DivisionId), std::max(1, msFlex->Row()));
        FitFlexColumns(msFlex);
        ++mlRecordCount;
        if (!OfferCatchUpCopy()) {
            // Without a date the panel keeps the division: as the stored one, so that Save again
            // stores its change on that row and not a second division.
            mlDivisionId = mclsDivision.DivisionId;
            ShowRecordCount();
            Set_Mode(false);
            keepShownValues();
            return;
        }
        ShowRecordCount();
        cmdNew_Click();
        return;
    }
    if (!mclsDivision.UpdateRecord()) {
        tellFailure(QStringLiteral("Unable To Update Division: ") + mclsDivision.mclsError.description);
        return;
    }
    const QStringList cells = listRow(mclsDivision.DivisionId).split(QLatin1Char('\t'));
    for (int c = 1; c < 9; ++c)
        msFlex->setTextMatrix(msFlex->Row(), c, cells.at(c));
    FitFlexColumns(msFlex);
    cmdNew_Click();
}

void frmDivision::cmdCopy_Click() {
    if (!mclsDivision.CopyRecord(mlDivisionId, QString())) {
        tellFailure(QStringLiteral("Unable To Copy Current Division"));
        return;
    }
    LoadGrid();
    ShowRecordCount();
}

void frmDivision::cmdDelete_Click() {
    forms::Hourglass wait;
    if (mlDivisionId <= 0) {
        tell(QStringLiteral("No Division Selected For Delete"));
        return;
    }
    if (!mclsDivision.DeleteRecord()) {
        tellFailure(QStringLiteral("Unable To Delete Division: ") + mclsDivision.mclsError.description);
        return;
    }
    msFlex->RemoveItem(msFlex->Row());
    mlRecordCount = std::max(0, mlRecordCount - 1);
    cmdNew_Click();
    ShowRecordCount();
}

void frmDivision::ReloadLists() {
    // Incidents and shifts added meanwhile (a shift through the Shift caption) come in too,
    // keeping what the panel shows.
    const bool unchanged = !typingChanged();
    const QVariant incident = cboIncident->currentData();
    const QVariant shift = cboShift->currentData();
    forms::markListsUnread(this, !LoadLists());
    cboIncident->setCurrentIndex(incident.isValid() ? cboIncident->findData(incident) : -1);
    cboShift->setCurrentIndex(shift.isValid() ? cboShift->findData(shift) : -1);
    if (cboShift->currentIndex() < 0 && mbNew)
        cboShift->setCurrentIndex(cboShift->findText(QStringLiteral("D")));
    if (unchanged) keepShownValues();
}

void frmDivision::cmdRefresh_Click() {
    ReloadLists();
    LoadGrid();
    ShowRecordCount();
}

bool frmDivision::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        SetStatus(windowTitle());
        // Back from the Shift or Incident window the lists offer what was added there.
        ReloadLists();
    }
    return QWidget::event(event);
}

void frmDivision::keyPressEvent(QKeyEvent* event) {
    // Only a key no box took: Escape on an open list closes the list alone.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmDivision::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblType) clsWindow::instance().ShowTag(QStringLiteral("Incident"));
        if (watched == lblShift) clsWindow::instance().ShowTag(QStringLiteral("Shift"));
    }
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) box->selectAll();
    }
    return QWidget::eventFilter(watched, event);
}

bool frmDivision::typingChanged() const {
    return forms::entryValues(picForm) != m_shownValues;
}

void frmDivision::keepShownValues() {
    m_shownValues = forms::entryValues(picForm);
}

bool frmDivision::QueryUnload() {
    return forms::mayCloseWithTyping(
        {}, [this] { return typingChanged(); }, [this] { cmdSave_Click(); }, this);
}

void frmDivision::closeEvent(QCloseEvent* event) {
    if (!forms::mayClose(this)) {
        event->ignore();
        return;
    }
    clsWindow::instance().HideWindow(this);
    QWidget::closeEvent(event);
}

} // namespace fennic
