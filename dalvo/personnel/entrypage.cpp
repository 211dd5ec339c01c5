/*
 * Builds and runs the entry page for one person, together with small helpers for combos, stored
 * values and recordsets. PersonEntryPage creates its controls in the constructor and wires them so
 * that the employment type decides which pay boxes show, and area and class look up the rate.
 * Stored records come in through showStoredPay and showStoredAddress, typing goes out through
 * read(), and clearEntry empties the page for the next person. The screen around it supplies the
 * callbacks screenBusy and crewContract and listens to accountChosen. While the shared flag
 * Working is set, the upper-casing and the handler of typed types stand still.
 */
#include "dalvo/personnel/entrypage.h"

#include "dalvo/shell/combos.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/lookups.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/querytext.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/useraction.h"
#include "platform/forms/widgets.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

namespace dalvo {

namespace {

// Two sections, the second for negative amounts: 1234.5 shows as $1,234.50 and -5 as ($5.00).
const QString kMoney = QStringLiteral("$#,##0.00;($#,##0.00)");

// The length counts only when there is no mask. A caller that wants both has to set the length
// itself, as the request number does.
forms::MaskedEdit* box(QWidget* page, const char* name, int index, int length, const QString& mask = {}) {
    auto* b = forms::named(new forms::MaskedEdit(page), QString::fromLatin1(name), index);
    if (!mask.isEmpty())
        b->setMask(mask);
    else
        b->setMaxLength(length);
    return b;
}

forms::DataCombo* combo(QWidget* page, const char* name, int index) {
    auto* c = forms::named(new forms::DataCombo(page), QString::fromLatin1(name), index);
    c->setLimitToList(true);
    SetupTypeAhead(c);
    return c;
}

// The buddy is what makes an & in the caption work: Alt with that letter moves the focus to the
// control. Only labels that are looked up by name need name and index.
QLabel* label(QWidget* page, const QString& caption, QWidget* buddy, const char* name = nullptr,
              int index = -1) {
    auto* l = new QLabel(caption, page);
    if (name) forms::named(l, QString::fromLatin1(name), index);
    l->setBuddy(buddy);
    return l;
}

} // namespace

// The new recordset is opened on its own and handed to the control only when that succeeded, so a
// failure leaves the control's rows and tag as they were. Updatable lists get a keyset cursor with
// optimistic locking, the others a static read-only one.
bool OpenRows(forms::DataControl* control, const BoundStatement& statement, bool updatable, bool showError) {
    control->setConnection(gConnection);
    auto rs = std::make_shared<ado::Recordset>();
    rs->SetCursorLocation(ado::CursorLocation::Client);
    if (gConnection && rs->Open(statement.sql, gConnection, statement.params,
                                updatable ? ado::CursorType::Keyset : ado::CursorType::Static,
                                updatable ? ado::LockType::Optimistic : ado::LockType::ReadOnly)) {
        forms::setTag(control, statement.sql);
        control->setRecordset(rs);
        return true;
    }
    // The recordset's own errors come first; the connection's are used when the recordset has
    // none. Without a connection both the open and the message are skipped, and the caller learns
    // of it only from the false.
    const ado::Errors& errors = rs->Errors().isEmpty() && gConnection ? gConnection->Errors() : rs->Errors();
    if (showError && errors.Count() > 0)
        forms::msgBox(errors.Description(), forms::Buttons::OK, forms::Icon::Exclamation, ProgramTitle());
    // The rows read before stay: a list that could not be read again is not a list without rows.
    return false;
}

// The parameters carry over unchanged, so the field must not bring a placeholder of its own.
BoundStatement OrderedBy(const BoundStatement& statement, const QString& field) {
    return {SetOrderBy(statement.sql, field, true), statement.params};
}

QString StoredText(const QVariant& value) {
    return vb::IsNull(value) ? QString() : vb::Text(value);
}

// Null, empty and non-integer text all give 0: "17" gives 17, "12.5" gives 0. Callers can
// therefore use 0 for no number.
qint32 StoredNumber(const QVariant& value) {
    bool ok = false;
    const int n = StoredText(value).toInt(&ok);
    return ok ? n : 0;
}

namespace {

// Watches a name combo for one question: does it still name the person the screen shows? The shown
// callback answers that person's number, 0 for nobody. As a child of the combo it is deleted with
// it, and it serves as context for the connections made in ReplaceShownNameOnTyping.
class ShownNameBox : public QObject {
public:
    ShownNameBox(forms::DataCombo* box, const std::function<qint32()>& shown)
        : QObject(box)
        , m_box(box)
        , m_shown(shown) {
        box->installEventFilter(this);
    }
    // The test for 0 is needed because a combo with nothing bound also gives 0 and would otherwise
    // match when nobody is shown.
    bool namesShown() const { return m_shown() != 0 && StoredNumber(GetComboBoundText(m_box)) == m_shown(); }
    void select() const {
        if (namesShown()) m_box->lineEdit()->selectAll();
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // After the box's own handling of the focus and of a click that brought it, which places
        // the cursor.
        if (event->type() == QEvent::FocusIn) QTimer::singleShot(0, this, [this] { select(); });
        // The event is only observed; the combo must still get it.
        return false;
    }

private:
    forms::DataCombo* m_box;
    std::function<qint32()> m_shown;
};

} // namespace

// With the name selected, the first key typed replaces it whole. As soon as the typed text no
// longer stands for the shown person, cleared is called, so that the screen does not keep one
// person's data under another name.
void ReplaceShownNameOnTyping(forms::DataCombo* box, const std::function<qint32()>& shown,
                              const std::function<void()>& cleared) {
    auto* watch = new ShownNameBox(box, shown);
    // Connected after the screen's own handler of a pick, which loads the person.
    QObject::connect(box, &forms::DataCombo::itemChange, watch, [watch] { watch->select(); });
    // textEdited fires only for the user's typing, so text set by the program does not clear the
    // person.
    QObject::connect(box->lineEdit(), &QLineEdit::textEdited, watch, [watch, shown, cleared] {
        if (shown() != 0 && !watch->namesShown()) cleared();
    });
}

// Looks the code up in column 2 of the statuses and shows the text of column 0. A code not in the
// list shows the fallback instead, or nothing when that is null.
void ShowStatus(forms::DataCombo* combo, const QVariant& code, const QVariant& fallback) {
    const LookupArray& statuses = lookupArray(LookupKind::Statuses);
    const int row = FindInLookupArray(statuses, 2, code);
    combo->setText(row >= 0 ? vb::Text(statuses.value(row, 0)) : StoredText(fallback));
}

// An unknown code shows as itself.
void ShowStatus(forms::DataCombo* combo, const QVariant& code) {
    ShowStatus(combo, code, code);
}

void UpperCaseOnLeave(forms::MaskedEdit* b) {
    forms::onValidate(b, [b](bool&) {
        if (Working) return;
        const QString upper = b->text().toUpper();
        // Set only when it differs, so that leaving a box already in capitals does not count as a
        // change.
        if (upper != b->text()) b->setText(upper);
    });
}

// Completion works only while the combo's rows come from a lookup array; with another row source
// the keys pass without effect. Text that is not in the list is dropped.
void SetupTypeAhead(forms::DataCombo* c) {
    QObject::connect(c, &forms::DataCombo::keyUp, c, [c](int keyCode, int shift) {
        if (auto* rows = qobject_cast<LookupRowSource*>(c->rowSource()); rows && rows->array())
            ComboAutoComplete(c, keyCode, *rows->array(), 0, shift);
    });
    QObject::connect(c, &forms::DataCombo::notInList, c,
                     [](const QString&, bool& keepText) { keepText = false; });
}

// The side (0 or not) picks the control indexes, so that two pages can stand in one window with
// distinct names: the last name is mskPersonnel 2 on side 0 and 6 on side 1. Creation order
// matters as well, since Qt takes the Tab order from it.
PersonEntryPage::PersonEntryPage(QWidget* page, QGridLayout* g, int row, const EntryLayout& layout)
    : QObject(page)
    , m_layout(layout) {
    const int s = layout.side;
    requestNumber = box(page, "mskCrew", layout.requestIndex, 20, QStringLiteral(">"));
    // box() ignores the length when a mask is given, so the limit is set here.
    requestNumber->setMaxLength(20);
    lastName = box(page, "mskPersonnel", s ? 6 : 2, 30);
    firstName = box(page, "mskPersonnel", s ? 4 : 0, layout.firstNameLength);
    ssn = box(page, "mskPersonnel", s ? 7 : 3, 11, QStringLiteral("###-##-####"));
    incident = combo(page, "dbcIncidentMulti", s);
    account = combo(page, "dbcAcct", s);
    kind = combo(page, "dbcKind", layout.kindIndex);
    status = combo(page, "dbcStatus", layout.statusIndex);
    type = forms::named(new QComboBox(page), QStringLiteral("cboAD"), s);
    type->setEditable(true);
    type->addItems({QStringLiteral("AD"), QStringLiteral("FED"), QStringLiteral("OTHER")});
    type->setEditText(QString());
    otherRate = box(page, "mskOtherRate", s, 64);
    otherRate->setFormat(kMoney);
    // Tab passes this box by; the focusChanged handler below brings the focus here when the box
    // shows.
    otherRate->setFocusPolicy(Qt::ClickFocus);
    // Without this layout flag contract stays unset, and each use has to test it first.
    if (layout.personContract)
        contract = forms::named(new QCheckBox(QStringLiteral("Contracted Resource"), page),
                                QStringLiteral("chkContract"), s);
    agency = combo(page, "dbcAgency", s);
    remarks = box(page, "mskRemarks", s, layout.remarksLength);

    int r = row;
    // Takes r by reference, so the ++r between the calls moves the following fields to the next
    // row.
    const auto field = [&](QWidget* lbl, QWidget* w, int col = 0) {
        g->addWidget(lbl, r, col);
        g->addWidget(w, r, col + 1);
    };
    field(label(page, QStringLiteral("* Request Number"), requestNumber), requestNumber);
    field(label(page, QStringLiteral("* Last Name"), lastName), lastName, 2);
    ++r;
    field(label(page, QStringLiteral("* &First Name"), firstName), firstName);
    field(label(page, QStringLiteral("Social Security Number"), ssn), ssn, 2);
    ++r;
    lblIncident = label(page, QStringLiteral("* Incident"), incident, "lblIncidentMulti", s);
    field(lblIncident, incident);
    lblAcct = label(page, QStringLiteral("* Account Code"), account, "lblAcct", s);
    field(lblAcct, account, 2);
    ++r;
    field(label(page, QStringLiteral("* Kind / Position"), kind), kind);
    field(label(page, QStringLiteral("* Status"), status), status, 2);
    ++r;
    field(label(page, QStringLiteral("* AD/Fed/Other"), type), type);
    lblOtherRate = label(page, QStringLiteral("Rate"), otherRate, "lblOtherRate", s);
    field(lblOtherRate, otherRate, 2);
    ++r;
    if (contract) g->addWidget(contract, r, 1);
    field(label(page, QStringLiteral("Agency"), agency), agency, 2);
    ++r;
    field(label(page, QStringLiteral("Remarks"), remarks), remarks);
    ++r;

    detail = forms::named(new QTabWidget(page), QStringLiteral("tabPersDetail"), s);
    auto* payPage = new QWidget;
    auto* pg = new QGridLayout(payPage);
    initialEmployment = forms::named(new QCheckBox(QStringLiteral("Initial Employment"), payPage),
                                     QStringLiteral("ckPayInfo"), s ? 4 : 0);
    returnTravel = forms::named(new QCheckBox(QStringLiteral("Return Travel"), payPage),
                                QStringLiteral("ckPayInfo"), s ? 5 : 1);
    pointOfHire = box(payPage, "mskPayInfo", s ? 4 : 1, 64);
    areas = combo(payPage, "dbcAreas", s);
    classes = combo(payPage, "dbcClass", s);
    currentRate = box(payPage, "mskPayInfo", s ? 5 : 2, 64);
    currentRate->setFormat(kMoney);
    // Typing is allowed only once RateTyped accepts the class.
    currentRate->setEnabled(false);
    // A stop for the focus between the pages, not a box to type into: nothing of it shows.
    passFocus = forms::named(new QLineEdit(payPage), QStringLiteral("txtPassFocus"), s ? 2 : 0);
    passFocus->setFixedWidth(6);
    passFocus->setFrame(false);
    passFocus->setReadOnly(true);
    passFocus->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    pg->addWidget(initialEmployment, 0, 0, 1, 2);
    pg->addWidget(returnTravel, 1, 0, 1, 2);
    pg->addWidget(label(payPage, QStringLiteral("Point Of Hire"), pointOfHire), 2, 0);
    pg->addWidget(pointOfHire, 2, 1);
    pg->addWidget(label(payPage, QStringLiteral("* Area"), areas), 3, 0);
    pg->addWidget(areas, 3, 1);
    pg->addWidget(label(payPage, QStringLiteral("* Class"), classes), 4, 0);
    pg->addWidget(classes, 4, 1);
    pg->addWidget(label(payPage, QStringLiteral("* Current Rate"), currentRate), 5, 0);
    pg->addWidget(currentRate, 5, 1);
    pg->addWidget(passFocus, 5, 2);
    pg->setRowStretch(6, 1);
    auto* addressPage = new QWidget;
    auto* ag = new QGridLayout(addressPage);
    static const char* const captions[6] = {"Address 1", "Address 2", "City", "Zip", "Phone", "Fax"};
    static const int lengths[6] = {30, 30, 20, 10, 14, 14};
    for (int i = 0; i < 6; ++i) {
        // Made in the order shown, which is the order Tab takes: the state between city and zip.
        if (i == 3) state = combo(addressPage, "dbcState", s ? 2 : 0);
        const QString mask = i == 3   ? QStringLiteral("99999-9999")
                             : i >= 4 ? QStringLiteral("(999) 999-9999")
                                      : QString();
        address[i] = box(addressPage, "mskPersAddress", (s ? 6 : 0) + i, lengths[i], mask);
        // Row 3 belongs to the state, so the boxes from the zip on move down by one: zip (3) goes
        // to row 4, phone to 5, fax to 6.
        const int line = i < 3 ? i : i + 1;
        ag->addWidget(label(addressPage, QString::fromLatin1(captions[i]), address[i]), line, 0);
        ag->addWidget(address[i], line, 1);
    }
    ag->addWidget(label(addressPage, QStringLiteral("ST"), state), 3, 0);
    ag->addWidget(state, 3, 1);
    ag->setRowStretch(7, 1);
    detail->addTab(payPage, QStringLiteral("Pa&yment Information"));
    detail->addTab(addressPage, QStringLiteral("Personnel &Mailing Address"));
    g->addWidget(detail, r, 0, 1, 4);
    g->setRowStretch(r, 1);
    lblOtherRate->setVisible(false);
    otherRate->setVisible(false);

    for (forms::MaskedEdit* b : {lastName, firstName, ssn, remarks, pointOfHire, currentRate})
        UpperCaseOnLeave(b);
    for (forms::MaskedEdit* b : address)
        UpperCaseOnLeave(b);
    for (forms::MaskedEdit* b : {lastName, firstName, ssn, pointOfHire, currentRate})
        b->setSelectAllOnEntry(true);

    // The type by its first letter; any other text is emptied.
    connect(type, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // Emptied text does not update the pay boxes at once; fAD runs when the combo is
        // validated.
        if (Working || text.isEmpty()) return;
        const QString normal = NormaliseEmploymentType(text);
        if (normal != text) {
            // Without the blocker, setting the normalised text would enter this handler again.
            const QSignalBlocker block(type);
            type->setEditText(normal);
        }
        fAD();
    });
    forms::onValidate(type, [this](bool&) { fAD(); });
    if (contract) connect(contract, &QCheckBox::clicked, this, [this] { contractClicked(); });
    for (forms::DataCombo* c : {areas, classes}) {
        connect(c, &forms::DataCombo::itemChange, this, [this] { fFixRates(); });
        forms::onValidate(c, [this](bool&) { fFixRates(); });
    }
    connect(account, &forms::DataCombo::itemChange, this, [this] {
        const QVariant id = account->boundText();
        // -1 stands for no account chosen.
        Q_EMIT accountChosen(id.isNull() || id.toString().isEmpty() ? -1 : id.toInt());
    });
    // Tab from the type lands in the own rate when it shows; from the class in the rate box
    // when it takes typing, else the trap; out of the trap onto the address page. The focus
    // going to a box over the window is no Tab.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The signal covers the whole application. A null target means the focus left it, and a
        // pressed mouse button means a click, which has to land where the user pointed.
        if (!now || now->window() != type->window() || QApplication::mouseButtons() != Qt::NoButton) return;
        // Since the own rate takes no Tab, the focus arrives at the control after it: the contract
        // box where there is one, else the agency. That arrival is the sign to send it back to the
        // rate.
        if (old == type && contract && now == contract && otherRate->isVisible())
            otherRate->setFocus();
        else if (old == type && !contract && now == agency && otherRate->isVisible())
            otherRate->setFocus();
        else if (old == classes && detail->currentIndex() == 0 && now != currentRate && now != passFocus)
            (currentRate->isEnabled() ? static_cast<QWidget*>(currentRate) : passFocus)->setFocus();
        else if (old == passFocus && now != classes && now != currentRate) {
            detail->setCurrentIndex(1);
            if (address[0]->isEnabled()) address[0]->setFocus();
        }
    });
}

