#include "rusko/shell/copyform.h"

#include "corvane/dberror.h"
#include "platform/ado/recordset.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/state.h"
#include "rusko/shell/tree.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace rusko {

namespace {

ado::RecordsetPtr openForms(const QString& columns, const FormType& t, const QString& order) {
    const ProgramState& s = State();
    const ado::ConnectionPtr connection = s.gDbConnection;
    corvane::requireOpen(connection);
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + t.table +
                      QStringLiteral(" f INNER JOIN Shift s ON f.ShiftID = s.ShiftID "
                                     "WHERE f.IncidentID = ? AND s.IncidentID = ? ORDER BY ") +
                      order,
                  connection, QVariantList{s.gCurIncidentID, s.gCurIncidentID}, ado::CursorType::ForwardOnly,
                  ado::LockType::ReadOnly))
        corvane::raiseDbError(connection);
    return rs;
}

QString text(const QVariant& v) {
    return vb::CStr(vb::Nz(v, QString()));
}

} // namespace

QList<CopyLine> CopyList(const QString& type) {
    const FormType* t = FormTypeOf(type);
    if (!t) return {};
    const bool paged = t->type == QLatin1String("203") || t->type == QLatin1String("205");
    const bool is204 = t->type == QLatin1String("204");
    const QString columns = QStringLiteral("f.FormID, f.OpDate, s.Name") +
                            (paged || is204 ? QStringLiteral(", f.PageNumber") : QString()) +
                            (is204 ? QStringLiteral(", f.DivGroup") : QString());
    QString order = QStringLiteral("f.OpDate, s.StartTime, ");
    if (is204) order += QStringLiteral("f.DivGroup NULLS FIRST, ");
    if (paged || is204) order += QStringLiteral("f.PageNumber NULLS FIRST, ");
    order += QStringLiteral("f.DatePrepared NULLS FIRST, f.TimePrepared NULLS FIRST, f.FormID");
    auto rs = openForms(columns, *t, order);
    QList<CopyLine> lines;
    while (!rs->Eof()) {
        CopyLine line;
        line.formID = vb::CLng(rs->Value(0));
        const QVariant opDate = rs->Value(1);
        line.text =
            (vb::IsNull(opDate) ? QString() : vb::Format(vb::CDate(opDate), QStringLiteral("m/d/yyyy"))) +
            QStringLiteral(", ") + text(rs->Value(2));
        if (is204) line.text += QLatin1Char(' ') + text(rs->Value(4));
        if (paged || is204) line.text += PageSuffix(text(rs->Value(3)));
        lines << line;
        rs->MoveNext();
    }
    rs->Close();
    return lines;
}

std::optional<qint32> LatestForm(const QString& type) {
    const FormType* t = FormTypeOf(type);
    if (!t) return std::nullopt;
    auto rs = openForms(
        QStringLiteral("f.FormID"), *t,
        QStringLiteral("f.OpDate DESC NULLS LAST, s.StartTime DESC NULLS LAST, "
                       "f.DatePrepared DESC NULLS LAST, f.TimePrepared DESC NULLS LAST, f.FormID DESC"));
    std::optional<qint32> id;
    if (!rs->Eof()) id = vb::CLng(rs->Value(0));
    rs->Close();
    return id;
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
        if (line.formID == preselect) lstCopy->setCurrentItem(item);
    }
    if (!lines.isEmpty()) setWindowTitle(QStringLiteral("Copy ICS") + BaseType(type));
    const auto follow = [this] { cmdOK->setEnabled(lstCopy->currentItem() != nullptr); };
    follow();
    connect(lstCopy, &QListWidget::currentItemChanged, this, follow);
    connect(lstCopy, &QListWidget::itemDoubleClicked, this, [this] { cmdOK->click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = lstCopy->currentItem()) {
            m_chosen = item->data(Qt::UserRole).toInt();
            accept();
        }
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_chosen.reset();
        reject();
    });
}

void frmCopy::closeEvent(QCloseEvent* event) {
    // From the title bar: the chosen line is copied; with none chosen nothing is.
    if (result() != QDialog::Accepted && lstCopy->currentItem())
        m_chosen = lstCopy->currentItem()->data(Qt::UserRole).toInt();
    QDialog::closeEvent(event);
}

} // namespace rusko
