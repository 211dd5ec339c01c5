#include "dalvo/shell/combos.h"

#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/vb/value.h"

#include <QLineEdit>
#include <tuple>

namespace dalvo {

LookupRowSource::LookupRowSource(const LookupArray* array, QObject* parent)
    : forms::RowSource(parent)
    , m_array(array) {}

int LookupRowSource::rowCount() const {
    return m_array ? m_array->rowCount() : 0;
}

int LookupRowSource::fieldCount() const {
    return m_array ? m_array->columnCount() : 0;
}

QString LookupRowSource::fieldName(int field) const {
    if (!m_array) return {};
    const QString name = m_array->fieldNames().value(field);
    return name.isEmpty() ? QString::number(field) : name;
}

QVariant LookupRowSource::value(int row, int field) const {
    return m_array ? m_array->value(row, field) : QVariant();
}

bool LookupRowSource::writeRow(int, const forms::RowValues&, QString* error) {
    if (error) *error = QStringLiteral("The lookup list cannot be changed here.");
    return false;
}

int LookupRowSource::insertRow(const forms::RowValues&, QString* error) {
    if (error) *error = QStringLiteral("The lookup list cannot be changed here.");
    return -1;
}

bool LookupRowSource::deleteRow(int, QString* error) {
    if (error) *error = QStringLiteral("The lookup list cannot be changed here.");
    return false;
}

EditableLookupRowSource::EditableLookupRowSource(LookupArray* array, QObject* parent)
    : forms::RowSource(parent)
    , m_array(array) {}

int EditableLookupRowSource::rowCount() const {
    return m_array ? m_array->rowCount() : 0;
}

int EditableLookupRowSource::fieldCount() const {
    return m_array ? m_array->columnCount() : 0;
}

QString EditableLookupRowSource::fieldName(int field) const {
    if (!m_array) return {};
    const QString name = m_array->fieldNames().value(field);
    return name.isEmpty() ? QString::number(field) : name;
}

int EditableLookupRowSource::fieldIndex(const QString& name) const {
    bool number = false;
    const int position = name.toInt(&number);
    if (number) return position >= 0 ? position : -1;
    return forms::RowSource::fieldIndex(name);
}

QVariant EditableLookupRowSource::value(int row, int field) const {
    return m_array ? m_array->value(row, field) : QVariant();
}

bool EditableLookupRowSource::writeRow(int row, const forms::RowValues& values, QString* error) {
    if (!m_array || row < 0 || row >= m_array->rowCount()) {
        if (error) *error = QStringLiteral("No such line.");
        return false;
    }
    for (const auto& [field, value] : values)
        if (!m_array->setValue(row, field, value)) {
            if (error) *error = QStringLiteral("No such column.");
            return false;
        }
    m_edited = true;
    Q_EMIT rowsChanged(row, row);
    return true;
}

int EditableLookupRowSource::insertRow(const forms::RowValues& values, QString* error) {
    if (!m_array) {
        if (error) *error = QStringLiteral("No list.");
        return -1;
    }
    int columns = std::max(m_array->columnCount(), 8);
    for (const auto& [field, value] : values)
        columns = std::max(columns, field + 1);
    const int row = m_array->rowCount();
    m_array->resize(row + 1, columns);
    for (const auto& [field, value] : values)
        m_array->setValue(row, field, value);
    m_edited = true;
    Q_EMIT reset();
    return row;
}

bool EditableLookupRowSource::deleteRow(int row, QString* error) {
    if (!m_array || row < 0 || row >= m_array->rowCount()) {
        if (error) *error = QStringLiteral("No such line.");
        return false;
    }
    for (int r = row; r + 1 < m_array->rowCount(); ++r)
        for (int c = 0; c < m_array->columnCount(); ++c)
            m_array->setValue(r, c, m_array->value(r + 1, c));
    m_array->resize(m_array->rowCount() - 1, m_array->columnCount());
    m_edited = true;
    Q_EMIT reset();
    return true;
}

LookupLayout lookupLayout(LookupKind kind, int style, bool oneIncident, const QStringList& fields) {
    const auto field = [&](int index) {
        const QString name = fields.value(index);
        return name.isEmpty() ? QString::number(index) : name;
    };
    LookupLayout layout;
    const auto columns = [&](std::initializer_list<std::tuple<const char*, int, double>> list) {
        for (const auto& [caption, index, width] : list)
            layout.columns.push_back({QString::fromLatin1(caption), field(index), width});
    };
    switch (kind) {
    case LookupKind::AccountingCodes:
    case LookupKind::AllAccountingCodes: {
        // Every incident's codes come with the incident name in front.
        const bool allIncidents = !oneIncident || kind == LookupKind::AllAccountingCodes;
        const int o = allIncidents ? 1 : 0;
        if (allIncidents) columns({{"Incident", 0, 1800}});
        columns({{"AcctCode", o, 1200},
                 {"AcctID", o + 1, 0},
                 {"IncID", o + 2, 0},
                 {"Agency", o + 3, 800},
                 {"Default", o + 4, 800}});
        layout.listField = field(o);
        layout.boundField = field(o + 1);
        layout.dropDownWidth = allIncidents ? 5200 : 2900;
    } break;
    case LookupKind::States:
        columns({{"Code", 0, 520}, {"Description", 1, 1349}});
        layout.listField = layout.boundField = field(0);
        break;
    case LookupKind::Incidents:
        if (style == 1) {
            columns({{"IncidentID", incIncidentID, 0}, {"IncidentNumber", incIncidentNumber, 1349}});
            layout.listField = field(incIncidentNumber);
        } else if (style == 3) {
            columns({{"IncidentID", incIncidentID, 0},
                     {"IncidentName", incIncidentName, 2000},
                     {"IncidentNumber", incIncidentNumber, 1349}});
            layout.listField = field(incIncidentName);
            layout.dropDownWidth = 5200;
        } else {
            columns({{"IncidentID", incIncidentID, 0}, {"IncidentName", incIncidentName, 2000}});
            layout.listField = field(incIncidentName);
        }
        layout.boundField = field(incIncidentID);
        break;
    case LookupKind::Agencies:
        columns({{"Agency", 0, 750}, {"Agency Description", 1, 2700}});
        layout.listField = layout.boundField = field(0);
        break;
    default:
        // The first field alone shows; the others stay in the rows under their own names.
        for (int f = 0; f < std::max<int>(1, static_cast<int>(fields.size())); ++f)
            layout.columns.push_back({field(f), field(f), f == 0 ? 1200.0 : 0.0});
        layout.listField = layout.boundField = field(0);
        break;
    }
    return layout;
}

namespace {

// The source of a control lives as long as the control, or until its next layout.
template <class Control> LookupRowSource* freshSource(Control* control, const LookupArray& array) {
    for (auto* old :
         control->template findChildren<LookupRowSource*>(QString(), Qt::FindDirectChildrenOnly)) {
        control->setRowSource(nullptr);
        old->deleteLater();
    }
    return new LookupRowSource(&array, control);
}

QStringList fieldNames(const LookupRowSource* source) {
    QStringList names;
    for (int f = 0; f < source->fieldCount(); ++f)
        names << source->fieldName(f);
    return names;
}

} // namespace

void SetupLookupCombo(forms::DataCombo* combo, const LookupArray& array, LookupKind kind, int style,
                      bool oneIncident) {
    if (!combo) return;
    LookupRowSource* source = freshSource(combo, array);
    combo->list()->removeColumns();
    combo->setRowSource(source);
    combo->list()->removeColumns();
    const LookupLayout layout = lookupLayout(kind, style, oneIncident, fieldNames(source));
    for (const LookupLayout::Column& c : layout.columns) {
        forms::GridColumn* column = combo->list()->addColumn(c.caption, c.field);
        if (c.width > 0)
            column->setWidth(c.width);
        else
            column->setVisible(false);
    }
    QStringList shown;
    for (const LookupLayout::Column& c : layout.columns)
        if (c.width > 0 && c.field != layout.listField) shown << c.field;
    combo->setShownColumns(shown);
    combo->setListField(layout.listField);
    combo->setBoundColumn(layout.boundField);
    if (layout.dropDownWidth > 0) combo->setDropDownWidth(layout.dropDownWidth);
    combo->setBoundText(QVariant());
    combo->rebind();
}

void SetupLookupComboKeepingText(forms::DataCombo* combo, const LookupArray& array, LookupKind kind,
                                 int style, bool oneIncident) {
    if (!combo) return;
    const QString text = combo->text();
    SetupLookupCombo(combo, array, kind, style, oneIncident);
    combo->setText(text);
}

void SetupLookupCombo(forms::GridDropDown* dropDown, const LookupArray& array, LookupKind kind, int style,
                      bool oneIncident) {
    if (!dropDown) return;
    LookupRowSource* source = freshSource(dropDown, array);
    dropDown->removeColumns();
    dropDown->setRowSource(source);
    const LookupLayout layout = lookupLayout(kind, style, oneIncident, fieldNames(source));
    // A hidden field stays readable through the chosen row without a column.
    for (const LookupLayout::Column& c : layout.columns)
        if (c.width > 0) dropDown->addColumn(c.caption, c.field, c.width);
    dropDown->setListField(layout.listField);
    dropDown->setDropDownWidth(layout.dropDownWidth);
    dropDown->setRow(-1);
}

namespace {

// The text a typing was left at when a character of it matched nothing; what is typed after it
// matches nothing either, until the box is entered again or the typing edited.
const char* const kUnmatchedAt = "corvaneUnmatchedAt";

class UnmatchedReset : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) watched->setProperty(kUnmatchedAt, QVariant());
        return false;
    }
};

