#include "dalvo/shell/combos.h"

#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/vb/value.h"

#include <QLineEdit>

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

namespace {

struct Column {
    const char* caption;
    int field;
    double width; // twips; 0 hidden
};

void addColumns(forms::DataCombo* combo, const LookupRowSource* source,
                std::initializer_list<Column> columns) {
    forms::DataList* list = combo->list();
    for (const Column& c : columns) {
        forms::GridColumn* column =
            list->addColumn(QString::fromLatin1(c.caption), source->fieldName(c.field));
        if (c.width > 0)
            column->setWidth(c.width);
        else
            column->setVisible(false);
    }
}

} // namespace

void SetupLookupCombo(forms::DataCombo* combo, const LookupArray& array, LookupKind kind, int style,
                      bool oneIncident) {
    if (!combo) return;
    // The source lives as long as the combo, or until the next layout.
    for (auto* old : combo->findChildren<LookupRowSource*>(QString(), Qt::FindDirectChildrenOnly)) {
        combo->setRowSource(nullptr);
        old->deleteLater();
    }
    auto* source = new LookupRowSource(&array, combo);
    combo->list()->removeColumns();
    combo->setRowSource(source);
    combo->list()->removeColumns();
    const auto field = [&](int index) { return source->fieldName(index); };

    switch (kind) {
    case LookupKind::AccountingCodes:
    case LookupKind::AllAccountingCodes:
        if (oneIncident && kind == LookupKind::AccountingCodes) {
            addColumns(combo, source,
                       {{"AcctCode", 0, 1200},
                        {"AcctID", 1, 0},
                        {"IncID", 2, 0},
                        {"Agency", 3, 800},
                        {"Default", 4, 800}});
            combo->setListField(field(0));
            combo->setBoundColumn(field(1));
            combo->setDropDownWidth(2900);
        } else {
            addColumns(combo, source,
                       {{"Incident", 0, 1800},
                        {"AcctCode", 1, 1200},
                        {"AcctID", 2, 0},
                        {"IncID", 3, 0},
                        {"Agency", 4, 800},
                        {"Default", 5, 800}});
            combo->setListField(field(1));
            combo->setBoundColumn(field(2));
            combo->setDropDownWidth(5200);
        }
        break;
    case LookupKind::States:
        addColumns(combo, source, {{"Code", 0, 520}, {"Description", 1, 1349}});
        combo->setListField(field(0));
        combo->setBoundColumn(field(0));
        break;
    case LookupKind::Incidents:
        if (style == 1) {
            addColumns(combo, source,
                       {{"IncidentID", incIncidentID, 0}, {"IncidentNumber", incIncidentNumber, 1349}});
            combo->setListField(field(incIncidentNumber));
        } else if (style == 3) {
            addColumns(combo, source,
                       {{"IncidentID", incIncidentID, 0},
                        {"IncidentName", incIncidentName, 2000},
                        {"IncidentNumber", incIncidentNumber, 1349}});
            combo->setListField(field(incIncidentName));
            combo->setDropDownWidth(5200);
        } else {
            addColumns(combo, source,
                       {{"IncidentID", incIncidentID, 0}, {"IncidentName", incIncidentName, 2000}});
            combo->setListField(field(incIncidentName));
        }
        combo->setBoundColumn(field(incIncidentID));
        break;
    case LookupKind::Agencies:
        addColumns(combo, source, {{"Agency", 0, 750}, {"Agency Description", 1, 2700}});
        combo->setListField(field(0));
        combo->setBoundColumn(field(0));
        break;
    default:
        for (int f = 0; f < source->fieldCount(); ++f)
            combo->list()->addColumn(field(f), field(f))->setWidth(1200);
        combo->setListField(field(0));
        combo->setBoundColumn(field(0));
        break;
    }
    combo->setBoundText(QVariant());
    combo->rebind();
}

void ComboAutoComplete(QComboBox* combo, int keyCode, const LookupArray& array, int column) {
    if (!combo || keyCode < 48) return;
    const QString typed = combo->currentText();
    if (typed.isEmpty()) return;
    for (int row = 0; row < array.rowCount(); ++row) {
        const QString cell = vb::Text(array.value(row, column));
        if (!cell.startsWith(typed, Qt::CaseInsensitive)) continue;
        combo->setEditText(cell);
        if (QLineEdit* edit = combo->lineEdit())
            edit->setSelection(static_cast<int>(typed.size()), static_cast<int>(cell.size() - typed.size()));
        combo->showPopup();
        forms::doEvents();
        return;
    }
    // Nothing begins so: the last character typed goes again.
    if (QLineEdit* edit = combo->lineEdit()) {
        edit->setText(typed.left(typed.size() - 1));
        edit->setCursorPosition(static_cast<int>(typed.size() - 1));
    }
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

} // namespace dalvo
