#pragma once
// What the invoice windows share: a list filled through its hidden data control from the
// viewer's connection, the reason box, option buttons by name, and Escape as the close box.

#include <QString>
#include <QVariantList>

class QRadioButton;
class QWidget;

namespace forms {
class DataCombo;
class DataControl;
class DataList;
} // namespace forms

namespace scrivo {

// Fills a data combo from a statement with bound values; its text starts empty.
void FillCombo(forms::DataControl* control, forms::DataCombo* combo, const QString& sql,
               const QVariantList& params, const QString& listField, const QString& boundColumn);
// The current incident's contractors (every incident's when they are managed as one), by name.
void FillContractors(forms::DataControl* control, forms::DataCombo* combo);
// The columns of an invoice window's list of the chosen person's or equipment's invoices.
void AddInvoiceColumns(forms::DataList* list);
// Fills a data list (no row current afterwards unless it has rows).
void FillList(forms::DataControl* control, forms::DataList* list, const QString& sql,
              const QVariantList& params, const QString& boundColumn);

QRadioButton* InvoiceOption(QWidget* parent, const QString& name, const QString& caption);

// Escape closes the window as its close box does; a list open in it takes the Escape first.
void CloseOnEscape(QWidget* window);

// A box the print kind shows and hides keeps its room while hidden, so that no button of the
// window moves under the pointer when it appears.
void KeepRoomWhenHidden(QWidget* box);

// Asks for a reason of at most `limit` characters until one is given: an empty text or a
// cancel after a problem box's Cancel. `title` heads the input box, `errorTitle` the problem
// box; the too-long text is the caller's.
QString AskReason(const QString& prompt, const QString& title, int limit, const QString& tooLong,
                  const QString& errorTitle);

} // namespace scrivo
