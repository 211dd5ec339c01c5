#pragma once
// Small shared services: the release-date check, the support box and the wait box.

#include "platform/ado/types.h"

#include <QDate>
#include <QString>

namespace corvane {

class Functions {
public:
    // True when the text is a date not before the check-in date and not before the assign
    // date stored for the resource; otherwise False after an information box (or, for a
    // failure of its own, without one). Writes nothing.
    bool IsReleaseDateOkay(const ado::ConnectionPtr& connection, qint32 ResourceID,
                           const QString& releaseDate);
    // The suite's support box, modal.
    void ShowCorvaneSupport();
    // Shows the library's wait box with the text, not modal; returns at once.
    void ShowMessageBox(const QString& text);
    void HideMessageBox();
};

// The message for a release date that lies before a stored date of its resource (the
// assign date's replaces the check-in date's when both apply); empty when it is fit.
// Stored dates that are null are not compared.
QString releaseDateProblem(const QString& typed, const QDate& release, const QDate& checkIn,
                           const QDate& assign);

} // namespace corvane
