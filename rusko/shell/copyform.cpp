#include "rusko/shell/copyform.h"

#include "platform/vb/format.h"
#include "platform/vb/value.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/tree.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace rusko {

QList<CopyLine> CopyList(const QString& type) {
    const FormType* t = FormTypeOf(type);
    if (!t) return {};
    const bool paged = t->type == QLatin1String("203") || t->type == QLatin1String("205");
    const bool is204 = t->type == QLatin1String("204");
    QString order = QStringLiteral("f.OpDate, s.StartTime, ");
    if (is204) order += QStringLiteral("f.DivGroup NULLS FIRST, ");
    if (paged || is204) order += QStringLiteral("f.PageNumber NULLS FIRST, ");
    order += QStringLiteral("f.DatePrepared NULLS FIRST, f.TimePrepared NULLS FIRST, f.FormID");
    QList<CopyLine> lines;
    for (const FormRow& r : ReadForms(t->type, order)) {
        CopyLine line;
        line.formID = r.formID;
        line.text =
            (vb::IsNull(r.opDate) ? QString() : vb::Format(vb::CDate(r.opDate), QStringLiteral("m/d/yyyy"))) +
            QStringLiteral(", ") + r.shiftName;
        if (is204) line.text += QLatin1Char(' ') + r.division;
        if (paged || is204) line.text += PageSuffix(r.page);
        lines << line;
    }
    return lines;
}

std::optional<qint32> LatestForm(const QString& type) {
    const FormType* t = FormTypeOf(type);
    if (!t) return std::nullopt;
    const QList<FormRow> forms =
        ReadForms(t->type, QStringLiteral("f.OpDate DESC NULLS LAST, s.StartTime DESC NULLS LAST, "
                                          "f.DatePrepared DESC NULLS LAST, f.TimePrepared DESC NULLS LAST, "
                                          "f.FormID DESC"));
    if (forms.isEmpty()) return std::nullopt;
    return forms.first().formID;
}

frmCopy::frmCopy(const QString& type, qint32 preselect, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmCopy"));
    setWindowTitle(QStringLiteral("Copy"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    setFont(arial);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("&Select a Form to Copy From:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lstCopy = new QListWidget(this);
    lstCopy->setObjectName(QStringLiteral("lstCopy"));
    Label1->setBuddy(lstCopy);
    layout->addWidget(Label1);
    layout->addWidget(lstCopy);
    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    const QList<CopyLine> lines = CopyList(type);
    for (const CopyLine& line : lines) {
        auto* item = new QListWidgetItem(line.text, lstCopy);
        item->setData(Qt::UserRole, line.formID);
        if (line.formID == preselect) {
            lstCopy->setCurrentItem(item);
            item->setSelected(true);
        }
    }
    if (!lines.isEmpty()) setWindowTitle(QStringLiteral("Copy ICS") + BaseType(type));
    const auto follow = [this] { cmdOK->setEnabled(selectedItem() != nullptr); };
    follow();
    connect(lstCopy, &QListWidget::itemSelectionChanged, this, follow);
    connect(lstCopy, &QListWidget::itemDoubleClicked, this, [this] { cmdOK->click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = selectedItem()) {
            m_chosen = item->data(Qt::UserRole).toInt();
            accept();
        }
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_chosen.reset();
        reject();
    });
}

QListWidgetItem* frmCopy::selectedItem() const {
    // The current line may be one the user has unselected: only a selected line is copied.
    const QList<QListWidgetItem*> selected = lstCopy->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void frmCopy::closeEvent(QCloseEvent* event) {
    // The title bar's close copies nothing.
    if (result() != QDialog::Accepted) m_chosen.reset();
    QDialog::closeEvent(event);
}

} // namespace rusko
