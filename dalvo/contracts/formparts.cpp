#include "dalvo/contracts/formparts.h"

#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/grid.h"

#include <QPushButton>

namespace dalvo {

QLabel* TitleLabel(const QString& text, QWidget* parent, const QString& name) {
    auto* title = forms::named(new QLabel(text, parent), name);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);
    return title;
}

QHBoxLayout* AddEditButtons(QWidget* parent, const std::function<void(int)>& clicked) {
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        auto* b = forms::named(
            new QPushButton(i == 0 ? QStringLiteral("Add") : QStringLiteral("Edit"), parent), "cmdAE", i);
        buttons->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, parent, [clicked, i] { clicked(i); });
    }
    buttons->addStretch(1);
    return buttons;
}

bool RequeryKeepingRow(forms::DataControl* control, forms::Grid* grid, const QString& sql,
                       const QVariantList& params, QVariant& readMark) {
    const QVariant mark = grid->bookmark();
    const bool read = control->open(sql, params);
    grid->rebind();
    const QVariant at = read ? mark : readMark;
    if (grid->rowCount() > 0 && (!at.isValid() || !grid->setBookmark(at))) grid->setRow(0);
    if (read) readMark = grid->bookmark();
    return read;
}

} // namespace dalvo
