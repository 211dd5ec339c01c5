#pragma once
// Rules on the dates and rates the user enters, shared by the posting and debits windows, and
// the class-rate key of an AD person's pay area and class.

#include "dalvo/shell/globals.h"
#include "platform/vb/currency.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace dalvo {

class clsBusiness {
public:
    // False when the date lies on or before the last invoice date. A window passes the date
    // of its own choice; by default the global one. No message.
    bool CompareInvoiceDate(const QDate& activityDate,
                            const QVariant& lastInvoiceDate = gLastInvoiceDate) const;
    // False, after a message, when the date lies before the incident's start date.
    bool CompareIncStartDate(const QDate& activityDate,
                             const QVariant& incidentStartDate = gIncidentStartDate) const;
    // False, after a message, when the date lies before the resource's hire date.
    bool CompareHireDate(const QDate& activityDate, const QVariant& hireDate = gHireDate) const;
    // A rate above 100 must be confirmed; declined, it is set to 0 and the answer is False.
    bool ValidRate(vb::Currency& rate) const;
    // True when the date lies on or before the last date of the person's live invoices.
    // Raises on a database failure.
    bool PostDateInvoiced(qint32 personID, const QDate& postDate) const;
};

// The L_ClassRates key of a pay area and class: the area's first character and the class
// from its fourth character on ("Boise", "AD-3" gives "B3").
QString ClassRatesCode(const QString& area, const QString& payClass);

// The hourly rate of the class in the area; none when L_ClassRates holds no rate for them.
// Raises on a database failure.
std::optional<vb::Currency> ClassRate(const QString& area, const QString& payClass);

} // namespace dalvo