// The page's own box decides if it has one; otherwise the screen's crewContract callback does, and
// without that the person is not contracted.
bool PersonEntryPage::contracted() const {
    if (contract) return contract->isChecked();
    return crewContract && crewContract();
}

// AD opens the payment page; any other type disables it and shows the address page. The own rate
// shows only for OTHER without a contract. Has to run after each change of type or contract, as
// nothing else brings all of these into line.
void PersonEntryPage::fAD() {
    const QString t = type->currentText();
    const bool ad = t == QLatin1String("AD");
    const bool ownRate = t == QLatin1String("OTHER") && !contracted();
    // The payment page shows disabled when it does not apply.
    detail->setTabEnabled(0, ad);
    detail->setCurrentIndex(ad ? 0 : 1);
    lblOtherRate->setVisible(ownRate);
    otherRate->setVisible(ownRate);
    if (ad) currentRate->setEnabled(RateTyped(classes->text()));
}

// Does nothing while the screen is busy, so that filling area and class from a stored record does
// not replace the stored rate with the looked-up one. When no rate is found, the box keeps its
// value.
void PersonEntryPage::fFixRates() {
    if (screenBusy && screenBusy()) return;
    // A rate not read is no rate found: told once in the action, and the class picked for it goes
    // back with the rate shown.
    RunAction(
        [&] {
            if (const std::optional<vb::Currency> rate = LookupClassRate(areas->text(), classes->text()))
                currentRate->setText(vb::Format(*rate, QStringLiteral("0.00")));
        },
        QStringLiteral("frmPersonnel"));
    if (!forms::failedInAction(currentRate)) currentRate->setEnabled(RateTyped(classes->text()));
}

