#include "rusko/editors/editors.h"

#include "rusko/editors/frm202.h"
#include "rusko/editors/frm203.h"
#include "rusko/editors/frm204.h"
#include "rusko/editors/frm205.h"
#include "rusko/editors/frm206.h"
#include "rusko/editors/frm220.h"
#include "rusko/editors/masterfreq.h"

namespace rusko {

namespace {

// An editor whose first load failed (the user was told) opens no window.
template <typename Editor> QList<QWidget*> open() {
    auto* e = new Editor;
    if (!e->loaded()) {
        delete e;
        return {};
    }
    return {e};
}

} // namespace

void RegisterEditors() {
    RegisterEditor(QStringLiteral("202"), [] { return open<frm202>(); });
    RegisterEditor(QStringLiteral("204"), [] { return open<frm204>(); });
    // Page 1, then page 2; the shell brings page 2 to the front for "220B".
    RegisterEditor(QStringLiteral("220"), [] { return Open220Pair(); });
    RegisterEditor(QStringLiteral("203"), [] { return open<frm203>(); });
    RegisterEditor(QStringLiteral("206"), [] { return open<frm206>(); });
    RegisterEditor(QStringLiteral("205"), [] { return open<frm205>(); });
    RegisterMasterFrequency();
}

} // namespace rusko
