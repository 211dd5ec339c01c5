#pragma once
// Whether a report keeps to its paper: every object of a template inside the printable area of
// its paper and orientation and every heading wide enough for its text, and every text a
// formatted report prints wide enough for its box, measured in the font it prints in.

#include "platform/report/document.h"
#include "platform/report/template.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace templatefit {

// The shipped templates of the programs, by path from the source folder.
QStringList shippedTemplates();

// What of the template lies outside its printable area, or is a heading narrower than its text.
QStringList layoutFaults(const report::Template& t);

// The texts a formatted report prints wider than their boxes or outside the printable area,
// each box once, with the widest text it printed. Keyed by box, so that several runs of one
// template add up.
class PrintedFaults {
public:
    void add(const QString& name, const report::Document& document);
    QStringList faults() const;

private:
    QMap<QString, QString> m_faults;
    QMap<QString, int> m_widest;
};

} // namespace templatefit
