#include "dalvo/shell/errorbox.h"

#include "corvane/dberror.h"
#include "dalvo/shell/globals.h"
#include "platform/forms/dialogs.h"
#include "platform/vb/error.h"

namespace dalvo {

QString ErrorText(const std::exception& e, const QString& separator) {
    const auto* error = dynamic_cast<const vb::Error*>(&e);
    return QStringLiteral("Error: ") + QString::number(error ? error->number() : 0) + separator +
           (error ? error->description() : QString::fromUtf8(e.what()));
}

void TellError(const std::exception& e) {
    forms::msgBox(ErrorText(e), forms::Buttons::OK, forms::Icon::Exclamation, ProgramTitle());
}

void TellSaveError(const std::exception& e) {
    forms::msgBox(ErrorText(e, QStringLiteral(" ")), forms::Buttons::OK, forms::Icon::Critical,
                  ProgramTitle() + QStringLiteral(":Error Saving"));
}

void ToldSteps::tell(const std::exception& e) {
    m_failed = true;
    forms::tellFailureOnce([&] { TellError(e); });
}

void TellFailedRead(quint64 boxesBefore) {
    if (forms::messageBoxesShown() == boxesBefore)
        ToldSteps().run([] { corvane::raiseDbError(gConnection); });
}

} // namespace dalvo
