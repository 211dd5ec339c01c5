/*
 * Lays out the invoice window, fills its lists by query and turns the user's picks into a report
 * run, a saved release date or a withdrawn invoice. A pick narrows what follows it: contractor to
 * agreements, agreement to equipment, equipment to invoices, last date and release. The contractor
 * and agreement ids live in the window, while the equipment, invoice, print mode and report number
 * live in the shared RunState, which the report code is run from. An id therefore has to be stored
 * before the method that queries by it is called. Handlers that read or write the database go
 * through RunAction with the window's guard, and run checks its input before it prepares and shows
 * a report.
 */
#include "scrivo/form7.h"

#include "corvane/dberror.h"
#include "corvane/functions.h"
#include "corvane/invoices.h"
#include "corvane/masktodate.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/forms/widgets.h"
#include "platform/vb/datetime.h"
#include "platform/vb/error.h"
#include "scrivo/equipinvoices.h"
#include "scrivo/getsql.h"
#include "scrivo/guard.h"
#include "scrivo/invoiceparts.h"
#include "scrivo/invoicesql.h"
#include "scrivo/invoicewidgets.h"
#include "scrivo/processinvoice.h"
#include "scrivo/showreport.h"
#include "scrivo/startup.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace scrivo {

using namespace invoicesql;

