#include "dalvo/shell/confirm.h"

#include "dalvo/shell/globals.h"
#include "platform/forms/dialogs.h"

namespace dalvo {

qint32 ConfirmBox(const QString& caption, const QString& text, const QString& question, int icon,
                  int defaultButton, bool equipmentSet, bool yesNoOnly) {
    vYNMS = forms::confirmBox(caption, text, question, icon, defaultButton, equipmentSet, yesNoOnly);
    return vYNMS;
}

} // namespace dalvo
