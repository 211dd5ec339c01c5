#include "corvane/supportbox.h"

#include "corvane/librarysettings.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace corvane {

SupportInfo supportInfo() {
    const LibrarySettings s;
    SupportInfo info;
    info.contact = s.value(QStringLiteral("Support"), QStringLiteral("Contact"),
                           QStringLiteral("Your incident's computer technical specialist"));
    info.hours = s.value(QStringLiteral("Support"), QStringLiteral("Hours"),
                         QStringLiteral("While the incident's business staff is on duty"));
    info.updates = s.value(QStringLiteral("Support"), QStringLiteral("Updates"),
                           QStringLiteral("Ask your computer technical specialist for the current release"));
    return info;
}

SupportBox::SupportBox(const SupportInfo& info, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmSupport"));
    setWindowTitle(QStringLiteral("Corvane Support"));
    auto* grid = new QGridLayout(this);
    const struct {
        const char* name;
        const char* caption;
        QString text;
    } rows[] = {{"lblContact", "Help desk:", info.contact},
                {"lblHours", "Hours:", info.hours},
                {"lblUpdates", "Software updates:", info.updates}};
    int row = 0;
    for (const auto& r : rows) {
        auto* caption = new QLabel(QString::fromLatin1(r.caption), this);
        auto* text = new QLabel(r.text, this);
        text->setObjectName(QString::fromLatin1(r.name));
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(caption, row, 0, Qt::AlignTop);
        grid->addWidget(text, row, 1);
        ++row;
    }
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(ok, row, 1, Qt::AlignRight);
    grid->setColumnMinimumWidth(1, 300);
}

} // namespace corvane
