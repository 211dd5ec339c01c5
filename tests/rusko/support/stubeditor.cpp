#include "tests/rusko/support/stubeditor.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"
#include "rusko/shell/routines.h"
#include "rusko/shell/state.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace rusko;

namespace ruskotest {

StubEditor::StubEditor(const QString& type)
    : m_type(type) {
    ProgramState& s = State();
    setObjectName(QStringLiteral("frm") + (type == QLatin1String("220B")  ? QStringLiteral("220_2")
                                           : type == QLatin1String("220") ? QStringLiteral("220_1")
                                                                          : type));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(600, 400);
    m_canvas = new QWidget(this);
    m_canvas->setObjectName(QStringLiteral("picInside"));
    m_canvas->setGeometry(0, 0, 580, forms::twipsToPixelsY(15000, this));
    auto* layout = new QVBoxLayout(m_canvas);
    const auto box = [&](const char* name) {
        auto* b = new forms::RichTextBox(m_canvas);
        b->setObjectName(QLatin1String(name));
        b->setFixedHeight(24);
        layout->addWidget(b);
        return b;
    };
    m_name = box("rtfIncidentName");
    m_opDate = box("rtfOpDate");
    m_dateP = box("rtfDateP");
    m_timeP = box("rtfTimeP");
    m_page = box("rtfPg");
    m_pages = box("rtfNumPg");
    m_opDay = new QLineEdit(m_canvas);
    m_opDay->setObjectName(QStringLiteral("txtOpDay"));
    m_period = new QComboBox(m_canvas);
    m_period->setObjectName(QStringLiteral("cboOpPeriod"));
    m_finalLabel = new QLabel(m_canvas);
    m_finalLabel->setObjectName(QStringLiteral("lblFinal"));
    m_band = new QWidget(m_canvas);
    m_band->setObjectName(QStringLiteral("picOpPeriod"));
    for (QWidget* w : {static_cast<QWidget*>(m_opDay), static_cast<QWidget*>(m_period),
                       static_cast<QWidget*>(m_finalLabel), m_band})
        layout->addWidget(w);
    layout->addStretch();

    for (forms::RichTextBox* b : {m_name, m_opDate, m_dateP, m_timeP, m_page, m_pages})
        connect(b, &QTextEdit::textChanged, this, [this] {
            if (bAfterInitialLoad && !m_loading) bFormChanged = true;
        });
    connect(m_period, &QComboBox::activated, this, [this](int index) {
        State().gShiftID = m_period->itemData(index).toInt();
        SetShiftShade(State().gShiftShades.value(QString::number(State().gShiftID)), m_band, m_opDate,
                      m_opDay, m_period);
        if (bAfterInitialLoad && !m_loading) bFormChanged = true;
    });

    const bool pair = type == QLatin1String("220") || type == QLatin1String("220B");
    s.gFormType = type;
    const FormType* t = FormTypeOf(type);
    const qint32 id = s.gFormID;
    m_key = t->letter + QStringLiteral("0");
    if (!IsUnsavedFormID(id))
        read(id);
    else
        FillOpPeriodCombo(m_period, m_type, 0);
    if (pair && s.gNew220Opening) {
        m_key = t->letter + QString::number(s.gNew220Seq);
        if (type == QLatin1String("220")) bFormChanged = true;
    }
    strOpDate = m_opDate->text();
    strDateP = m_dateP->text();
    if (!pair) bAfterInitialLoad = true;
    if (!s.gCopying) showCaption();
}

QString StubEditor::formKey() const {
    return m_key;
}

void StubEditor::setFormKey(const QString& key) {
    m_key = key;
}

int StubEditor::scrollMargin() const {
    if (m_type == QLatin1String("202")) return 780;
    if (m_type == QLatin1String("205") || m_type == QLatin1String("206")) return 640;
    if (m_type.startsWith(QLatin1String("220"))) return 400;
    return 540;
}

QString StubEditor::incidentName() const {
    return m_name->text();
}

void StubEditor::typeIncidentName(const QString& text) {
    m_name->setText(text);
}

void StubEditor::showCaption() {
    QString caption = QStringLiteral("Form ") + BaseType(m_type) + QStringLiteral(" - ") + m_opDate->text() +
                      QStringLiteral(", ") + m_period->currentText() + QString(23, QLatin1Char(' ')) +
                      (m_final ? QStringLiteral("FINAL") : QStringLiteral("DRAFT"));
    if (m_type.startsWith(QLatin1String("220")))
        caption += QString(17, QLatin1Char(' ')) +
                   (m_type == QLatin1String("220B") ? QStringLiteral("Page 2") : QStringLiteral("Page 1"));
    setWindowTitle(caption);
    m_finalLabel->setText(m_final ? QStringLiteral("FINAL") : QStringLiteral("DRAFT"));
}

bool StubEditor::read(qint32 formID) {
    const FormType* t = FormTypeOf(m_type);
    const ado::ConnectionPtr c = State().gDbConnection;
    auto rs = ado::Recordset::create();
    const QString page =
        t->type == QLatin1String("220") ? QStringLiteral("NULL") : QStringLiteral("PageNumber");
    QStringList found;
    bool ok = c && rs->Open(QStringLiteral("SELECT IncidentName, OpDate, ShiftID, Final, ") + page +
                                QStringLiteral(" FROM ") + t->table + QStringLiteral(" WHERE FormID = ?"),
                            c, QVariantList{formID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly);
    QVariantList row;
    if (ok && !rs->Eof())
        for (int i = 0; i < 5; ++i)
            row << rs->Value(i);
    if (ok) rs->Close();
    if (ok && !t->children.isEmpty()) {
        auto lines = ado::Recordset::create();
        ok = lines->Open(QStringLiteral("SELECT [Row] FROM [") + t->children.first() +
                             QStringLiteral("] WHERE FormID = ? ORDER BY [Row]"),
                         c, QVariantList{formID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly);
        while (ok && !lines->Eof()) {
            found << vb::CStr(lines->Value(0));
            lines->MoveNext();
        }
    }
    if (!ok) {
        // The content stays as it is; the user learns which form could not be read.
        forms::msgBox(QStringLiteral("Form ICS") + BaseType(m_type) + QStringLiteral(" ") + m_key +
                          QStringLiteral(" could not be read again: ") +
                          (c ? c->Errors().Description() : QString()),
                      forms::Buttons::OK, forms::Icon::Critical);
        return false;
    }
    ++loads;
    m_loading = true;
    // A stored form is replaced whole: what was deleted elsewhere is gone here too.
    m_name->setText(row.isEmpty() ? QString() : vb::CStr(vb::Nz(row[0], QString())));
    m_opDate->setText(row.isEmpty() || vb::IsNull(row[1])
                          ? QString()
                          : vb::Format(vb::CDate(row[1]), QStringLiteral("mm/dd/yy")));
    m_page->setText(row.isEmpty() ? QString() : vb::CStr(vb::Nz(row[4], QString())));
    m_final = !row.isEmpty() && vb::CLng(vb::Nz(row[3], 0)) == 1;
    lines = found;
    m_key = t->letter + QString::number(formID);
    FillOpPeriodCombo(m_period, t->type, formID);
    m_loading = false;
    bFormChanged = false;
    return true;
}

bool StubEditor::dbformopen() {
    const qint32 id = formID();
    // A form never saved keeps what it holds.
    if (IsUnsavedFormID(id)) return true;
    if (!read(id)) return false;
    if (!State().gCopying) showCaption();
    return true;
}

void StubEditor::closeEvent(QCloseEvent* event) {
    calls << QStringLiteral("close");
    if (!EditorMayClose(*this)) {
        event->ignore();
        return;
    }
    event->accept();
}

void RegisterStubEditors() {
    for (const char* type : {"202", "203", "204", "205", "206"})
        RegisterEditor(QLatin1String(type),
                       [t = QString(QLatin1String(type))] { return QList<QWidget*>{new StubEditor(t)}; });
    RegisterEditor(QStringLiteral("220"), [] {
        auto* page1 = new StubEditor(QStringLiteral("220"));
        auto* page2 = new StubEditor(QStringLiteral("220B"));
        return QList<QWidget*>{page1, page2};
    });
}

void UnregisterStubEditors() {
    for (const char* type : {"202", "203", "204", "205", "206", "220"})
        UnregisterEditor(QLatin1String(type));
}

} // namespace ruskotest
