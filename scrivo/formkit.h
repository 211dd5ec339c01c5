#pragma once
// What the viewer's parameter windows share: their lists filled from the viewer's connection,
// their headings, and the run of a report into the first report window.

#include <QString>
#include <QVariantList>

class QLabel;
class QRadioButton;
class QWidget;

namespace forms {
class DataCombo;
class DataControl;
} // namespace forms

namespace scrivo {

// Fills the list through its hidden data control from a statement on the viewer's
// connection, with its values bound; the box starts empty.
void FillList(forms::DataControl* control, forms::DataCombo* list, const QString& sql,
              const QVariantList& params, const QString& listField, const QString& boundColumn);

// An option button of that name.
QRadioButton* OptionButton(QWidget* parent, const char* name, const QString& caption);

// A window's heading, centred, Arial bold of that size.
QLabel* Heading(QWidget* parent, const QString& text, double points);

// The current incident's values for "WHERE IncidentID = ?" unless incidents are managed as one.
QVariantList IncidentParams();
QString IncidentWhere(const QString& column, const QString& joiner = QStringLiteral(" WHERE "));

// Prepares report n and previews it in the first report window.
void RunReport(int reportNumber);

} // namespace scrivo
