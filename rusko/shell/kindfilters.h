#pragma once
// Kind-code filters of the template positions: which persons a position offers. A filter is
// the set of kind codes of a template's list ("CREW; ENGB;DOZR"), compared as values.

#include <QList>
#include <QString>
#include <QStringList>

namespace rusko {

// The trimmed codes of a list separated by ";"; empty codes are dropped.
QStringList ParseKindFilter(const QString& list);
// True when the person's kind code is one of the filter's, ignoring case. An empty filter
// offers nobody.
bool KindFilterMatches(const QStringList& filter, const QString& kindCode);

// The statement reading the columns of a template table's row: the row of lowest TemplateID,
// the one its window shows and its save writes, should the table hold more than one.
QString TemplateRowSelect(const QStringList& columns, const QString& table);

// The filters of the 67 positions of the ICS 203 template and the six of the ICS 204 template,
// from their template rows into the program state. A table without a row leaves empty filters;
// one that does not reach a position is reported and read not at all.
void Load203KindFilters();
void Load204KindFilters();

} // namespace rusko