// Hung on clicked, which Qt does not emit for setChecked. Code that changes the box itself has to
// call this afterwards, as clearEntry does.
void PersonEntryPage::contractClicked() {
    if (!contract) return;
    if (contract->isChecked()) {
        type->setEditText(QStringLiteral("OTHER"));
        // Called directly because the text may already be OTHER, in which case setting it sends no
        // change signal.
        fAD();
        type->setEnabled(false);
        lblOtherRate->setVisible(false);
        otherRate->setVisible(false);
    } else {
        type->setEnabled(true);
        if (type->currentText() == QLatin1String("OTHER")) {
            lblOtherRate->setVisible(true);
            otherRate->setVisible(true);
        }
    }
}

// Only collects what the controls hold; nothing is checked or converted to numbers here.
PersonEntry PersonEntryPage::read() const {
    PersonEntry e;
    e.requestNumber = requestNumber->text();
    e.firstName = firstName->text();
    e.lastName = lastName->text();
    e.ssnText = ssn->clipText();
    e.kind = kind->text();
    // The code comes from the selected row, not from the text. A status shown only as fallback
    // text, with no row selected, is read as an empty code.
    e.statusCode =
        status->selectedRow() >= 0 ? status->columnValue(QStringLiteral("Code")).toString() : QString();
    e.agency = agency->text();
    e.remarks = remarks->text();
    for (int i = 0; i < 6; ++i) {
        // The order has to match the address array, where the zip is 3; the state has its own
        // combo. A box with an empty clipText is read as an empty string, whatever its text holds.
        QString* targets[6] = {&e.address1, &e.address2, &e.city, &e.zip, &e.phone, &e.fax};
        *targets[i] = address[i]->clipText().isEmpty() ? QString() : address[i]->text();
    }
    e.state = state->text();
    e.pay.type = type->currentText();
    e.pay.contracted = contracted();
    e.pay.initialEmployment = initialEmployment->isChecked();
    e.pay.returnTravel = returnTravel->isChecked();
    e.pay.pointOfHire = pointOfHire->text();
    e.pay.area = areas->text();
    e.pay.payClass = classes->text();
    e.pay.currentRate = currentRate->text();
    e.pay.otherRate = otherRate->text();
    e.accountShown = !account->text().isEmpty();
    return e;
}

