#include "rusko/shell/tree.h"

#include "corvane/dberror.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/widgets.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"
#include "rusko/shell/connect.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/state.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidgetItem>
#include <algorithm>
#include <exception>
#include <map>
#include <tuple>

namespace rusko {

namespace {

QString text(const QVariant& v) {
    return vb::CStr(vb::Nz(v, QString()));
}

bool hasPage(const QString& type) {
    return type != QLatin1String("220");
}

} // namespace

QList<FormRow> ReadForms(const QString& type, const QString& order, bool datedOnly) {
    const FormType* t = FormTypeOf(type);
    const ado::ConnectionPtr connection = State().gDbConnection;
    corvane::requireOpen(connection);
    const bool is204 = type == QLatin1String("204");
    QString sql = QStringLiteral("SELECT f.FormID, f.OpDate, ") +
                  (hasPage(type) ? QStringLiteral("f.PageNumber") : QStringLiteral("NULL")) +
                  (is204 ? QStringLiteral(", f.Branch, f.DivGroup") : QStringLiteral(", NULL, NULL")) +
                  QStringLiteral(", s.ShiftID, s.Name, s.StartTime FROM ") + t->table +
                  QStringLiteral(" f INNER JOIN Shift s ON f.ShiftID = s.ShiftID "
                                 "WHERE f.IncidentID = ? AND s.IncidentID = ?");
    if (datedOnly) sql += QStringLiteral(" AND f.OpDate IS NOT NULL");
    sql += QStringLiteral(" ORDER BY ") + order;
    const qint32 incident = State().gCurIncidentID;
    auto rs = ado::Recordset::create();
    if (!rs->Open(sql, connection, QVariantList{incident, incident}, ado::CursorType::ForwardOnly,
                  ado::LockType::ReadOnly))
        corvane::raiseDbError(connection);
    QList<FormRow> rows;
    while (!rs->Eof()) {
        FormRow r;
        r.formID = vb::CLng(rs->Value(0));
        r.opDate = rs->Value(1);
        r.page = text(rs->Value(2));
        r.branch = text(rs->Value(3));
        r.division = text(rs->Value(4));
        r.shiftID = vb::CLng(vb::Nz(rs->Value(5), 0));
        r.shiftName = text(rs->Value(6));
        const QVariant start = rs->Value(7);
        r.start = vb::IsNull(start) ? QTime(0, 0) : vb::CDate(start).time();
        rows << r;
        rs->MoveNext();
    }
    rs->Close();
    return rows;
}

namespace {

QString dayText(const QVariant& opDate) {
    return vb::IsNull(opDate) ? QString() : vb::Format(vb::CDate(opDate), QStringLiteral("mmm d"));
}

// A form's text in the Form and one-type views.
QString formViewText(const QString& type, const FormRow& r, bool oneType) {
    QString s = dayText(r.opDate) + QStringLiteral(", ") + r.shiftName;
    if (type == QLatin1String("204")) s += QLatin1Char(' ') + r.branch + QLatin1Char(' ') + r.division;
    const bool suffix = type == QLatin1String("203") || type == QLatin1String("204") ||
                        type == QLatin1String("205") || (type == QLatin1String("206") && !oneType);
    if (suffix) s += PageSuffix(r.page);
    return s;
}

QString planText(const QString& type, const FormRow& r) {
    if (type == QLatin1String("202")) return QStringLiteral("202 Objectives");
    if (type == QLatin1String("203")) return QStringLiteral("203 Organization") + PageSuffix(r.page);
    if (type == QLatin1String("204"))
        return QStringLiteral("204 Div Assgn ") + r.branch + QLatin1Char(' ') + r.division +
               PageSuffix(r.page);
    if (type == QLatin1String("205")) return QStringLiteral("205 Communications") + PageSuffix(r.page);
    if (type == QLatin1String("206")) return QStringLiteral("206 Medical");
    return QStringLiteral("220 Air Ops");
}

// Newest first; within a day and shift start the type's own order.
QString viewOrder(const QString& type) {
    QString order = QStringLiteral("f.OpDate DESC, s.StartTime DESC, ");
    if (type == QLatin1String("204")) order += QStringLiteral("f.DivGroup NULLS FIRST, ");
    if (type != QLatin1String("206") && type != QLatin1String("220"))
        order += QStringLiteral("f.PageNumber NULLS FIRST, ");
    return order + QStringLiteral("f.DatePrepared NULLS FIRST, f.TimePrepared NULLS FIRST, f.FormID");
}

QString planOrder(const QString& type) {
    if (type == QLatin1String("204"))
        return QStringLiteral("f.DivGroup NULLS FIRST, f.PageNumber NULLS FIRST, f.FormID");
    if (type == QLatin1String("206") || type == QLatin1String("220"))
        return QStringLiteral("f.DatePrepared NULLS FIRST, f.TimePrepared NULLS FIRST, f.FormID");
    return QStringLiteral("f.PageNumber NULLS FIRST, f.FormID");
}

const QIcon& formImage() {
    static const QIcon image = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return image;
}

void addForm(forms::TreeView* tree, const QString& parent, const FormType& t, const FormRow& r,
             const QString& text) {
    QTreeWidgetItem* node = tree->addNode(parent, t.letter + QString::number(r.formID), text);
    if (!node) return;
    node->setIcon(0, formImage());
}

void startTree(forms::TreeView* tree) {
    tree->clearNodes();
    tree->setIndentation(5 * 3);
}

// One message with the database's text; the nodes built so far stay.
bool reported(const std::function<void()>& build) {
    try {
        build();
        return true;
    } catch (const std::exception& e) {
        forms::msgBox(ErrorDescription(e), forms::Buttons::OK, forms::Icon::Critical);
        return false;
    }
}

} // namespace

QString PageSuffix(const QString& pageNumber) {
    return pageNumber.isEmpty() ? QString() : QStringLiteral(" p") + pageNumber;
}

bool BuildFormTree(forms::TreeView* tree) {
    ProgramState& s = State();
    startTree(tree);
    const bool ok = reported([&] {
        tree->addNode({}, QStringLiteral("Master"), QStringLiteral("Master Frequency List"));
        for (const FormType& t : FormTypes()) {
            const QString typeKey = QLatin1Char('P') + t.type;
            QTreeWidgetItem* typeNode = tree->addNode({}, typeKey, QStringLiteral("ICS") + t.type);
            s.gCurrentNode = typeKey;
            for (const FormRow& r : ReadForms(t.type, viewOrder(t.type)))
                addForm(tree, typeKey, t, r, formViewText(t.type, r, false));
            if (typeNode && typeNode->childCount() > 0) typeNode->setExpanded(true);
        }
    });
    // The tree opens at its top, as any list does: scrolling to the last type node showed it
    // from the middle.
    tree->scrollToTop();
    s.gFormView = true;
    return ok;
}

bool RefreshFormTypeNode(forms::TreeView* tree) {
    ProgramState& s = State();
    startTree(tree);
    QTreeWidgetItem* root = tree->addNode({}, QStringLiteral("Root"), QStringLiteral("ICS") + s.gFormType);
    s.gCurrentNode = QStringLiteral("Root");
    const FormType* t = FormTypeOf(s.gFormType);
    // "220B", "Master" and the templates name no table of their own.
    if (!t || s.gFormType != t->type) return true;
    const bool ok = reported([&] {
        for (const FormRow& r : ReadForms(t->type, viewOrder(t->type)))
            addForm(tree, QStringLiteral("Root"), *t, r, formViewText(t->type, r, true));
    });
    if (root->childCount() > 0) root->setExpanded(true);
    tree->scrollToItem(root);
    return ok;
}

bool BuildPlanTree(forms::TreeView* tree) {
    ProgramState& s = State();
    startTree(tree);
    s.gCurrentNode.clear();
    // A period is a date and a shift; newest first by date and start, then by shift.
    struct Period {
        QDate date;
        QTime start;
        qint32 shiftID;
        QString name;
        bool operator<(const Period& o) const {
            return std::make_tuple(o.date, o.start, shiftID) < std::make_tuple(date, start, o.shiftID);
        }
    };
    // Read type by type, so each period's forms are in type order.
    std::map<Period, QList<std::pair<const FormType*, FormRow>>> periods;
    const bool read = reported([&] {
        for (const FormType& t : FormTypes())
            for (const FormRow& r : ReadForms(t.type, planOrder(t.type), true)) {
                const Period p{vb::CDate(r.opDate).date(), r.start, r.shiftID, r.shiftName};
                periods[p] << std::make_pair(&t, r);
            }
    });
    if (!read || periods.empty()) return read;
    tree->addNode({}, QStringLiteral("Master"), QStringLiteral("Master Frequency List"));
    for (const auto& [p, forms] : periods) {
        const QString key = QLatin1Char('P') + QString::number(p.shiftID) + QLatin1Char(' ') +
                            vb::Format(QDateTime(p.date, QTime(0, 0)), QStringLiteral("m/d/yyyy"));
        tree->addNode({}, key,
                      vb::Format(QDateTime(p.date, QTime(0, 0)), QStringLiteral("mm/dd/yy")) +
                          QLatin1Char(' ') + p.name);
        s.gCurrentNode = key;
        for (const auto& [type, row] : forms)
            addForm(tree, key, *type, row, planText(type->type, row));
        if (QTreeWidgetItem* node = tree->node(key); node && node->childCount() > 0) node->setExpanded(true);
    }
    return true;
}

} // namespace rusko