namespace {

// Ten characters when filled, such as 07/04/2024. typedDate and the setText calls here use
// MM/dd/yyyy, so mask and format have to change together.
const QString kDateMask = QStringLiteral("##/##/####");

// Tells the user that the equipment id led to no row in Resources. It does not stop anything by
// itself: releaseLookup and cmdSave_Click return right after it.
void dataError() {
    forms::msgBox(
        QStringLiteral("There seems to be something wrong in the data. \r\nThe contractor you have selected "
                       "does not seem to be a resource."),
        forms::Buttons::OK, forms::Icon::Critical, QStringLiteral("Data Error"));
}

QLabel* heading(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Title"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Builds a framed column of radio buttons and stores each one in the caller's array at its control
// index, starting at first. With first = 1 and three captions, slots 1 to 3 are filled and slot 0
// stays null, so the array needs first + captions.size() slots.
QGroupBox* optionFrame(QWidget* parent, const QString& caption, const QString& base, int first,
                       const QStringList& captions, QRadioButton** buttons) {
    auto* frame = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(frame);
    for (int i = 0; i < captions.size(); ++i) {
        buttons[first + i] = InvoiceOption(frame, forms::arrayName(base, first + i), captions[i]);
        layout->addWidget(buttons[first + i]);
    }
    return frame;
}

// No date when a key typed into the box was refused: what is left is not the date meant.
QDate typedDate(const forms::MaskedEdit* box) {
    if (box->refusedTyping()) return {};
    // An unfinished entry or a day that does not exist, such as 02/30/2024, also gives an invalid
    // QDate, so callers test isValid() instead of comparing texts.
    return QDate::fromString(box->text(), QStringLiteral("MM/dd/yyyy"));
}

} // namespace

Form7::Form7(QWidget* parent)
    : QWidget(parent)
    // A pick that could not be read leaves the choices the window's later reads and runs go by.
    , m_guard(this, [this](forms::WindowState& s) {
        // The item-change handlers overwrite these ids before their queries run, so a failed read
        // would otherwise leave a new id beside an old list. A further id kept in the window and
        // set that way belongs here too.
        s.hold(m_contractorID);
        s.hold(m_agreementID);
    }) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("OF-286"));
    // The window frees itself when closed, which is why the factory at the end of the file can
    // create it without a parent. No pointer to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QGridLayout(this);
    layout->addWidget(heading(this, QStringLiteral("Emergency Equipment - Use Invoice\nand/or")), 0, 0, 1, 4);
    layout->addWidget(heading(this, QStringLiteral("Itemized Deductions")), 1, 0, 1, 4);

    // Spans three rows so that it stands beside the three pickers in rows 2 to 4.
    layout->addWidget(optionFrame(this, QStringLiteral("Select Type"), QStringLiteral("optType"), 0,
                                  {QStringLiteral("Contract Equipment"), QStringLiteral("Contract Crews"),
                                   QStringLiteral("Other Contracts")},
                                  optType),
                      2, 0, 3, 1);
    dbcContractors = forms::named(new forms::DataCombo(this), QStringLiteral("dbcContractors"));
    dbcAgreements = forms::named(new forms::DataCombo(this), QStringLiteral("dbcAgreements"));
    dbcEquipments = forms::named(new forms::DataCombo(this), QStringLiteral("dbcEquipments"));
    const struct {
        const char* label;
        forms::DataCombo* combo;
    } pickers[] = {
        {"Contractor:", dbcContractors}, {"Agreement:", dbcAgreements}, {"Equipment:", dbcEquipments}};
    // Counts the grid rows from here to the buttons. The last widget placed in a row carries the
    // row++, so the widgets before it share that row; a new row has to keep to this.
    int row = 2;
    for (const auto& p : pickers) {
        layout->addWidget(new QLabel(QString::fromLatin1(p.label), this), row, 1);
        layout->addWidget(p.combo, row++, 2, 1, 2);
    }

    mskLastDate =
        forms::named(new forms::MaskedEdit(kDateMask, QString(), this), QStringLiteral("mskLastDate"));
    cmdLastCal = forms::named(new QPushButton(QStringLiteral("..."), this), QStringLiteral("cmdLastCal"));
    layout->addWidget(new QLabel(QStringLiteral("Last Date Included on Invoice:"), this), row, 1);
    layout->addWidget(mskLastDate, row, 2);
    layout->addWidget(cmdLastCal, row++, 3);

    auto* release = new QGroupBox(QStringLiteral("Release Date/Time"), this);
    auto* releaseLayout = new QGridLayout(release);
    mskDate = forms::named(new forms::MaskedEdit(kDateMask, QString(), release), QStringLiteral("mskDate"));
    cmdCalendar =
        forms::named(new QPushButton(QStringLiteral("..."), release), QStringLiteral("cmdCalendar"));
    dbcTime = forms::named(new forms::DataCombo(release), QStringLiteral("dbcTime"));
    cmdSave = forms::named(new QPushButton(QStringLiteral("Save Release Date/Time"), release),
                           QStringLiteral("cmdSave"));
    releaseLayout->addWidget(mskDate, 0, 0);
    releaseLayout->addWidget(cmdCalendar, 0, 1);
    releaseLayout->addWidget(dbcTime, 0, 2);
    releaseLayout->addWidget(cmdSave, 1, 0, 1, 3);
    layout->addWidget(release, row++, 1, 1, 3);

    // Numbered from 1, because the index doubles as gPrintMode: 1 draft, 2 original, 3 duplicate.
    // optPrint[0] stays null and must not be touched.
    layout->addWidget(optionFrame(this, QStringLiteral("Print Options"), QStringLiteral("optPrint"), 1,
                                  {QStringLiteral("Preview/Print DRAFT Invoice"),
                                   QStringLiteral("Preview/Print ORIGINAL Invoice"),
                                   QStringLiteral("Preview/Print DUPLICATE ORIGINAL Invoice")},
                                  optPrint),
                      row, 0, 1, 2);
    // Numbered from 0, the value reportKind returns: 0 both reports, 1 the OF-286 alone, 2 the
    // deductions alone.
    layout->addWidget(optionFrame(this, QStringLiteral("Report Options"), QStringLiteral("optDeduct"), 0,
                                  {QStringLiteral("OF-286 with Itemized Deductions"),
                                   QStringLiteral("OF-286 Only"), QStringLiteral("Itemized Deductions Only")},
                                  optDeduct),
                      row++, 2, 1, 2);
    lblDefPrinter =
        forms::named(new QLabel(QStringLiteral("This will print to your windows default Printer."), this),
                     QStringLiteral("lblDefPrinter"));
    lblDefPrinter->setStyleSheet(QStringLiteral("background-color: #ffffc0"));
    lblDefPrinter->setAlignment(Qt::AlignCenter);
    lblDefPrinter->hide();
    layout->addWidget(lblDefPrinter, row++, 0, 1, 4);
    tdblInvoices = forms::named(new forms::DataList(this), QStringLiteral("tdblInvoices"));
    tdblInvoices->hide();
    KeepRoomWhenHidden(lblDefPrinter);
    KeepRoomWhenHidden(tdblInvoices);
    AddInvoiceColumns(tdblInvoices);
    layout->addWidget(tdblInvoices, row++, 0, 1, 4);
    cmdDelete =
        forms::named(new QPushButton(QStringLiteral("Delete Last Invoice For Selected Resource"), this),
                     QStringLiteral("cmdDelete"));
    RunButton[0] = forms::named(new QPushButton(QStringLiteral("Preview/Print Invoice"), this),
                                QStringLiteral("RunButton"), 0);
    RunButton[1] = forms::named(new QPushButton(QStringLiteral("Send Invoice Directly To Printer"), this),
                                QStringLiteral("RunButton"), 1);
    // Enter goes to the direct print, not the preview. Qt acts on a default button within a
    // QDialog, and this window is a plain QWidget, hence the extra call for Enter.
    RunButton[1]->setDefault(true);
    forms::pressDefaultOnEnter(this);
    CloseOnEscape(this);
    layout->addWidget(cmdDelete, row, 0, 1, 2);
    layout->addWidget(RunButton[0], row, 2);
    layout->addWidget(RunButton[1], row, 3);

    // Kept out of the grid on purpose: cmdCalendar_Click moves it under the date box in use and
    // raises it above the other controls.
    mvCal = forms::named(new QCalendarWidget(this), QStringLiteral("mvCal"));
    mvCal->hide();
    adoContractors = forms::named(new forms::DataControl(this), QStringLiteral("adoContractors"));
    adoAgreements = forms::named(new forms::DataControl(this), QStringLiteral("adoAgreements"));
    adoEquipments = forms::named(new forms::DataControl(this), QStringLiteral("adoEquipments"));
    adoTime = forms::named(new forms::DataControl(this), QStringLiteral("adoTime"));
    adoInvoices = forms::named(new forms::DataControl(this), QStringLiteral("adoInvoices"));
    // The data controls stand behind the lists and are not meant to be seen. cmdDelete_Click also
    // reads the invoice rows straight from adoInvoices.
    for (forms::DataControl* c : {adoContractors, adoAgreements, adoEquipments, adoTime, adoInvoices})
        c->hide();

    // clicked is emitted for the user's click but not for setChecked, so code that checks a button
    // itself must also call the handler or set the state the handler would have set.
    for (int i = 0; i < 3; ++i)
        connect(optType[i], &QRadioButton::clicked, this,
                [this, i] { RunAction(m_guard, [&] { optType_Click(i); }); });
    // Starts at 1 because slot 0 of optPrint is null.
    for (int i = 1; i <= 3; ++i)
        connect(optPrint[i], &QRadioButton::clicked, this,
                [this, i] { RunAction(m_guard, [&] { optPrint_Click(i); }); });
    connect(dbcContractors, &forms::DataCombo::itemChange, this,
            [this] { RunAction(m_guard, [&] { dbcContractors_ItemChange(); }); });
    connect(dbcAgreements, &forms::DataCombo::itemChange, this,
            [this] { RunAction(m_guard, [&] { dbcAgreements_ItemChange(); }); });
    connect(dbcEquipments, &forms::DataCombo::itemChange, this,
            [this] { RunAction(m_guard, [&] { dbcEquipments_ItemChange(); }); });
    connect(dbcTime, &forms::DataCombo::itemChange, this, [this] {
        const QString t = dbcTime->columnValue(QStringLiteral("Time")).toString();
        // The list holds times as four characters, while saving reads hours and minutes around a
        // colon: 0730 becomes 07:30. A text of another length is left as it is.
        if (t.size() == 4) dbcTime->setText(t.left(2) + QLatin1Char(':') + t.mid(2));
    });
    // This handler and the calendar ones below run no query, so they are connected without
    // RunAction.
    connect(tdblInvoices, &forms::DataList::itemChange, this, [this] { tdblInvoices_RowChange(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { RunAction(m_guard, [&] { cmdSave_Click(); }); });
    connect(cmdDelete, &QPushButton::clicked, this,
            [this] { RunAction(m_guard, [&] { cmdDelete_Click(); }); });
    connect(cmdCalendar, &QPushButton::clicked, this, [this] { cmdCalendar_Click(false); });
    connect(cmdLastCal, &QPushButton::clicked, this, [this] { cmdCalendar_Click(true); });
    connect(mvCal, &QCalendarWidget::clicked, this, [this](QDate d) { mvCal_DateClick(d); });
    for (int i = 0; i < 2; ++i)
        connect(RunButton[i], &QPushButton::clicked, this,
                [this, i] { RunAction(m_guard, [&] { RunButton_Click(i); }); });

    RunAction([&] { load(); });
}

// Puts the window and the shared state into their starting position, then starts the opening
// reads. RunState outlives a single window, so the ids and modes of an earlier one have to be
// overwritten here.
void Form7::load() {
    RunState& s = State();
    mvCal->setSelectedDate(QDate::currentDate());
    // What needs no server first: a window whose lists could not be read still has its choices.
    optDeduct[0]->setChecked(true);
    optType[0]->setChecked(true);
    // Set directly because setChecked above does not emit clicked; it must agree with the button
    // that was checked. The same holds for gPrintMode below.
    s.gContractType = QStringLiteral("0");
    optPrint[1]->setChecked(true);
    s.gPrintMode = 1;
    tdblInvoices->hide();
    // Zero stands for no invoice picked, and run refuses a reprint while it is zero.
    s.gInvoiceID = 0;
    mskDate->clearText();
    mskLastDate->clearText();
    s.gEquipmentID = 0;
    m_reads = new forms::OpeningReads(this);
    m_reads->add([this] { FillContractors(adoContractors, dbcContractors); }, dbcContractors);
    m_reads->add(
        [this] {
            // The quoted alias is the name under which the dbcTime handler fetches the column, so
            // the two must stay the same.
            FillCombo(adoTime, dbcTime, QStringLiteral("SELECT \"time\" AS \"Time\" FROM L_Time ORDER BY 1"),
                      {}, QStringLiteral("Time"), QStringLiteral("Time"));
        },
        dbcTime);
    // The selection the time-recording program passed, once the lists are there to show it.
    m_reads->add([this] { preselect(); });
    m_reads->read();
}

// Works upwards from a resource id: the resource gives the contract type, its equipment gives the
// agreement, and the agreement gives the contractor. Where a step finds nothing to go on it
// returns, and what was set up to then stays.
void Form7::preselect() {
    RunState& s = State();
    const QString selected = s.gSelectedID.trimmed();
    if (selected.isEmpty() || selected == QLatin1String("0")) return;
    bool ok = false;
    // The first character is dropped whatever it is, so X1042 gives resource 1042. A remainder
    // that is empty or not a number ends the preselection without a message.
    const qint32 resourceID = selected.mid(1).toInt(&ok);
    if (!ok) return;
    const QString request =
        Scalar(QStringLiteral("SELECT RequestNumber FROM Resources WHERE ResourceID = ?"), {resourceID})
            .toString();
    // Gives the index of the type button: E-12 gives 0, C-4 gives 1, and anything else, an empty
    // number included, gives 2. populateEquipments filters on the same three groups.
    const int type = request.startsWith(QLatin1Char('C'), Qt::CaseInsensitive)   ? 1
                     : request.startsWith(QLatin1Char('E'), Qt::CaseInsensitive) ? 0
                                                                                 : 2;
    optType[type]->setChecked(true);
    // Called by hand since setChecked emits no clicked. It blanks the three pickers, so it has to
    // come before their texts are set further down.
    optType_Click(type);
    // A resource may have several pieces of equipment; the one with the lowest id is taken, so of
    // 40 and 52 it is 40.
    const ado::RecordsetPtr e =
        Rows(QStringLiteral("SELECT UniqueEquipmentName, AgreementID, EquipmentID FROM "
                            "Equipment WHERE ResourceID = ? ORDER BY EquipmentID LIMIT 1"),
             {resourceID});
    if (e->Eof()) return;
    // Both ids are needed before the calls below: setLastDate reads the equipment id and the two
    // populate methods read the agreement and contractor ids.
    m_agreementID = e->Value(1).toInt();
    s.gEquipmentID = e->Value(2).toInt();
    // The left join keeps an agreement whose contractor row is absent; its contractor name is then
    // null and shows as an empty text.
    const ado::RecordsetPtr a =
        Rows(QStringLiteral("SELECT A.AgreementNum, A.ContractorID, C.ContractorName FROM "
                            "Agreement A LEFT JOIN Contractor C ON A.ContractorID = "
                            "C.ContractorID WHERE A.AgreementID = ?"),
             {m_agreementID});
    if (!a->Eof()) m_contractorID = a->Value(1).toInt();
    setLastDate();
    populateAgreements();
    populateEquipments();
    if (!a->Eof()) {
        // Set after the lists were filled, so that the filling cannot replace the text shown.
        dbcAgreements->setText(a->Value(0).toString());
        dbcContractors->setText(a->Value(2).toString());
    }
    dbcEquipments->setBoundText(s.gEquipmentID);
    releaseLookup();
}

// Shows the agreement number but binds the id, which dbcAgreements_ItemChange reads back. The id
// in the ordering keeps agreements with equal numbers in a steady order.
void Form7::populateAgreements() {
    FillCombo(
        adoAgreements, dbcAgreements,
        QStringLiteral("SELECT AgreementNum, AgreementID FROM Agreement WHERE ContractorID = ? ORDER BY "
                       "AgreementNum, AgreementID"),
        {m_contractorID}, QStringLiteral("AgreementNum"), QStringLiteral("AgreementID"));
}

// Lists the equipment of the current agreement that belongs to the chosen contract type. The
// filter and the shown column are picked from fixed texts and joined into the SQL, while the
// agreement id is passed as a parameter; keep to that if a choice is added.
void Form7::populateEquipments() {
    const QString& type = State().gContractType;
    const QString filter = type == QLatin1String("0") ? QStringLiteral("Left(R.RequestNumber, 1) = 'E'")
                           : type == QLatin1String("1")
                               ? QStringLiteral("Left(R.RequestNumber, 1) = 'C'")
                               : QStringLiteral("Left(R.RequestNumber, 1) NOT IN ('C', 'E')");
    // Contract equipment is listed by its own unique name, crews and other contracts by the name
    // of their resource. Both come back as "Unique ID", so the combo needs no case of its own.
    const QString shown =
        type == QLatin1String("0") ? QStringLiteral("E.UniqueEquipmentName") : QStringLiteral("R.Name");
    FillCombo(
        adoEquipments, dbcEquipments,
        QStringLiteral("SELECT ") + shown +
            QStringLiteral(" AS \"Unique ID\", E.EquipmentID, R.Name, R.RequestNumber FROM Equipment E INNER "
                           "JOIN Resources R ON E.ResourceID = R.ResourceID WHERE E.AgreementID = ? AND ") +
            filter + QStringLiteral(" ORDER BY 1, E.EquipmentID"),
        {m_agreementID}, QStringLiteral("Unique ID"), QStringLiteral("EquipmentID"));
}

// A new type makes the shown picks out of date, so they are blanked. The index is kept as text
// because populateEquipments compares it with "0" and "1".
void Form7::optType_Click(int index) {
    dbcContractors->setText(QString());
    dbcAgreements->setText(QString());
    dbcEquipments->setText(QString());
    State().gContractType = QString::number(index);
}

void Form7::dbcContractors_ItemChange() {
    dbcTime->setText(QString());
    mskDate->clearText();
    m_contractorID = dbcContractors->boundText().toInt();
    populateAgreements();
    // The agreement and equipment of the former contractor no longer apply. With the equipment id
    // at zero, run and getInvoices(false) refuse to go on until a new piece is picked.
    m_agreementID = 0;
    dbcEquipments->setText(QString());
    State().gEquipmentID = 0;
}

void Form7::dbcAgreements_ItemChange() {
    dbcTime->setText(QString());
    mskDate->clearText();
    if (!dbcAgreements->text().isEmpty()) {
        m_agreementID = dbcAgreements->boundText().toInt();
        populateEquipments();
    }
    // Cleared whether or not an agreement is shown, so that a report cannot run for equipment of
    // the agreement left behind.
    State().gEquipmentID = 0;
}

// Clears the release boxes first, because releaseLookup leaves them alone when the resource has no
// complete release stored.
void Form7::dbcEquipments_ItemChange() {
    mskDate->clearText();
    dbcTime->setText(QString());
    if (dbcEquipments->text().isEmpty()) {
        // Blanks the invoice list without the message that getInvoices(false) would give for an
        // empty pick.
        getInvoices(true);
        return;
    }
    // Must be stored before the three calls below, each of which queries by it.
    State().gEquipmentID = dbcEquipments->boundText().toInt();
    getInvoices(false);
    setLastDate();
    releaseLookup();
}

// Proposes the last day with posted activity as the end of the invoice; the user may still change
// it. MAX gives null when nothing is posted, and today is proposed instead.
void Form7::setLastDate() {
    const QVariant last =
        Scalar(QStringLiteral("SELECT MAX(ActivityDT) FROM ContractorPost WHERE EquipmentID = ?"),
               {State().gEquipmentID});
    if (last.isNull()) {
        mskLastDate->setText(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
        mvCal->setSelectedDate(QDate::currentDate());
    } else {
        mskLastDate->setText(Day(last).toString(QStringLiteral("MM/dd/yyyy")));
    }
}

// The picked equipment's resource: through its id, never by its shown name.
void Form7::releaseLookup() {
    const ado::RecordsetPtr r =
        Rows(QStringLiteral("SELECT R.ReleaseDate, R.ReleaseTime FROM Resources R INNER JOIN "
                            "Equipment E ON E.ResourceID = R.ResourceID WHERE E.EquipmentID = ?"),
             {State().gEquipmentID});
    // No row means that the equipment id joins to no resource, so there is no release to show.
    if (r->Eof()) {
        dataError();
        return;
    }
    if (!r->Value(0).isNull() && !r->Value(1).isNull()) {
        mskDate->setText(Day(r->Value(0)).toString(QStringLiteral("MM/dd/yyyy")));
        dbcTime->setText(r->Value(1).toDateTime().time().toString(QStringLiteral("HH:mm")));
    }
}

// Saves the release date and time on the resource of the picked equipment. The resource is looked
// up and the entries are checked first, so a refused entry leaves the stored values as they were.
void Form7::cmdSave_Click() {
    const ado::RecordsetPtr r =
        Rows(QStringLiteral(
                 "SELECT R.ResourceID FROM Resources R INNER JOIN Equipment E ON E.ResourceID = R.ResourceID "
                 "WHERE E.EquipmentID = ?"),
             {State().gEquipmentID});
    if (r->Eof()) {
        dataError();
        return;
    }
    const qint32 resourceID = r->Value(0).toInt();
    const QString dateText = mskDate->text();
    // Every release date entered is checked, with or without a time.
    if (!mskDate->isEmpty()) {
        corvane::Functions functions;
        // A date that is none is quoted as the user typed it.
        const QString said = typedDate(mskDate).isValid() ? dateText : mskDate->quotedText();
        if (!functions.IsReleaseDateOkay(State().connection(), resourceID, said)) {
            // A refused date takes the time with it, so the user enters the pair afresh and
            // nothing is written.
            mskDate->clearText();
            dbcTime->setText(QString());
            return;
        }
    }
    QString dateCopy = dateText;
    const QVariant date = corvane::MaskToDateValue(dateCopy, false);
    QString timeCopy = dbcTime->text();
    const QVariant time = corvane::MaskToDateValue(timeCopy, true);
    // Stored as a time of day on the base date; a five-character text that is no time is refused.
    QVariant storedTime;
    if (!time.isNull()) {
        // The converted time may arrive as a date-time, a time or a text, and each is brought to a
        // QTime. The text 14:30 is stored as 14:30 on 1899-12-30; the text 25:10 gives no valid
        // QTime and raises the error before the update.
        QTime parsed;
        if (time.metaType() == QMetaType::fromType<QDateTime>())
            parsed = time.toDateTime().time();
        else if (time.metaType() == QMetaType::fromType<QTime>())
            parsed = time.toTime();
        else
            parsed = QTime::fromString(time.toString(), QStringLiteral("HH:mm"));
        if (!parsed.isValid())
            throw vb::Error(
                13, QStringLiteral("The release time \"%1\" is not a time of day.").arg(time.toString()));
        storedTime = QDateTime(QDate(1899, 12, 30), parsed);
    }
    // A release date is stored at midnight, since its time has a column of its own. No date gives
    // a null.
    const QVariant storedDate =
        date.isNull() ? QVariant()
                      : QVariant(QDateTime(QDate::fromString(date.toString(), "MM/dd/yyyy"), QTime(0, 0)));
    // Both columns are written together, so a part left empty replaces the stored one with null.
    Exec(QStringLiteral("UPDATE Resources SET ReleaseDate = ?, ReleaseTime = ? WHERE ResourceID = ?"),
         {storedDate, storedTime, resourceID});
}

// Fills the list with the live invoices of the picked equipment, or with none when empty is true.
// The result says whether the list was filled, and callers go on or show the list by it; a list
// without rows still counts as filled.
bool Form7::getInvoices(bool empty) {
    const RunState& s = State();
    if (!empty && (dbcEquipments->text().isEmpty() || s.gEquipmentID <= 0)) {
        forms::msgBox(QStringLiteral("Please select a resource."), forms::Buttons::OK,
                      forms::Icon::Information, QStringLiteral("Error Identifying Resource"));
        return false;
    }
    // The added AND FALSE keeps the columns and returns no rows, so the list is blanked by the
    // same path. The ordering matters beyond display, because cmdDelete_Click takes the last row
    // as the latest invoice.
    FillList(adoInvoices, tdblInvoices,
             QStringLiteral(
                 "SELECT EquipInvoiceID, InvoiceNumber || InvoiceSuffix AS \"Invoice Number\", FirstDate AS "
                 "\"First Date\", LastDate AS \"Last Date\", Amount FROM EquipInvoices WHERE EquipmentID = ? "
                 "AND ") +
                 corvane::LiveInvoice() + (empty ? QStringLiteral(" AND FALSE") : QString()) +
                 QStringLiteral(" ORDER BY FirstDate, EquipInvoiceID"),
             {s.gEquipmentID}, QStringLiteral("EquipInvoiceID"));
    return true;
}

void Form7::tdblInvoices_RowChange() {
    const QVariant id = tdblInvoices->boundText();
    // No current row gives zero, which run treats as no invoice selected.
    State().gInvoiceID = id.isNull() ? 0 : id.toInt();
}

// Fits the window to the print mode. The report choice is open for drafts; originals and
// duplicates go back to the full report, in line with run, which uses kind 0 for them.
void Form7::optPrint_Click(int index) {
    State().gPrintMode = index;
    if (index == 1) {
        tdblInvoices->hide();
        lblDefPrinter->hide();
    } else {
        optDeduct[0]->setChecked(true);
        // The list is needed for a duplicate, where the user picks the invoice to reprint. It
        // stays hidden if no equipment is picked, after getInvoices has said so.
        if (index == 3 && getInvoices(false))
            tdblInvoices->show();
        else
            tdblInvoices->hide();
        lblDefPrinter->show();
    }
    optDeduct[1]->setEnabled(index == 1);
    optDeduct[2]->setEnabled(index == 1);
}

int Form7::reportKind() const {
    for (int i = 0; i < 3; ++i)
        if (optDeduct[i]->isChecked()) return i;
    // Reached when no button is checked, and then means the full report.
    return 0;
}

// Works as a toggle: the first press opens the calendar under the date box, and a press while it
// is open puts the highlighted day into the box beside the pressed button and closes it.
void Form7::cmdCalendar_Click(bool lastDate) {
    forms::MaskedEdit* box = lastDate ? mskLastDate : mskDate;
    if (mvCal->isVisible()) {
        mvCal->lower();
        mvCal->hide();
        box->setText(mvCal->selectedDate().toString(QStringLiteral("MM/dd/yyyy")));
        return;
    }
    // Remembered because a click on a day arrives later in mvCal_DateClick, which has no other way
    // to know the box.
    m_calendarTarget = box;
    if (!lastDate && mskDate->isEmpty()) mvCal->setSelectedDate(QDate::currentDate());
    // The box's lower right corner in window coordinates. The calendar's right edge is lined up
    // with it: a corner at (400, 180) and a calendar 250 wide give (150, 180). adjustSize comes
    // first because the width is used.
    const QPoint below = box->mapTo(this, QPoint(box->width(), box->height()));
    mvCal->adjustSize();
    mvCal->move(below.x() - mvCal->width(), below.y());
    mvCal->raise();
    mvCal->show();
}

void Form7::mvCal_DateClick(const QDate& day) {
    if (m_calendarTarget) m_calendarTarget->setText(day.toString(QStringLiteral("MM/dd/yyyy")));
    mvCal->hide();
}

// Withdraws the latest invoice of the picked equipment after two confirmations and a reason. The
// transaction starts after the last question, so it is not held open while the user decides.
void Form7::cmdDelete_Click() {
    RunState& s = State();
    // Reads the list again so that the choice below rests on the present rows, not on those last
    // shown.
    if (!getInvoices(false)) return;
    const ado::RecordsetPtr rows = adoInvoices->recordset();
    if (!rows || rows->RecordCount() == 0) {
        forms::msgBox(QStringLiteral("No invoices for selected resource"), forms::Buttons::OK,
                      forms::Icon::Information, QStringLiteral("Scrivo Message"));
        return;
    }
    // By the list's ordering this is the invoice with the latest first date. If invoices 12 and 15
    // both start on 06/01, it is 15. A row the user highlighted plays no part.
    rows->MoveLast();
    s.gInvoiceID = rows->Value(QStringLiteral("EquipInvoiceID")).toInt();
    const QString summary =
        QStringLiteral("Invoice #: ") + rows->Value(QStringLiteral("Invoice Number")).toString() +
        QStringLiteral("\r\nFirst Date: ") +
        Day(rows->Value(QStringLiteral("First Date"))).toString(QStringLiteral("MM/dd/yyyy")) +
        QStringLiteral("\r\nLast Date: ") +
        Day(rows->Value(QStringLiteral("Last Date"))).toString(QStringLiteral("MM/dd/yyyy")) +
        QStringLiteral("\r\nInvoice Total: $") +
        QLocale(QLocale::English).toString(Money(rows->Value(QStringLiteral("Amount"))).toDouble(), 'f', 2) +
        QStringLiteral("\r\n\r\nDo you want to continue?");
    if (forms::msgBox(
            QStringLiteral("This will delete the following invoice information.\r\nTime posted for this "
                           "resource will not be deleted.\r\n") +
                summary,
            forms::Buttons::YesNo, forms::Icon::Exclamation, QStringLiteral("Warning")) != forms::Answer::Yes)
        return;
    if (forms::msgBox(QStringLiteral("Do you really want to delete the below invoice information.\r\n") +
                          summary,
                      forms::Buttons::YesNo, forms::Icon::Exclamation,
                      QStringLiteral("Final Warning!")) != forms::Answer::Yes)
        return;
    s.gReason = AskReason(
        QStringLiteral("You must enter a brief reason for Deleting.\r\nYou must limit your entry to "
                       "25 characters and spaces"),
        QStringLiteral("Reason"), 25, QStringLiteral("Reason too long.  Please re-enter."),
        ProgramTitle() + QStringLiteral(":Error with Reason"));
    if (s.gReason.isEmpty()) {
        forms::msgBox(
            QStringLiteral(
                "Did not input a reason for deleting invoice...\r\n\r\nInvoice will Not be deleted!"),
            forms::Buttons::OK, forms::Icon::Information, QStringLiteral("Missing Input"));
        return;
    }
    const ado::ConnectionPtr c = s.connection();
    ado::Transaction tx(c);
    if (!tx.ok()) corvane::raiseDbError(c);
    if (!WithdrawLatestEquipInvoice(s.gEquipmentID, s.gInvoiceID, s.gReason)) {
        // Rolled back before the message, so no transaction waits for the user to close the box.
        // The list is then read again to show what is there now.
        tx.rollback();
        getInvoices(false);
        forms::msgBox(WithdrawnMeanwhileText(), forms::Buttons::OK, forms::Icon::Exclamation,
                      QStringLiteral("Scrivo Message"));
        return;
    }
    if (!tx.commit()) corvane::raiseDbError(c);
    tdblInvoices->hide();
    // After a withdrawal a new run starts from a draft.
    optPrint[1]->setChecked(true);
    // setChecked does not emit clicked, so the handler is called to set gPrintMode and hide what
    // belongs to the other modes.
    optPrint_Click(1);
}

void Form7::RunButton_Click(int index) {
    // Lasts until the run returns. run turns it off itself ahead of the two messages about the
    // last date.
    forms::Hourglass hourglass;
    run(index == 0);
}

// Checks the date, works out what the print mode needs, gathers the earlier invoices and the
// additions and deductions, then either shows reports or prints a recorded invoice. Each step
// leaves its result in RunState for the next, so the order has to be kept.
void Form7::run(bool preview) {
    RunState& s = State();
    if (mskLastDate->isEmpty()) {
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("Last Date is blank.\r\nPlease enter a Last date."), forms::Buttons::OK,
                      forms::Icon::Information, QStringLiteral("Last date empty"));
        return;
    }
    const QDate last = typedDate(mskLastDate);
    if (!last.isValid()) {
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("Invalid End Date"), forms::Buttons::OK, forms::Icon::Critical,
                      ProgramTitle() + QStringLiteral(": Required data missing"));
        return;
    }
    s.gEndDate = last;
    QDate invoiceFirst, invoiceLast;
    if (s.gPrintMode == 1) {
        // The first letter marks the kind of print: D for a draft, O for an original, P for a
        // duplicate with the reason right behind it, so the reason Lost gives PLost.
        s.gOrigRpt = QStringLiteral("D");
    } else if (s.gPrintMode == 2) {
        s.gOrigRpt = QStringLiteral("O");
    } else {
        s.gOriginalNumber = 0;
        if (s.gInvoiceID == 0) {
            forms::msgBox(QStringLiteral("You must select an invoice to reprint."), forms::Buttons::OK,
                          forms::Icon::Critical, ProgramTitle() + QStringLiteral(":No Invoice"));
            return;
        }
        s.gReason = AskReason(
            QStringLiteral("You must enter a brief reason for reprinting.\r\n(examples: Lost, Damaged, "
                           "Destroyed, Did not Print)\r\nYou must limit your entry to 15 characters "
                           "and spaces"),
            QStringLiteral("Reason"), 15, QStringLiteral("Reason too long.  Please re-enter."),
            ProgramTitle() + QStringLiteral(":Error with Reason"));
        if (s.gReason.isEmpty()) return;
        s.gOrigRpt = QStringLiteral("P") + s.gReason;
        // A reprint covers the days of the chosen invoice. In the other two modes both dates stay
        // invalid when they are handed to GetAdditionsDeductions.
        const ado::RecordsetPtr inv =
            Rows(QStringLiteral("SELECT FirstDate, LastDate FROM EquipInvoices WHERE EquipInvoiceID = ?"),
                 {s.gInvoiceID});
        if (!inv->Eof()) {
            invoiceFirst = Day(inv->Value(0));
            invoiceLast = Day(inv->Value(1));
        }
    }
    // Zero after a new contractor or agreement was picked without a piece of equipment.
    if (s.gEquipmentID < 1) {
        forms::msgBox(QStringLiteral("No Non-Invoiced Postings to Print."), forms::Buttons::OK,
                      forms::Icon::Exclamation, ProgramTitle() + QStringLiteral(": No Postings"));
        return;
    }
    // A reprint counts up to the invoice's own last day, not the date in the box: an invoice
    // ending 06/15 uses 06/15 even if the box says 07/31.
    s.gPrevInvoices = PrevEquipInvoices(s.gEquipmentID, s.gPrintMode == 3 ? invoiceLast : s.gEndDate);
    if (s.gPrintMode == 3) s.gOriginalNumber = 1;
    // A false result ends the run before a report number is set. The totals below are read after
    // this call.
    if (!GetAdditionsDeductions(s, invoiceFirst, invoiceLast)) return;
    // Emptied for the other modes, so that rows prepared for an earlier original do not stay in
    // the shared state.
    s.gPreparedRows = s.gPrintMode == 2 ? Of286PreparedRows(s) : QString();
    // With both totals at zero the separate deductions report is left out. A total other than
    // zero, of either sign, brings it in.
    const bool totals = !s.gAdditionTotal.isZero() || !s.gDebitTotal.isZero();
    const int kind = s.gPrintMode == 1 ? reportKind() : 0;
    // Drafts come this way for preview and printer alike, and so do previews of originals and
    // duplicates. What remains below is an original or duplicate sent straight to the printer.
    if (preview || s.gPrintMode == 1) {
        // A draft sent to the printer prints what its preview would show, in the order a recorded
        // invoice prints: the OF-286, then its deductions. The preview opens the OF-286 last, in front.
        const auto deductions = [&] {
            if (!totals || (kind != 0 && kind != 2)) return;
            // The report number has to be in RunState before GetSQL is called, here and in the two
            // places below.
            s.gReportNumber = 13;
            if (GetSQL(s.gInvoiceID)) ShowReport(preview, 2);
        };
        if (preview) deductions();
        if (kind == 0 || kind == 1) {
            s.gReportNumber = 7;
            // A print whose file the user cancelled goes no further.
            if (GetSQL(s.gInvoiceID) && !ShowReport(preview, 1)) return;
        }
        if (!preview) deductions();
        return;
    }
    // Goes through ProcessInvoicePrint instead of ShowReport, the one place in this window that
    // does so.
    s.gReportNumber = 7;
    if (GetSQL(s.gInvoiceID)) ProcessInvoicePrint(1, false);
}

// Has to run before window 7 can be opened by its number. The factory makes a new window at each
// call and keeps no pointer to it.
void RegisterOf286Form() {
    RegisterForm(7, []() -> QWidget* {
        auto* w = new Form7;
        w->show();
        return w;
    });
}

} // namespace scrivo