void noteUnmatched(QComboBox* combo, const QString& kept) {
    if (!combo->findChild<UnmatchedReset*>(QString(), Qt::FindDirectChildrenOnly))
        combo->installEventFilter(new UnmatchedReset(combo));
    combo->setProperty(kUnmatchedAt, kept);
}

} // namespace

void ComboAutoComplete(QComboBox* combo, int keyCode, const LookupArray& array, int column, int shift) {
    // A key with Ctrl or Alt is a command (Ctrl+A selects all for the next typing), no typing.
    if (!combo) return;
    if (keyCode < 48 || (shift & 6) != 0) {
        // Backspace, Delete and commands edit the typing; Shift and the arrows leave it.
        if (keyCode == 8 || keyCode == 46 || (shift & 6) != 0) combo->setProperty(kUnmatchedAt, QVariant());
        return;
    }
    const QString typed = combo->currentText();
    if (typed.isEmpty()) return;
    // Typed on after a character that matched nothing ("OTHER" after its "O"), the typing still
    // matches nothing: its last letter alone chooses no row.
    const QVariant unmatchedAt = combo->property(kUnmatchedAt);
    const bool unmatched = unmatchedAt.isValid() && typed.chopped(1) == unmatchedAt.toString();
    combo->setProperty(kUnmatchedAt, QVariant());
    const auto firstBeginning = [&](const QString& text) {
        for (int row = 0; row < array.rowCount(); ++row)
            if (vb::Text(array.value(row, column)).startsWith(text, Qt::CaseInsensitive)) return row;
        return -1;
    };
    // Nothing begins so: the last character typed goes again, and what stays completes to the
    // entry it begins, so that leaving the box keeps the longest match of what was typed.
    QString kept = typed;
    int row = unmatched ? -1 : firstBeginning(kept);
    if (row < 0) {
        kept.chop(1);
        noteUnmatched(combo, kept);
        row = kept.isEmpty() ? -1 : firstBeginning(kept);
    }
    QLineEdit* edit = combo->lineEdit();
    if (row < 0) {
        if (edit) {
            edit->setText(kept);
            edit->setCursorPosition(static_cast<int>(kept.size()));
        }
        forms::doEvents();
        return;
    }
    const QString cell = vb::Text(array.value(row, column));
    combo->setEditText(cell);
    if (edit) edit->setSelection(static_cast<int>(kept.size()), static_cast<int>(cell.size() - kept.size()));
    combo->showPopup();
    forms::doEvents();
}