// The stored field Rate goes to a different box by type: to the own rate for OTHER without a
// contract, to the current rate for AD. Any other case, such as a contracted OTHER, empties the
// pay boxes.
void PersonEntryPage::showStoredPay(const QString& payType, bool contracted, bool initialEmploy,
                                    bool returnTrip, const StoredValue& value) {
    if (payType == QLatin1String("OTHER") && !contracted) {
        lblOtherRate->setVisible(true);
        otherRate->setVisible(true);
        otherRate->setText(value("Rate"));
        return;
    }
    otherRate->clearText();
    otherRate->setVisible(false);
    lblOtherRate->setVisible(false);
    const bool ad = payType == QLatin1String("AD");
    // The stored flags count only for AD; for other types both boxes are unchecked.
    initialEmployment->setChecked(ad && initialEmploy);
    returnTravel->setChecked(ad && returnTrip);
    if (!ad) {
        pointOfHire->clearText();
        currentRate->clearText();
        areas->setText(QString());
        classes->setText(QString());
        return;
    }
    pointOfHire->setText(value("PointOfHire"));
    currentRate->setText(value("Rate"));
    areas->setText(value("Area"));
    classes->setText(value("Class"));
    // Set from the stored class, because putting text into the combo is not relied on to run the
    // rate lookup.
    currentRate->setEnabled(RateTyped(value("Class")));
}

// The field names stand in the order of the address array, so index 3 is the zip and the state is
// filled separately.
void PersonEntryPage::showStoredAddress(const StoredValue& value) {
    static const char* const fields[6] = {"MailAddr1", "MailAddr2", "City", "ZipCode", "Phone", "FaxPhone"};
    for (int i = 0; i < 6; ++i)
        address[i]->setText(value(fields[i]));
    state->setText(value("State"));
}

// Incident, status, type, agency and own rate are not emptied here; a screen that wants them blank
// has to do it itself.
void PersonEntryPage::clearEntry() {
    for (forms::MaskedEdit* b : {requestNumber, firstName, lastName, ssn, remarks, pointOfHire, currentRate})
        b->clearText();
    for (forms::MaskedEdit* b : address)
        b->clearText();
    for (forms::DataCombo* c : {kind, areas, classes, state})
        c->setText(QString());
    account->setBoundText(QVariant());
    account->setText(QString());
    initialEmployment->setChecked(false);
    returnTravel->setChecked(false);
    if (contract && contract->isChecked()) {
        contract->setChecked(false);
        // setChecked sends no click, so the type combo would stay disabled without this call.
        contractClicked();
    }
}

} // namespace dalvo
