#include "corvane/functions.h"

#include "corvane/supportbox.h"
#include "corvane/waitbox.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"

#include <QApplication>

namespace corvane {

namespace {

const QString kReleaseTitle = QStringLiteral("Corvane Resource Release Date Check");

void releaseBox(const QString& text) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::Information, kReleaseTitle);
}

QDate storedDate(const QVariant& v) {
    if (v.isNull()) return {};
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? dt.date() : QDate();
}

} // namespace

QString releaseDateProblem(const QString& typed, const QDate& release, const QDate& checkIn,
                           const QDate& assign) {
    const auto shown = [](const QDate& d) {
        return vb::Format(QDateTime(d, QTime(0, 0)), QStringLiteral("mm/dd/yyyy"));
    };
    QString problem;
    if (checkIn.isValid() && release < checkIn)
        problem = QStringLiteral("The Release Date of ") + typed +
                  QStringLiteral(" Is Prior To The Check-In Date of ") + shown(checkIn);
    if (assign.isValid() && release < assign)
        problem = QStringLiteral("The Release Date of ") + typed +
                  QStringLiteral(" Is Prior To The Assign Date of ") + shown(assign);
    return problem;
}

bool Functions::IsReleaseDateOkay(const ado::ConnectionPtr& connection, qint32 ResourceID,
                                  const QString& releaseDate) {
    const auto release = vb::parseDate(releaseDate);
    if (!release) {
        releaseBox(QStringLiteral("The Entered Release Date: ") + releaseDate +
                   QStringLiteral(" Is Not A Valid Date"));
        return false;
    }
    if (!connection || connection->State() != ado::ObjectState::Open) return false;
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("SELECT CheckinDate, AssignDate FROM Resources WHERE ResourceID = ?"),
                  connection, QVariantList{ResourceID}, ado::CursorType::ForwardOnly,
                  ado::LockType::ReadOnly))
        return false;
    if (rs->Eof()) {
        releaseBox(QStringLiteral("Resource Not Found In Database"));
        return false;
    }
    const QString problem =
        releaseDateProblem(releaseDate, release->date(), storedDate(rs->Value(0)), storedDate(rs->Value(1)));
    if (!problem.isEmpty()) {
        releaseBox(problem);
        return false;
    }
    return true;
}

void Functions::ShowCorvaneSupport() {
    SupportBox box(supportInfo(), QApplication::activeWindow());
    box.exec();
}

void Functions::ShowMessageBox(const QString& text) {
    showWaitBox(text);
}

void Functions::HideMessageBox() {
    hideWaitBox();
}

} // namespace corvane