void RebindCombo(forms::DataCombo* combo) {
    if (combo) combo->rebind();
}

void RebindCombo(forms::DataList* list) {
    if (list) list->rebind();
}

void RebindCombo(forms::Grid* grid) {
    if (grid) grid->rebind();
}

void RebindComboKeepValue(forms::DataCombo* combo, const std::function<void()>& reload) {
    if (!combo) return;
    // The value is taken before the rows change under the chosen row.
    const bool chosen = combo->selectedRow() >= 0;
    const QVariant value = combo->boundText();
    if (reload) reload();
    if (auto* source = qobject_cast<LookupRowSource*>(combo->rowSource())) source->reload();
    combo->rebind();
    if (chosen)
        combo->setBoundText(value);
    else
        combo->setText(QString());
}

QVariant GetComboBoundText(const forms::DataCombo* combo) {
    if (!combo || combo->selectedRow() < 0) return QString();
    return combo->boundText();
}

void RebindComboKeepValue(forms::DataList* list, const std::function<void()>& reload) {
    if (!list) return;
    const QVariant value = list->row() >= 0 ? list->boundText() : QVariant();
    if (reload) reload();
    if (auto* source = qobject_cast<LookupRowSource*>(list->rowSource())) source->reload();
    list->rebind();
    list->setBoundText(vb::IsNull(value) ? QVariant(QString()) : value);
}

QVariant GetComboBoundText(const forms::DataList* list) {
    if (!list || list->row() < 0) return QString();
    const QVariant value = list->boundText();
    return vb::IsNull(value) ? QVariant(QString()) : value;
}

} // namespace dalvo
