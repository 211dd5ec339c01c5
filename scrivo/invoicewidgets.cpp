#include "scrivo/invoicewidgets.h"

#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "scrivo/invoicesql.h"
#include "scrivo/runstate.h"

#include <QKeyEvent>
#include <QRadioButton>

namespace scrivo {

void FillCombo(forms::DataControl* control, forms::DataCombo* combo, const QString& sql,
               const QVariantList& params, const QString& listField, const QString& boundColumn) {
    control->setConnection(State().connection());
    control->setRecordset(invoicesql::Rows(sql, params));
    combo->setRowSource(control->rows());
    combo->setListField(listField);
    combo->setBoundColumn(boundColumn);
    combo->setAutoComplete(true);
    combo->setText(QString());
}

void FillContractors(forms::DataControl* control, forms::DataCombo* combo) {
    const RunState& s = State();
    FillCombo(control, combo,
              QStringLiteral("SELECT ContractorName, ContractorID FROM Contractor") +
                  (s.gManageAll ? QString() : QStringLiteral(" WHERE IncidentID = ?")) +
                  QStringLiteral(" ORDER BY ContractorName, ContractorID"),
              s.gManageAll ? QVariantList() : QVariantList{s.gIncidentID}, QStringLiteral("ContractorName"),
              QStringLiteral("ContractorID"));
}

void AddInvoiceColumns(forms::DataList* list) {
    for (const char* caption : {"Invoice Number", "First Date", "Last Date", "Amount"})
        list->addColumn(QString::fromLatin1(caption), QString::fromLatin1(caption));
}

void FillList(forms::DataControl* control, forms::DataList* list, const QString& sql,
              const QVariantList& params, const QString& boundColumn) {
    control->setConnection(State().connection());
    control->setRecordset(invoicesql::Rows(sql, params));
    list->setRowSource(control->rows());
    list->setBoundColumn(boundColumn);
    // An invoice number is read whole.
    list->fitColumnsToContents();
}

QRadioButton* InvoiceOption(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    return b;
}

void KeepRoomWhenHidden(QWidget* box) {
    QSizePolicy policy = box->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    box->setSizePolicy(policy);
}

QString AskReason(const QString& prompt, const QString& title, int limit, const QString& tooLong,
                  const QString& errorTitle) {
    for (;;) {
        const QString answer = forms::inputBoxOrCancel(prompt, title).value_or(QString()).trimmed();
        QString problem;
        if (answer.size() > limit)
            problem = tooLong;
        else if (answer.isEmpty())
            problem = QStringLiteral("Did not recieve your response.  Please re-enter.");
        else
            return answer;
        if (forms::msgBox(problem, forms::Buttons::OKCancel, forms::Icon::None, errorTitle) !=
            forms::Answer::OK)
            return {};
    }
}

namespace {

// Sees the Escape a control of the window left to it: an open list keeps its own.
class EscapeCloses : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
        static_cast<QWidget*>(watched)->close();
        return true;
    }
};

} // namespace

void CloseOnEscape(QWidget* window) {
    const QString name = QStringLiteral("scrivo.closeOnEscape");
    if (window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* filter = new EscapeCloses(window);
    filter->setObjectName(name);
    window->installEventFilter(filter);
}

} // namespace scrivo
