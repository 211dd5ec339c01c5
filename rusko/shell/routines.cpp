#include "rusko/shell/routines.h"

#include "corvane/dberror.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/forms/richtext.h"
#include "platform/vb/datetime.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/shifts.h"
#include "rusko/shell/state.h"

#include <QComboBox>
#include <QPalette>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QWidget>

namespace rusko {

namespace {

void focusAndSelect(forms::RichTextBox* box) {
    if (!box) return;
    box->setFocus();
    box->selectAll();
}

// The area's current child, not only its active one: right after a message box the main
// window may not be active again yet.
IcsFormEditor* activeEditor() {
    mdiMain* main = MainForm();
    QWidget* form = main ? forms::activeChild(main->area()) : nullptr;
    return LiveFrame(form) ? EditorOf(form) : nullptr;
}

} // namespace

bool ValidateFormDate(forms::RichTextBox* box, const QString& prior) {
    if (!box) return false;
    const ProgramState& s = State();
    const QString text = box->text();
    const bool opDate = box->objectName() == QLatin1String("rtfOpDate");
    const std::optional<QDateTime> date = vb::parseDate(text);
    bool wellFormed = date.has_value();
    if (wellFormed && text.contains(QLatin1Char('/'))) {
        const int slashes = static_cast<int>(text.count(QLatin1Char('/')));
        const int last = static_cast<int>(text.mid(text.lastIndexOf(QLatin1Char('/')) + 1).length());
        wellFormed = slashes >= 2 && last != 1 && last != 3;
    }
    if (!wellFormed) {
        forms::msgBox(opDate ? QStringLiteral("Please enter in a valid date for the operational period (Ex: "
                                              "07/22/05).\r\nOnly one day may be entered as the shift day.")
                             : QStringLiteral("Please enter in a valid date prepared (Ex: 07/22/05)."));
        focusAndSelect(box);
        return false;
    }
    if (s.gDateCheck == QLatin1String("TRUE") && text != prior) {
        const std::optional<QDateTime> start = vb::parseDate(s.gCurIncidentStart);
        if (!s.gCurIncidentStart.isEmpty() && start && start->date() > date->date()) {
            forms::msgBox(opDate
                              ? QStringLiteral("The date for the operational period is prior to the incident "
                                               "start date.")
                              : QStringLiteral("The date prepared is prior to the incident start date."));
            focusAndSelect(box);
            return false;
        }
        if (box->objectName() == QLatin1String("rtfDateP") && date->date() > vb::Today().date())
            forms::msgBox(QStringLiteral("The date prepared is after the system date."));
    }
    if (IcsFormEditor* editor = activeEditor()) (opDate ? editor->strOpDate : editor->strDateP) = text;
    return true;
}

std::optional<QDateTime> ParseTimeOfDay(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const int hours = m.captured(1).toInt();
    const int minutes = m.captured(2).toInt();
    if (hours > 23 || minutes > 59) return std::nullopt;
    return QDateTime(QDate(1899, 12, 30), QTime(hours, minutes));
}

std::optional<QDateTime> ParseHhmm(const QString& text) {
    if (text.length() < 2) return std::nullopt;
    return ParseTimeOfDay(text.left(text.length() - 2) + QLatin1Char(':') + text.right(2));
}

bool ValidateTimePrepared(forms::RichTextBox* box) {
    ProgramState& s = State();
    const QString typed = box ? box->text().trimmed() : QString();
    s.gTimePrepared = typed;
    if (!typed.isEmpty())
        s.gTimePrepared =
            typed.left(std::max<qsizetype>(0, typed.length() - 2)) + QLatin1Char(':') + typed.right(2);
    if (ParseTimeOfDay(s.gTimePrepared)) return true;
    forms::msgBox(QStringLiteral("Please enter in a valid Time Prepared (Ex: 1300)"));
    focusAndSelect(box);
    forms::setHourglass(false);
    return false;
}

QString RemoveSpaces(const QString& text) {
    QString out = text;
    out.remove(QLatin1Char(' '));
    return out;
}

const QStringList& ShadeNames() {
    static const QStringList names = {QStringLiteral("White"),   QStringLiteral("Very Lt Gray"),
                                      QStringLiteral("Lt Gray"), QStringLiteral("Gray"),
                                      QStringLiteral("Dk Gray"), QStringLiteral("Very Dk Gray")};
    return names;
}

QColor ShadeColour(const QString& shade) {
    static const int levels[] = {0xFF, 0xF0, 0xE0, 0xC0, 0xA0, 0x70};
    const qsizetype i = ShadeNames().indexOf(shade);
    if (i < 0) return QColor(0, 0, 0);
    return QColor(levels[i], levels[i], levels[i]);
}

void SetShiftShade(const QString& shade, QWidget* picOpPeriod, QWidget* rtfOpDate, QWidget* txtOpDay,
                   QWidget* cboOpPeriod) {
    const QColor colour = ShadeColour(shade);
    for (QWidget* w : {picOpPeriod, rtfOpDate, txtOpDay, cboOpPeriod}) {
        if (!w) continue;
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colour);
        p.setColor(QPalette::Base, colour);
        p.setColor(QPalette::Button, colour);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

void SortDateArray(QList<QDateTime>& dates) {
    const qsizetype n = dates.size() - 1;
    for (qsizetype pass = 0; pass < n; ++pass)
        for (qsizetype i = 1; i < n; ++i)
            if (dates[i] < dates[i + 1]) std::swap(dates[i], dates[i + 1]);
}

void FillOpPeriodCombo(QComboBox* box, const QString& type, qint32 formID) {
    ProgramState& s = State();
    const ado::ConnectionPtr connection = s.gDbConnection;
    corvane::requireOpen(connection);
    s.gShiftShades.clear();
    QList<std::pair<QString, qint32>> entries;
    for (const ShiftRow& shift : ReadShifts(s.gCurIncidentID)) {
        entries.append(
            {shift.name + QStringLiteral(" Shift ") + shift.start + QStringLiteral(" - ") + shift.end,
             shift.id});
        const QString shade = shift.shade.trimmed();
        s.gShiftShades.insert(QString::number(shift.id), shade.isEmpty() ? QStringLiteral("White") : shade);
    }
    {
        // An incident without shifts offers none: another incident's would be saved with the form.
        const QSignalBlocker quiet(box);
        box->clear();
        for (const auto& [text, id] : entries)
            box->addItem(text, id);
    }
    int index = box->count() > 0 ? 0 : -1;
    if (const FormType* t = FormTypeOf(type); t && !IsUnsavedFormID(formID)) {
        auto form = ado::Recordset::create();
        if (!form->Open(
                QStringLiteral("SELECT ShiftID FROM ") + t->table + QStringLiteral(" WHERE FormID = ?"),
                connection, QVariantList{formID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
            corvane::raiseDbError(connection);
        if (!form->Eof() && !vb::IsNull(form->Value(0))) {
            const int found = box->findData(vb::CLng(form->Value(0)));
            if (found >= 0) index = found;
        }
        form->Close();
    }
    box->setCurrentIndex(index);
    // The editor's own handler sets the period and colours the band.
    if (index >= 0) Q_EMIT box->activated(index);
}

QString PeopleQuery() {
    const QString name = State().gNameOrder
                             ? QStringLiteral("COALESCE(FirstName, '') || ' ' || COALESCE(LastName, '')")
                             : QStringLiteral("COALESCE(LastName, '') || ', ' || COALESCE(FirstName, '')");
    return QStringLiteral("SELECT ") + name +
           QStringLiteral(
               " AS Name, LOWER(Resources.Trainee) AS Trainee, Persons.KindCode FROM Persons "
               "LEFT JOIN Resources ON Resources.ResourceID = Persons.ResourceID "
               "WHERE PStatus = 'C' OR PStatus = 'P' ORDER BY LastName, FirstName, Persons.KindCode");
}

void DisableFormControls(QWidget* window) {
    if (!window) return;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        w->setEnabled(false);
        // A final form is locked, not switched off: it is still read and printed, so its
        // texts keep the ink and ground of a draft.
        QPalette p = w->palette();
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Base})
            p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
        w->setPalette(p);
    }
}

void ClearTabStops(QWidget* window) {
    if (!window) return;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->focusPolicy() & Qt::TabFocus) {
            w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~Qt::TabFocus));
        }
}

void RestoreTabStops(QWidget* window) {
    if (!window) return;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->focusPolicy() & Qt::ClickFocus)
            w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() | Qt::TabFocus));
}

void SetFieldFont(QWidget* control) {
    if (!control) return;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    control->setFont(font);
}

} // namespace rusko
