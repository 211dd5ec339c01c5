/*
 * Holds the behaviour the form editors share: the window with its white canvas, the wiring of text
 * fields, the reading of a stored form and the checks on radio channels. The fields must exist
 * before formLoad, which connects them and then either fills in a new form or calls read for a
 * stored one. Whether the user has changed anything is tracked by three pieces of state that work
 * together: bAfterInitialLoad, the m_filling counter and sText, the text a field had when it got
 * the focus. The channel checks combine what the open editors show with what the database holds
 * for the same operational period. RowList runs one drop-down list shared by the rows of a table.
 */
#include "rusko/editors/frame.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/keys.h"
#include "platform/forms/line.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/richtext.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "platform/vb/datetime.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"
#include "rusko/editors/cellfit.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/routines.h"
#include "rusko/shell/state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStyle>

namespace rusko {

// A second cursor selects the whole document, so every paragraph gets the alignment and not just
// the one with the caret. Merging changes the alignment and leaves the other paragraph settings
// alone. The box's own cursor is put back at the end, so the caret and selection stay where the
// user had them.
void AlignWhole(forms::RichTextBox* box, Qt::Alignment alignment) {
    QTextCursor keep = box->textCursor();
    QTextCursor all(box->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat f;
    f.setAlignment(alignment);
    all.mergeBlockFormat(f);
    box->setTextCursor(keep);
}

// Makes the list for an SQL IN clause: 3 gives "?, ?, ?". Zero gives NULL because empty
// parentheses are a syntax error. Neither IN (NULL) nor NOT IN (NULL) is true for a row, so a
// caller using NOT IN has to pass at least one value if it wants rows back.
QString SqlPlaceholders(qsizetype n) {
    if (n == 0) return QStringLiteral("NULL");
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

namespace {

const QString kArial = QStringLiteral("Arial");

void centre(forms::RichTextBox* box) {
    AlignWhole(box, Qt::AlignHCenter);
}

// CStr raises error 94 on Null, so Null is turned into an empty string before it gets there.
QString plainText(const QVariant& v) {
    return vb::IsNull(v) || !v.isValid() ? QString() : vb::CStr(v);
}

// Just the RTFPageNumber column has a plain counterpart to fall back on, PageNumber. Other column
// names are read directly.
QVariant storedPage(const StoredRow& row, const QString& column) {
    return column.compare(QLatin1String("RTFPageNumber"), Qt::CaseInsensitive) == 0
               ? row.richOr(column, QStringLiteral("PageNumber"))
               : row.value(column);
}

QString weekdayOf(const QDateTime& date) {
    // vbSunday: the name of the day itself, whatever the system's first day of the week.
    return vb::WeekdayName(vb::Weekday(date));
}

} // namespace

// Names and values run in parallel, one entry per column. Letter case is ignored, and the first
// match wins. A column the table lacks gives an invalid QVariant, which callers treat like Null,
// so tables with different columns can share the same display code.
QVariant StoredRow::value(const QString& name) const {
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return values.at(i);
    return {};
}

// The plain column is used when the rich one is absent, Null or an empty string. A rich value made
// of blanks still counts as content.
QVariant StoredRow::richOr(const QString& rich, const QString& plain) const {
    const QVariant r = value(rich);
    return plainText(r).isEmpty() ? value(plain) : r;
}

// Makes just the window and the canvas. The fields that formLoad uses without a null test have to
// be created between this constructor and that call.
FormEditor::FormEditor(const EditorValues& values)
    : m_values(values) {
    setObjectName(QStringLiteral("frm") + values.type);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Form ") + values.type);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    const QScreen* screen = this->screen();
    // The window takes the usable screen height less 1220 twips. Where no screen is known, 11000
    // stands in, which gives a height of 9780 twips. The size is kept in m_openSize because
    // showEvent sizes the surrounding frame from it later.
    const int screenHeight =
        screen ? forms::pixelsToTwipsY(screen->availableGeometry().height(), this) : 11000;
    m_openSize = QSize(forms::twipsToPixelsX(values.windowWidth, this),
                       forms::twipsToPixelsY(screenHeight - 1220, this));
    resize(m_openSize);

    m_picInside = new QWidget(this);
    m_picInside->setObjectName(QStringLiteral("picInside"));
    m_picInside->setAutoFillBackground(true);
    m_picInside->setPalette(p);
    m_picInside->setFont(QFont(kArial, 8));
    forms::placeTwips(m_picInside, 0, 0, values.canvasWidth, values.canvasHeight);
    forms::markScrolledCanvas(m_picInside);
}

FormEditor::~FormEditor() = default;

// The key is kept as the text of m_txtHidden1 and nowhere else in this class. Until that box
// exists the key reads as empty, and setFormKey has no effect.
QString FormEditor::formKey() const {
    return m_txtHidden1 ? m_txtHidden1->text() : QString();
}

void FormEditor::setFormKey(const QString& key) {
    if (m_txtHidden1) m_txtHidden1->setText(key);
}

QWidget* FormEditor::control(const QString& name) const {
    return forms::controlNamed(this, name);
}

// Gives null when the named control is not a line as well as when there is none.
forms::Line* FormEditor::line(const QString& name) const {
    return dynamic_cast<forms::Line*>(control(name));
}

// Places the box on the canvas unless another parent is given; positions are relative to that
// parent. The frame and scroll bars are turned off before FitToCell because the fitting measures
// the text against the whole box.
forms::RichTextBox* FormEditor::richBox(const QString& name, int left, int top, int width, int height,
                                        QWidget* parent, int index) {
    auto* box = forms::named(new forms::RichTextBox(parent ? parent : m_picInside), name, index);
    box->setFont(QFont(kArial, 10));
    box->setFrameShape(QFrame::NoFrame);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A one-line field passes Tab on; a multi-line one keeps it (focusFamily).
    box->setTabChangesFocus(true);
    forms::placeTwips(box, left, top, width, height);
    FitToCell(box);
    return box;
}

QLabel* FormEditor::label(const QString& name, const QString& caption, int left, int top, int width,
                          int height, double points, bool bold, QWidget* parent) {
    auto* l = forms::named(new QLabel(caption, parent ? parent : m_picInside), name);
    QFont f(kArial);
    f.setPointSizeF(points);
    f.setBold(bold);
    l->setFont(f);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    forms::placeTwips(l, left, top, width, height);
    return l;
}

forms::Line* FormEditor::addLine(const QString& name, int x1, int y1, int x2, int y2) {
    auto* l = forms::named(new forms::Line(m_picInside, x1, y1, x2, y2), name);
    return l;
}

// Changes made by code must not count as edits, so both tests are needed: the first covers the
// time before the load ends, the second any later refill. m_filling is a counter and not a flag
// because fills nest: a field's handler can raise and lower it while read still holds it above
// zero.
void FormEditor::markChanged() {
    if (bAfterInitialLoad && !filling()) bFormChanged = true;
}

// The text is compared with sText, which focusFamily records when the box gets the focus, so a box
// wired here needs focusFamily too. The flag is set here but not cleared: typing a letter and
// deleting it again leaves the form marked as changed.
void FormEditor::changeFamily(forms::RichTextBox* box, bool centred) {
    connect(box, &forms::RichTextBox::Change, this, [this, box, centred] {
        if (bAfterInitialLoad && !filling() && box->textRTF() != sText) bFormChanged = true;
        if (centred) {
            // Re-centring is no edit of the user's: it raises no further change.
            ++m_filling;
            // Centring alters the document, which could raise Change again and run this handler
            // inside itself.
            const QSignalBlocker quiet(box);
            centre(box);
            --m_filling;
        }
    });
}

// Records the text that later changes are compared with. In a multi-line field Tab has to type a
// tab, so the setting made by richBox is reversed and the form's tab stops are cleared while the
// field has the focus. Each way out of the field must restore them, or Tab would stop working for
// the rest of the form.
void FormEditor::focusFamily(forms::RichTextBox* box, bool multiLine) {
    if (multiLine) box->setTabChangesFocus(false);
    connect(box, &forms::RichTextBox::GotFocus, this, [this, box, multiLine] {
        sText = box->textRTF();
        if (multiLine) ClearTabStops(this);
    });
    if (multiLine) {
        connect(box, &forms::RichTextBox::LostFocus, this, [this] { RestoreTabStops(this); });
        // Ctrl+Tab leaves the field for the next tab stop: there must be one.
        connect(box, &forms::RichTextBox::Leaving, this, [this] { RestoreTabStops(this); });
    }
}

// The target is asked for at each key press and not when the field is wired, so it may be created
// later or depend on the state of the form. Enter is set to 0 even when there is no target; the
// focus then stays where it is.
void FormEditor::enterMovesTo(forms::RichTextBox* box, std::function<QWidget*()> next) {
    connect(box, &forms::RichTextBox::KeyPress, this, [next](int* keyAscii) {
        if (*keyAscii != 13) return;
        *keyAscii = 0;
        if (QWidget* w = next()) w->setFocus(Qt::TabFocusReason);
    });
}

namespace {

// Lets the keyboard open the list that belongs to a cell: F4 or Alt+Down in the cell acts as a
// click on the arrow button beside it. The filter is a child of the cell and is destroyed with it.
// The button may be destroyed earlier, hence the guarded pointer.
class ListKeys : public QObject {
public:
    ListKeys(QObject* cell, QAbstractButton* arrow)
        : QObject(cell)
        , m_arrow(arrow) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool opens = (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier) ||
                           (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier);
        // When the arrow is gone, disabled or hidden, the key is passed on to the cell as an
        // ordinary key press. It is consumed only when a list is actually asked for.
        if (!opens || !m_arrow || !m_arrow->isEnabled() || !m_arrow->isVisible()) return false;
        // An arrow that a click gives the focus reads its list as it takes it.
        if (m_arrow->focusPolicy() & Qt::ClickFocus) m_arrow->setFocus(Qt::MouseFocusReason);
        m_arrow->click();
        return true;
    }

private:
    QPointer<QAbstractButton> m_arrow;
};

} // namespace

void FormEditor::listOpensFrom(forms::RichTextBox* cell, QAbstractButton* arrow) {
    cell->installEventFilter(new ListKeys(cell, arrow));
}

// The main window and its menu are looked up at the moment of the click, so fields can be wired
// before either exists. If one is missing, no menu appears.
void FormEditor::popupFamily(forms::RichTextBox* box) {
    connect(box, &forms::RichTextBox::MouseUp, this,
            [](Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
                if (button != Qt::RightButton) return;
                if (mdiMain* main = MainForm())
                    if (auto* menu = main->findChild<QMenu*>(QStringLiteral("mnuPopup")))
                        menu->popup(QCursor::pos());
            });
}

// Reaches the fields that exist at the time of the call, those inside nested containers included,
// so it belongs after the last field is built. Call it once: a second call would connect every
// field again.
void FormEditor::popupFamilyOnFields() {
    for (forms::RichTextBox* box : findChildren<forms::RichTextBox*>())
        if (box->objectName().compare(QLatin1String("rtfIncidentName"), Qt::CaseInsensitive) != 0)
            popupFamily(box);
}

void FormEditor::showStored(forms::RichTextBox* box, const QVariant& value) {
    const QString text = vb::IsNull(value) ? QString() : vb::CStr(value);
    // Only the box's own reader reads stored rich text; plain text (Propagate Changes
    // writes bare values) shows as it stands.
    if (text.trimmed().startsWith(QLatin1String("{\\rtf")))
        box->setTextRTF(text);
    else
        box->setText(text);
}

// Creates the date, weekday and period controls that formLoad, opDateValue and fillPeriods use
// without a null test. The positions of the inner controls are relative to the band, not to the
// canvas.
void FormEditor::buildPeriodBand(const PeriodBand& b) {
    m_picOpPeriod = forms::named(new QWidget(m_picInside), QStringLiteral("picOpPeriod"));
    m_picOpPeriod->setAutoFillBackground(true);
    forms::placeTwips(m_picOpPeriod, b.band.x(), b.band.y(), b.band.width(), b.band.height());
    label(QStringLiteral("lblOpPeriod"), b.caption, b.captionAt.x(), b.captionAt.y(), b.captionAt.width(),
          b.captionAt.height(), 8.25, false, m_picOpPeriod);
    m_rtfOpDate = richBox(QStringLiteral("rtfOpDate"), b.opDate.x(), b.opDate.y(), b.opDate.width(),
                          b.opDate.height(), m_picOpPeriod);
    QFont font(kArial);
    font.setPointSizeF(b.points);
    m_txtOpDay = forms::named(new QLineEdit(m_picOpPeriod), QStringLiteral("txtOpDay"));
    m_txtOpDay->setEnabled(false);
    m_txtOpDay->setFrame(false);
    m_txtOpDay->setAlignment(Qt::AlignHCenter);
    m_txtOpDay->setFont(font);
    // Disabled only so the user cannot type; the weekday reads as plain text.
    QPalette dayText = m_txtOpDay->palette();
    dayText.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    m_txtOpDay->setPalette(dayText);
    forms::placeTwips(m_txtOpDay, b.opDay.x(), b.opDay.y(), b.opDay.width(), b.opDay.height());
    m_cboOpPeriod = forms::named(new QComboBox(m_picOpPeriod), QStringLiteral("cboOpPeriod"));
    m_cboOpPeriod->setFont(font);
    forms::placeTwips(m_cboOpPeriod, b.period.x(), b.period.y(), b.period.width(), b.period.height());
}

// Shows the date, time and page numbers of the preparation stamp. A stored date such as 6/15/2005
// appears as 06/15/05, and a time of 8:05 PM as 2005. Values beginning with a brace are rich text
// and skip the conversion, and values that cannot be read as a date or time are shown as stored.
// Each box is centred after it is filled.
void FormEditor::showStamp(const StoredRow& row, const QString& pageColumn, const QString& pagesColumn) {
    const QVariant dateP = row.value(QStringLiteral("RTFDatePrepared"));
    if (const auto d = vb::parseDate(plainText(dateP));
        d && !plainText(dateP).trimmed().startsWith(QLatin1Char('{')))
        m_rtfDateP->setText(vb::Format(*d, QStringLiteral("mm/dd/yy")));
    else
        showStored(m_rtfDateP, dateP);
    centre(m_rtfDateP);
    const QVariant timeP = row.value(QStringLiteral("RTFTimePrepared"));
    const QString timeText = plainText(timeP);
    const auto time =
        timeText.trimmed().startsWith(QLatin1Char('{')) ? std::nullopt : ParseTimeOfDay(timeText);
    if (time)
        m_rtfTimeP->setText(vb::Format(*time, QStringLiteral("hhnn")));
    else
        showStored(m_rtfTimeP, timeP);
    centre(m_rtfTimeP);
    showStored(m_rtfPg, storedPage(row, pageColumn));
    centre(m_rtfPg);
    showStored(m_rtfNumPg, row.value(pagesColumn));
    centre(m_rtfNumPg);
}

// Gives a bare date to bind as a query parameter. Text that is no date gives Null, and since a
// comparison with NULL is not true in SQL, the query then finds no channels rather than failing.
QVariant FormEditor::opDateValue() const {
    if (const auto d = vb::parseDate(m_rtfOpDate->text())) return d->date();
    return QVariant();
}

// Looks for the typed frequency among the channels planned for this period. No result means the
// query failed, with the reason in error; a result with onList false means the query worked but
// the frequency is not planned. The key is set only if the other side matches too, and the lowest
// usable one wins: matching rows with keys 12, Null and 7 give 7, the Null being read as -1 and
// passed over.
std::optional<TypedMatch> FormEditor::matchPeriodChannel(FrequencySide side, const QString& typed,
                                                         const QString& other, QString* error) const {
    const ado::ConnectionPtr db = State().gDbConnection;
    auto rs = ado::Recordset::create();
    if (!db ||
        !rs->Open(QStringLiteral("SELECT c.MasterFrequencyID, c.RX, c.TX FROM [205_Channels] c INNER JOIN "
                                 "ICS205 f ON f.FormID = c.FormID WHERE f.ShiftID = ? AND f.IncidentID = ? "
                                 "AND f.OpDate = ?"),
                  db, QVariantList{m_cboOpPeriod->currentData().toInt(), m_incidentID, opDateValue()},
                  ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
        *error = db ? db->Errors().Description() : QString();
        return std::nullopt;
    }
    const bool receive = side == FrequencySide::Receive;
    TypedMatch match;
    for (; !rs->Eof(); rs->MoveNext()) {
        if (FrequencyPart(plainText(rs->Value(receive ? 1 : 2))) != typed) continue;
        match.onList = true;
        const qint32 id = vb::CLng(vb::Nz(rs->Value(0), -1));
        if (FrequencyPart(plainText(rs->Value(receive ? 2 : 1))) == other && id >= 0 &&
            (match.key < 0 || id < match.key))
            match.key = id;
    }
    rs->Close();
    return match;
}

// Finds the open editors of the same type whose date text and period equal this one's. This editor
// comes first in every case, so the list is never empty, which periodUses depends on for its NOT
// IN clause.
QList<const FormEditor*> FormEditor::samePeriodForms() const {
    QList<const FormEditor*> out{this};
    const QVariant shift = m_cboOpPeriod->currentData();
    for (IcsFormEditor* e : OpenEditors()) {
        const auto* other = dynamic_cast<const FormEditor*>(e);
        if (!other || other == this || other->typeKey() != typeKey()) continue;
        if (other->m_rtfOpDate->text() == m_rtfOpDate->text() && other->m_cboOpPeriod->currentData() == shift)
            out << other;
    }
    return out;
}

// Counts how often a channel is assigned in the period. Open forms are counted from what they
// show, unsaved edits included, and the database supplies the remaining forms. The row being
// edited is left out so that it does not conflict with itself; the other open forms get -1,
// meaning no row is left out. No result means the query failed.
std::optional<int> FormEditor::periodUses(const QString& rx, const QString& tx, int row,
                                          QString* error) const {
    int uses = 0;
    QVariantList params{m_cboOpPeriod->currentData().toInt(), m_incidentID, opDateValue()};
    const QList<const FormEditor*> open = samePeriodForms();
    for (const FormEditor* e : open) {
        uses += CountUses(e->channelRows(), rx, tx, e == this ? row : -1);
        params << e->formID();
    }
    const ado::ConnectionPtr db = State().gDbConnection;
    auto rs = ado::Recordset::create();
    // Forms already counted on screen are excluded here, otherwise they would count twice. The
    // parameters must keep their order: period, incident and date for the stored query, then one
    // form number per open editor. With two editors open the clause holds two marks and five
    // values are bound.
    if (!db || !rs->Open(storedChannelsQuery() + QStringLiteral(" AND f.FormID NOT IN (") +
                             SqlPlaceholders(open.size()) + QLatin1Char(')'),
                         db, params, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
        *error = db ? db->Errors().Description() : QString();
        return std::nullopt;
    }
    QList<FrequencyPair> stored;
    for (; !rs->Eof(); rs->MoveNext())
        stored << FrequencyPair{plainText(rs->Value(0)), plainText(rs->Value(1))};
    rs->Close();
    return uses + CountUses(stored, rx, tx);
}

// Picking the pair the row already shows ends early, without a query or a question. Failed means
// the user has already been told of a database error, and Refused that they cancelled the warning,
// so the caller need not show anything more.
FormEditor::ChannelPick FormEditor::checkPickedChannel(int row, const QString& rx, const QString& tx) {
    const QList<FrequencyPair> rows = channelRows();
    if (row >= 0 && row < rows.size() && ShowsPair(rows.at(row), rx, tx)) return ChannelPick::Unchanged;
    QString error;
    const std::optional<int> uses = periodUses(rx, tx, row, &error);
    if (!uses) {
        showDbError(error);
        return ChannelPick::Failed;
    }
    if (*uses > 0 && forms::msgBox(kFrequencyAssigned, forms::Buttons::OKCancel) != forms::Answer::OK)
        return ChannelPick::Refused;
    return ChannelPick::Accepted;
}

// Runs after a frequency was typed by hand. It first sets the row's key and then asks up to two
// questions: whether to accept a frequency that is not on the plan, and whether to accept one
// already assigned. Cancelling either one empties the field. A database error leaves the typed
// text in place.
void FormEditor::checkTypedChannel(int row, FrequencySide side, forms::RichTextBox* typed,
                                   forms::RichTextBox* other, QLabel* key, const QString& notOnPlan,
                                   bool refocus) {
    if (!bAfterInitialLoad) return;
    const QString f = typed->text();
    if (f.trimmed().isEmpty()) {
        key->setText(QStringLiteral("-1"));
        return;
    }
    QString error;
    const std::optional<TypedMatch> match = matchPeriodChannel(side, f, other->text(), &error);
    if (!match) {
        // The text and the row's key stay.
        showDbError(error);
        return;
    }
    // The key is -1 for a frequency that is not on the list. A listed one whose other side does
    // not match keeps the negative key it started with.
    key->setText(QString::number(match->onList ? match->key : -1));
    const auto refuse = [&] {
        typed->setText(QString());
        if (refocus) typed->setFocus();
    };
    if (!match->onList && forms::msgBox(notOnPlan, forms::Buttons::OKCancel) != forms::Answer::OK) {
        refuse();
        return;
    }
    const bool receive = side == FrequencySide::Receive;
    // Only the typed side is passed on; the other side is left empty whatever its field shows.
    const std::optional<int> uses = periodUses(receive ? f : QString(), receive ? QString() : f, row, &error);
    if (!uses) {
        showDbError(error);
        return;
    }
    if (*uses > 0 && forms::msgBox(kFrequencyAssigned, forms::Buttons::OKCancel) != forms::Answer::OK)
        refuse();
}

// An empty message stands for a missing connection, because the queries above have no error text
// to give in that case. The hourglass is switched off first so that the message does not wait
// under a busy pointer.
void FormEditor::showDbError(const QString& message) {
    forms::setHourglass(false);
    forms::msgBox(message.isEmpty() ? QStringLiteral("There is no connection to the database.") : message,
                  forms::Buttons::OK, forms::Icon::Critical);
}

// Must be called while the picker is still visible: once it is hidden, Qt moves the focus
// elsewhere and the test fails. If the user has already clicked into another control, the focus
// stays there.
void KeysBackToCell(QWidget* picker, QWidget* cell) {
    const QWidget* keys = QApplication::focusWidget();
    if (cell && picker && keys && (keys == picker || picker->isAncestorOf(keys)))
        cell->setFocus(Qt::OtherFocusReason);
}

// A button's index in the list is its row number. The handler keeps a pointer to this object, so
// the object must stay in place for as long as the combo can send key events.
void RowList::setUp(forms::DataCombo* combo, QWidget* marker, QList<QWidget*> buttons) {
    m_combo = combo;
    m_marker = marker;
    m_buttons = std::move(buttons);
    // Escape on the box whose list is not open (an empty list opens none) ends the pick too.
    QObject::connect(combo, &forms::DataCombo::keyDown, combo, [this](int& code, int) {
        if (forms::qtKey(code) == Qt::Key_Escape && m_row >= 0 && !m_combo->view()->isVisible()) end(m_row);
    });
}

// Opens the list under a cell and hides that row's button; if another row's list was still open,
// its button comes back first. The cell, the combo and the marker must share a parent because the
// cell's geometry is used as it stands. For a cell at 100 that is 20 high, bottom() is 119, so the
// list starts at 120, directly beneath.
void RowList::open(int row, forms::RichTextBox* cell, QSize comboSize, int markerWidth) {
    if (m_row >= 0) m_buttons[m_row]->show();
    const QRect at = cell->geometry();
    m_combo->setGeometry(at.left(), at.bottom() + 1, comboSize.width(), comboSize.height());
    m_combo->show();
    m_combo->raise();
    m_combo->setText(cell->text());
    m_marker->setGeometry(m_combo->geometry().right() + 1, at.bottom() + 1, markerWidth, comboSize.height());
    m_marker->show();
    m_marker->raise();
    m_buttons[row]->hide();
    // Set before the combo gets the focus and drops down, since events raised by those calls may
    // already ask which row is open.
    m_row = row;
    m_cell = cell;
    m_combo->setFocus();
    m_combo->dropDown();
}

// The row is cleared first, so handlers that run as the focus moves find no open list. The focus
// goes back to the cell before the combo is hidden. A row outside the table, such as -1, closes
// the list without showing a button.
void RowList::end(int row) {
    m_row = -1;
    KeysBackToCell(m_combo, m_cell);
    m_marker->hide();
    m_combo->hide();
    if (row >= 0 && row < m_buttons.size()) m_buttons[row]->show();
}

// A pick counts only when the list reported a choice, the combo shows some text, a list entry is
// selected and the row exists. The last test keeps callers from indexing outside the table.
bool RowList::picks(bool chosen, int row) const {
    return chosen && !m_combo->text().trimmed().isEmpty() && m_combo->selectedRow() >= 0 && row >= 0 &&
           row < m_buttons.size();
}

void FormEditor::showFormatted(forms::RichTextBox* box, const QVariant& value, const QString& pattern) {
    // A date or time value, or a bare text that reads as one, is shown in the pattern; rich
    // text is no date and loads unchanged.
    if (vb::IsNull(value) || !value.isValid()) {
        box->setText(QString());
        return;
    }
    const int type = value.typeId();
    if (type == QMetaType::QDateTime || type == QMetaType::QDate || type == QMetaType::QTime) {
        box->setText(vb::Format(vb::CDate(value), pattern));
        return;
    }
    const QString text = vb::CStr(value);
    if (!text.trimmed().startsWith(QLatin1Char('{')))
        if (const auto d = vb::parseDate(text)) {
            box->setText(vb::Format(*d, pattern));
            return;
        }
    showStored(box, value);
}

// Connects the fields before filling them, so the handlers also run during the fill and rely on
// the load and filling tests to ignore it. The global form number decides between a new form,
// stamped with the current date and time, and a stored one. When reading fails, m_loaded becomes
// false and the opener discards the editor without showing a window.
void FormEditor::formLoad() {
    ProgramState& s = State();
    s.gFormType = m_values.type;
    const FormType* t = FormTypeOf(m_values.type);
    const qint32 id = s.gFormID;

    changeFamily(m_rtfDateP, true);
    focusFamily(m_rtfDateP);
    enterMovesTo(m_rtfDateP, [this] { return m_rtfTimeP; });
    changeFamily(m_rtfTimeP, true);
    focusFamily(m_rtfTimeP);
    connect(m_rtfOpDate, &forms::RichTextBox::Change, this, [this] { opDateChanged(); });
    focusFamily(m_rtfOpDate);
    enterMovesTo(m_rtfOpDate, [this] { return m_cboOpPeriod; });
    for (forms::RichTextBox* b : {m_rtfPreparedBy, m_rtfPg, m_rtfNumPg}) {
        changeFamily(b);
        focusFamily(b);
    }
    connect(m_cboOpPeriod, &QComboBox::activated, this, [this](int index) { periodChosen(index); });

    if (IsUnsavedFormID(id)) {
        ++m_filling;
        const QDateTime now = QDateTime::currentDateTime();
        if (mdiMain* main = MainForm()) m_rtfIncidentName->setText(main->incidentBox()->currentText());
        centre(m_rtfIncidentName);
        m_rtfDateP->setText(vb::Format(now, QStringLiteral("mm/dd/yy")).trimmed());
        centre(m_rtfDateP);
        m_rtfTimeP->setText(vb::Format(now, QStringLiteral("hhnn")));
        centre(m_rtfTimeP);
        m_rtfOpDate->setText(vb::Format(now, QStringLiteral("mm/dd/yy")));
        centre(m_rtfOpDate);
        m_txtOpDay->setText(weekdayOf(now));
        m_rtfPg->setText(m_values.newPage);
        m_rtfNumPg->setText(m_values.newPage);
        centre(m_rtfPg);
        centre(m_rtfNumPg);
        setFormKey(t->letter + QString::number(id));
        s.gFormKey = formKey();
        m_lblFinal->setText(QStringLiteral("DRAFT"));
        m_incidentID = s.gCurIncidentID;
        addNewForm();
        fillPeriods(0);
        strOpDate = m_rtfOpDate->text();
        strDateP = m_rtfDateP->text();
        --m_filling;
    } else if (!read(id)) {
        m_loaded = false;
        return;
    }
    // From here on, changes to the fields count as the user's. While a form is being copied the
    // caption step is skipped, and with it the disabling of a final form's controls.
    bAfterInitialLoad = true;
    if (s.gCopying) return;
    showCaption();
}

// Refreshes an editor that is already open. False means the read failed and the user has been
// told; what the form showed before is still there.
bool FormEditor::dbformopen() {
    const qint32 id = formID();
    // A form never saved has nothing to read again: it keeps its content and period.
    if (IsUnsavedFormID(id)) {
        ++m_filling;
        reloadUnsaved();
        --m_filling;
        return true;
    }
    if (!read(id)) return false;
    if (!State().gCopying) showCaption();
    return true;
}

// The default for forms that have no detail rows. An override that returns false should fill in
// the error text, because read puts it in the message it shows.
bool FormEditor::readDetails(qint32, QString*) {
    return true;
}

// Works in two stages: the main row and the details are all fetched first, and the screen is
// touched only when both succeeded, so a failure leaves the form as it was. A missing row is not a
// failure: the header is skipped, showBody is told through found, and the incident and final state
// keep their earlier values.
bool FormEditor::read(qint32 formID) {
    const FormType* t = FormTypeOf(m_values.type);
    const ado::ConnectionPtr c = State().gDbConnection;
    StoredRow row;
    QString error;
    bool ok = false;
    if (c) {
        auto rs = ado::Recordset::create();
        // A table name cannot be bound as a parameter, so it is taken from the form type's entry;
        // the form number is bound.
        ok = rs->Open(QStringLiteral("SELECT * FROM ") + t->table + QStringLiteral(" WHERE FormID = ?"), c,
                      QVariantList{formID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly);
        if (ok) {
            if (!rs->Eof()) {
                row.found = true;
                for (int i = 0; i < rs->Fields().Count(); ++i) {
                    row.names << rs->Fields(i).Name();
                    row.values << rs->Value(i);
                }
            }
            rs->Close();
        } else {
            error = c->Errors().Description();
        }
        if (ok) ok = readDetails(formID, &error);
    } else {
        error = QStringLiteral("There is no connection to the database.");
    }
    if (!ok) {
        forms::msgBox(QStringLiteral("Form ") + t->prompt + QStringLiteral(" (") + t->letter +
                          QString::number(formID) + QStringLiteral(") could not be read: ") + error,
                      forms::Buttons::OK, forms::Icon::Critical);
        return false;
    }
    ++m_filling;
    setFormKey(t->letter + QString::number(formID));
    if (row.found) showHeader(row);
    showBody(row);
    if (row.found) {
        m_incidentID = vb::CLng(vb::Nz(row.value(QStringLiteral("IncidentID")), 0));
        State().gCurIncidentID = m_incidentID;
        m_final = vb::CLng(vb::Nz(row.value(QStringLiteral("Final")), 0)) != 0;
    }
    fillPeriods(formID);
    strOpDate = m_rtfOpDate->text();
    strDateP = m_rtfDateP->text();
    --m_filling;
    // Cleared last, so a form that has just been read counts as unchanged even if it had edits
    // before.
    bFormChanged = false;
    return true;
}

void FormEditor::showHeader(const StoredRow& row) {
    showStored(m_rtfIncidentName, row.value(QStringLiteral("IncidentName")));
    showFormatted(m_rtfDateP, row.value(m_values.datePreparedColumn), QStringLiteral("mm/dd/yy"));
    centre(m_rtfDateP);
    showFormatted(m_rtfTimeP, row.value(m_values.timePreparedColumn), QStringLiteral("hhnn"));
    centre(m_rtfTimeP);
    showFormatted(m_rtfOpDate, row.value(QStringLiteral("rtfOpDate")), QStringLiteral("mm/dd/yy"));
    centre(m_rtfOpDate);
    // The weekday comes from the OpDate column, while the date box shows rtfOpDate. Filling that
    // box may already have set the weekday through opDateChanged, so this has to come afterwards;
    // with no stored date the weekday is emptied.
    const QVariant day = row.value(QStringLiteral("OpDate"));
    m_txtOpDay->setText(vb::IsNull(day) || !day.isValid() ? QString() : weekdayOf(vb::CDate(day)));
    showStored(m_rtfPreparedBy, row.value(QStringLiteral("Preparedby")));
    showStored(m_rtfPg, storedPage(row, m_values.pageColumn));
    centre(m_rtfPg);
    showStored(m_rtfNumPg, row.value(QStringLiteral("NumberPages")));
    centre(m_rtfNumPg);
}

// Fills the period list; new forms pass 0. The global form type is saved and put back around the
// call, after an error too. An error is shown and loading continues. With no period selected the
// band is shaded white, so it does not keep the colour of an earlier period.
void FormEditor::fillPeriods(qint32 formID) {
    ProgramState& s = State();
    const QString type = s.gFormType;
    try {
        FillOpPeriodCombo(m_cboOpPeriod, m_values.type, formID);
    } catch (const std::exception& e) {
        forms::msgBox(QString::fromUtf8(e.what()), forms::Buttons::OK, forms::Icon::Critical);
    }
    s.gFormType = type;
    if (m_cboOpPeriod->currentIndex() < 0)
        SetShiftShade(QStringLiteral("White"), m_picOpPeriod, m_rtfOpDate, m_txtOpDay, m_cboOpPeriod);
}

// Reads the date and the selected period from the screen, so it has to run after fillPeriods. A
// form for 06/15/05 gets a title that starts with "Form 202 - 06/15/05, " followed by the period,
// 23 blanks and DRAFT or FINAL. For a final form it also disables the controls.
void FormEditor::showCaption() {
    QString caption = QStringLiteral("Form ") + m_values.type + QStringLiteral(" - ") + m_rtfOpDate->text() +
                      QStringLiteral(", ") + m_cboOpPeriod->currentText() + QString(23, QLatin1Char(' '));
    if (m_final) {
        DisableFormControls(this);
        caption += QStringLiteral("FINAL");
    } else {
        caption += QStringLiteral("DRAFT");
        m_lblFinal->setText(QStringLiteral("DRAFT"));
    }
    setWindowTitle(caption);
}

// Takes the place of changeFamily for the operational date, which has more to update. While the
// text does not read as a date, for instance half typed, the previous weekday stays. The period
// list follows the date's bold setting, and an undetermined setting counts as not bold.
void FormEditor::opDateChanged() {
    if (const auto d = vb::parseDate(m_rtfOpDate->text())) m_txtOpDay->setText(weekdayOf(*d));
    if (bAfterInitialLoad && !filling() && m_rtfOpDate->textRTF() != sText) bFormChanged = true;
    QFont f = m_cboOpPeriod->font();
    f.setBold(m_rtfOpDate->selBold().value_or(false));
    m_cboOpPeriod->setFont(f);
    ++m_filling;
    {
        const QSignalBlocker quiet(m_rtfOpDate);
        centre(m_rtfOpDate);
    }
    --m_filling;
}

// The global period is changed only by a choice of the user's, not during a fill. The shade is
// looked up by the period's number written as text.
void FormEditor::periodChosen(int index) {
    const qint32 shift = m_cboOpPeriod->itemData(index).toInt();
    if (!filling()) State().gShiftID = shift;
    SetShiftShade(State().gShiftShades.value(QString::number(shift)), m_picOpPeriod, m_rtfOpDate, m_txtOpDay,
                  m_cboOpPeriod);
    // Any choice after the load counts, the same period again included.
    markChanged();
}

void FormEditor::wheelEvent(QWheelEvent* event) {
    // The canvas is taller than the window; the main window's bar scrolls it.
    if (mdiMain* main = MainForm()) main->WheelOverCanvas(event);
}

void FormEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_placed) return;
    // The frame opens at the top left at the editor's own size, as far as the area holds it.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Without a surrounding frame the flag stays unset, so the placing is tried again at the next
    // show. Once it has been done, later shows leave the size and position the user chose.
    if (!sub || !sub->mdiArea()) return;
    m_placed = true;
    const int frame = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    // Adds a frame width on each side, and the title bar and bottom frame to the height: 600 by
    // 500 with a frame of 4 and a title of 24 gives 608 by 528. The result is cut to the area's
    // size, unless that is still empty because the area has not been laid out.
    const QSize want = m_openSize + QSize(2 * frame, title + frame);
    const QSize room = sub->mdiArea()->viewport()->size();
    sub->resize(want.boundedTo(room.isValid() && !room.isEmpty() ? room : want));
    sub->move(0, 0);
}

// EditorMayClose decides, and a refusal keeps the window open. Once accepted, the editor deletes
// itself because of the attribute set in the constructor, so pointers to it must not be used
// afterwards.
void FormEditor::closeEvent(QCloseEvent* event) {
    if (!EditorMayClose(*this)) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace rusko
