#pragma once
// The diagnostic dump of a form: its caption, tag, the variables the form names, then one
// line per control ("name<TAB>type<TAB>tag<TAB>:<TAB>Property=value"). Password fields and
// social security numbers are never written in clear.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

class QWidget;

namespace forms {

using DumpVariables = std::vector<std::pair<QString, QVariant>>;

// The line for one control; empty when it has no name.
QString controlDumpLine(const QWidget* control);
// Every line of the dump, in order.
QStringList dumpLines(const QWidget* form, const DumpVariables& variables = {});
// Writes "<folder><form name>.dump.log", replacing an earlier dump; folder may lack its
// trailing separator. False when the file could not be written (callers ignore it).
bool writeControlDump(const QWidget* form, const QString& folder, const DumpVariables& variables = {});

// A value as the dump writes it: True/False, dates m/d/yyyy, Null for a null value.
QString dumpText(const QVariant& value);
// Text with every social-security-shaped number (123-45-6789) masked.
QString maskSsnNumbers(QString text);
// Also the password of a connection text ("pwd=...", "password=...").
QString maskPrivateText(QString text);

} // namespace forms
