// The ICS 204's three pickers (resources, operations personnel, radio channels) and the checks
// of typed frequencies.

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/lists.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"
#include "rusko/editors/frequency.h"
#include "rusko/editors/frm204.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/routines.h"
#include "rusko/shell/state.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopedValueRollback>

namespace rusko {

namespace {

void alignCell(forms::RichTextBox* box, Qt::Alignment alignment) {
    QTextCursor all(box->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat f;
    f.setAlignment(alignment);
    all.mergeBlockFormat(f);
}

QString valueText(const QVariant& v) {
    return vb::IsNull(v) || !v.isValid() ? QString() : vb::CStr(v);
}

} // namespace

QString frm204::storedChannelsQuery() const {
    return QStringLiteral("SELECT c.RX, c.TX FROM [204_Com] c INNER JOIN ICS204 f ON f.FormID = c.FormID "
                          "WHERE f.ShiftID = ? AND f.IncidentID = ? AND f.OpDate = ?");
}

// ---------------------------------------------------------------------------------------------
// Person list.

void frm204::GetPeople() {
    const ado::ConnectionPtr db = State().gDbConnection;
    if (!db) return;
    auto rs = ado::Recordset::create();
    rs->SetCursorLocation(ado::CursorLocation::Client);
    if (!rs->Open(PeopleQuery(), db, ado::CursorType::Static, ado::LockType::ReadOnly)) {
        showDbError(db);
        return;
    }
    m_ado204->setRecordset(rs);
    forms::DataList* list = m_tdb204->list();
    list->removeColumns();
    list->addColumnsFromSource();
    m_tdb204->setListField(QStringLiteral("Name"));
    m_tdb204->rebind();
    if (list->columnCount() > 0) list->column(0)->setWidth(2700);
}

void frm204::cmdOperations_Click(int i) {
    if (i < 0 || i > 5) return;
    const ProgramState& s = State();
    const QStringList codes = i < s.gKindFilters204.size() ? s.gKindFilters204.at(i) : QStringList();
    // The template's codes are values, never filter text: an empty list offers nobody.
    m_ado204->setValueFilter(QStringLiteral("KindCode"), codes);
    if (m_tdb204->list()->columnCount() > 0) m_tdb204->list()->column(0)->setWidth(2700);
    if (m_personPickIndex >= 0) m_cmdOperations[m_personPickIndex]->show();
    const QRect pos = m_rtfPos[i]->geometry();
    m_picPosition->setGeometry(pos.left(), pos.bottom() + 1, pos.width(), pos.height());
    m_picPosition->show();
    m_picPosition->raise();
    const QRect name = m_rtfName[i]->geometry();
    m_tdb204->setGeometry(name.left(), name.bottom() + 1, name.width(), name.height());
    m_tdb204->show();
    m_tdb204->raise();
    m_tdb204->rebind();
    m_tdb204->setText(QString());
    m_cmdOperations[i]->hide();
    intIndex = i;
    m_personPickIndex = i;
    m_tdb204->setFocus();
    m_tdb204->dropDown();
}

void frm204::tdb204_Close(bool chosen) {
    const int s = m_personPickIndex >= 0 ? m_personPickIndex : intIndex;
    m_personPickIndex = -1;
    if (chosen && s >= 0 && s < 6) {
        forms::RichTextBox* f = m_rtfName[s];
        const QString n = m_tdb204->text().trimmed();
        const QString trainee = valueText(m_tdb204->columnValue(QStringLiteral("Trainee")));
        const QString name = trainee == QLatin1String("t") ? n + QStringLiteral(" (t)") : n;
        bool present = false;
        // Each "; " entry is one person: Ann Smith is not Joann Smithers.
        for (const QString& entry : f->text().split(QLatin1Char(';'))) {
            const QString e = entry.trimmed();
            if (e.compare(n, Qt::CaseInsensitive) == 0 || e.compare(name, Qt::CaseInsensitive) == 0)
                present = true;
        }
        if (!n.isEmpty() && !present)
            f->setText(f->text().isEmpty() ? name : f->text() + QStringLiteral("; ") + name);
    }
    if (s >= 0 && s < 6) KeysBackToCell(m_tdb204, m_rtfName[s]);
    m_tdb204->hide();
    m_picPosition->hide();
    if (s >= 0 && s < 6) m_cmdOperations[s]->show();
}

void frm204::tdb204_HeadClick(int column) {
    forms::DataList* list = m_tdb204->list();
    if (column < 0 || column >= list->columnCount()) return;
    const QString field = list->column(column)->dataField();
    m_ado204->setSort(field);
    m_tdb204->rebind();
    if (list->columnCount() > 0) list->column(0)->setWidth(2700);
}

// ---------------------------------------------------------------------------------------------
// Resource lists and the pick.

void frm204::optResource_Click(int index) {
    if (index < 0 || index > 4) return;
    const int before = intResource;
    intResource = index;
    if (!readResourceList()) {
        // The list keeps the rows it had, and the chosen list stays the one they are of: a pick
        // would compose a row of the old list as one of the new.
        intResource = before;
        m_optResource[before]->setChecked(true);
        return;
    }
    markChanged();
}

void frm204::SetAdoResource() {
    readResourceList();
}

bool frm204::readResourceList() {
    const ado::ConnectionPtr db = State().gDbConnection;
    if (!db) return false;
    auto rs = ado::Recordset::create();
    rs->SetCursorLocation(ado::CursorLocation::Client);
    if (!rs->Open(ResourceListQuery(intResource, State().gNameOrder), db, ado::CursorType::Static,
                  ado::LockType::ReadOnly)) {
        // The list keeps the rows it had.
        showDbError(db);
        return false;
    }
    m_adoResource->setRecordset(rs);
    forms::DataList* list = m_cboResource->list();
    list->removeColumns();
    list->addColumnsFromSource();
    m_cboResource->setListField(intResource == 4 ? QStringLiteral("KindCode")
                                                 : QStringLiteral("ResourceName"));
    m_cboResource->rebind();
    applyResourceLayout(false);
    return true;
}

void frm204::applyResourceLayout(bool afterClick) {
    forms::DataList* list = m_cboResource->list();
    QList<int> widths;
    int listWidth = 11200;
    int hidden = -1;
    switch (intResource) {
    case 0:
        widths = afterClick ? QList<int>{2700, 1000, 1250, 1250, 1200}
                            : QList<int>{2700, 700, 1000, 1250, 1250, 1200};
        if (afterClick) hidden = 5;
        break;
    case 4:
        listWidth = 9400;
        widths = afterClick ? QList<int>{950, 1750, 1750, 1200} : QList<int>{950, 1750, 1750, 700, 1200};
        break;
    case 3:
        widths = {2700, 1000, 1250, 1250, 1200};
        break;
    default:
        widths = afterClick ? QList<int>{2700, 1250, 1250, 1200} : QList<int>{2700, 1000, 1250, 1250, 1200};
        if (afterClick) {
            listWidth = 10100;
            hidden = 4;
        }
        break;
    }
    for (int c = 0; c < list->columnCount(); ++c) {
        forms::GridColumn* col = list->column(c);
        col->setVisible(c != hidden &&
                        col->dataField().compare(QLatin1String("ResourceID"), Qt::CaseInsensitive) != 0);
    }
    // The widths go to the shown columns in order.
    int k = 0;
    for (int c = 0; c < list->columnCount() && k < widths.size(); ++c)
        if (list->column(c)->isVisible()) list->column(c)->setWidth(widths.at(k++));
    m_cboResource->setDropDownWidth(listWidth);
}

void frm204::cboResource_HeadClick(int column) {
    forms::DataList* list = m_cboResource->list();
    if (column < 0 || column >= list->columnCount()) return;
    const QString field = list->column(column)->dataField();
    if (field.compare(QLatin1String("RequestNumber"), Qt::CaseInsensitive) == 0) {
        const ado::ConnectionPtr db = State().gDbConnection;
        auto rs = ado::Recordset::create();
        rs->SetCursorLocation(ado::CursorLocation::Client);
        if (!db ||
            !rs->Open(ResourceListQuery(intResource, State().gNameOrder, ResourceOrder::ByRequestNumber), db,
                      ado::CursorType::Static, ado::LockType::ReadOnly)) {
            showDbError(db);
            return;
        }
        m_adoResource->setRecordset(rs);
    } else {
        m_adoResource->setSort(field);
    }
    m_cboResource->rebind();
    applyResourceLayout(true);
}

void frm204::cmdResource_Click(int r) {
    if (r < 0 || r > 19) return;
    int boxWidth = 0;
    for (forms::RichTextBox* b :
         {m_rtfLeader[r], m_rtfNumP[r], m_rtfTrans[r], m_rtfDropOff[r], m_rtfPickUp[r]})
        boxWidth += b->width();
    intRow = r;
    m_resourceList.open(r, m_rtfStrike[r], m_rtfStrike[r]->size(),
                        boxWidth - forms::twipsToPixelsX(100, this));
}

void frm204::cancelResourcePick(int row) {
    for (forms::RichTextBox* b : {m_rtfStrike[row], m_rtfLeader[row], m_rtfNumP[row], m_rtfTrans[row]})
        b->setText(QString());
    alignCell(m_rtfNumP[row], Qt::AlignRight);
    alignCell(m_rtfTrans[row], Qt::AlignHCenter);
    m_rtfStrike[row]->setFocus();
    m_resourceIDs[row] = 0;
    m_resourceList.end(row);
}

void frm204::cboResource_Close(bool chosen) {
    if (m_picking) return;
    const int R = m_resourceList.rowOr(intRow);
    // Only a row the user chose is picked; any other close just ends the pick.
    if (!m_resourceList.picks(chosen, R)) {
        m_resourceList.end(R);
        return;
    }
    const QScopedValueRollback<bool> picking(m_picking, true);

    const auto col = [this](const char* name) {
        return valueText(m_cboResource->columnValue(QLatin1String(name)));
    };
    PickedResource picked;
    picked.resourceName = col("ResourceName");
    picked.trainee = col("Trainee");
    picked.kindCode = col("KindCode");
    picked.firstName = col("FirstName");
    picked.lastName = col("LastName");
    picked.numberPersonnel = col("NumberPersonnel");
    picked.requestCat = col("RequestCat");
    picked.configuration = col("Configuration");
    picked.resourceID = vb::CLng(vb::Nz(m_cboResource->columnValue(QStringLiteral("ResourceID")), 0));
    picked.column = [this](const QString& name) {
        return m_cboResource->rowSource() && m_cboResource->rowSource()->fieldIndex(name) >= 0
                   ? valueText(m_cboResource->columnValue(name))
                   : QString();
    };
    const ComposedResource composed = ComposeResource(intResource, sResTemplate, State().gNameOrder, picked);
    const QString& D = composed.designator;
    const QString& L = composed.leader;

    // The row already holds this resource.
    const bool sameId = m_resourceIDs[R] != 0 && m_resourceIDs[R] == picked.resourceID;
    const bool sameText =
        m_resourceIDs[R] == 0 && occupied(R) && m_rtfStrike[R]->text() == D && m_rtfLeader[R]->text() == L;
    if (sameId || sameText) {
        m_resourceList.end(R);
        return;
    }

    const ado::ConnectionPtr db = State().gDbConnection;
    const qint32 shift = m_cboOpPeriod->currentData().toInt();
    const auto warn = [&](const QString& text) {
        m_cboResource->setText(D);
        forms::setHourglass(false);
        return forms::msgBox(text, forms::Buttons::OKCancel) == forms::Answer::OK;
    };
    // A check that could not be read makes no pick: the row keeps what it shows, and the user
    // is never asked to take a resource the checks did not see.
    bool unread = false;
    const auto unreadEnds = [&] {
        if (unread) m_resourceList.end(R);
        return unread;
    };
    const auto count = [&](const QString& sql, const QVariantList& params, qint64* n) {
        auto rs = ado::Recordset::create();
        if (!db || !rs->Open(sql, db, params, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
            showDbError(db);
            unread = true;
            return false;
        }
        *n = rs->Eof() ? 0 : vb::CLng(vb::Nz(rs->Value(0), 0));
        rs->Close();
        return true;
    };

    // Component of a strike team or task force, or a header whose components are here.
    const QString config = picked.configuration.toUpper();
    if (intResource == 0 &&
        (config == QLatin1String("C") || config == QLatin1String("S/T") || config == QLatin1String("T/F"))) {
        int components = 0;
        auto rs = ado::Recordset::create();
        if (db && rs->Open(QStringLiteral("SELECT ResourceID, Name FROM Resources WHERE ResourceID IN "
                                          "(SELECT ParentID FROM Resources WHERE Name = ?)"),
                           db, QVariantList{picked.resourceName}, ado::CursorType::ForwardOnly,
                           ado::LockType::ReadOnly)) {
            QList<std::pair<qint32, QString>> parents;
            for (; !rs->Eof(); rs->MoveNext())
                parents.append({vb::CLng(vb::Nz(rs->Value(0), 0)), valueText(rs->Value(1))});
            rs->Close();
            if (!parents.isEmpty()) {
                components += static_cast<int>(parents.size());
                for (int i = 0; i < 20; ++i)
                    if (m_resourceIDs[i] == parents.first().first ||
                        (!m_rtfStrike[i]->text().trimmed().isEmpty() &&
                         parents.first().second == m_rtfStrike[i]->text()))
                        ++components;
            }
        } else {
            showDbError(db);
            unread = true;
        }
        if (unreadEnds()) return;
        if (db && rs->Open(QStringLiteral("SELECT ResourceID, Name FROM Resources WHERE ParentID IN "
                                          "(SELECT ResourceID FROM Resources WHERE Name = ?)"),
                           db, QVariantList{picked.resourceName}, ado::CursorType::ForwardOnly,
                           ado::LockType::ReadOnly)) {
            for (; !rs->Eof(); rs->MoveNext()) {
                const qint32 id = vb::CLng(vb::Nz(rs->Value(0), 0));
                const QString name = valueText(rs->Value(1));
                for (int i = 0; i < 20; ++i)
                    if ((!m_rtfStrike[i]->text().trimmed().isEmpty() && name == m_rtfStrike[i]->text()) ||
                        (id != 0 && m_resourceIDs[i] == id))
                        ++components;
            }
            rs->Close();
        } else {
            showDbError(db);
            unread = true;
        }
        if (unreadEnds()) return;
        if (components > 0 &&
            !warn(QStringLiteral(
                "The resource you have selected is either a component \r\n of a S/T or a T/F or has "
                "been assigned\r\nfor this operational period."))) {
            cancelResourcePick(R);
            return;
        }
    }

    // Already assigned this period, here or on a stored form.
    const QString stored =
        QStringLiteral("SELECT COUNT(*) FROM [204_Resources] r INNER JOIN ICS204 f ON f.FormID = r.FormID "
                       "WHERE r.Designator = ? "
                       "AND r.Leader = ? AND f.ShiftID = ? AND f.IncidentID = ? AND f.OpDate = ?");
    qint64 assigned = 0;
    for (int i = 0; i < 20; ++i)
        if (m_rtfStrike[i]->text() == D && m_rtfLeader[i]->text() == L && !(D.isEmpty() && L.isEmpty()))
            ++assigned;
    qint64 n = 0;
    if (count(stored, {D, L, shift, m_incidentID, opDateValue()}, &n)) assigned += n;
    if (unreadEnds()) return;
    if (assigned > 0 &&
        !warn(QStringLiteral("The resource you have selected has already been assigned\r\nfor this "
                             "operational period."))) {
        cancelResourcePick(R);
        return;
    }

    // The period before: the item above, or the last of the day before for the first.
    const int index = m_cboOpPeriod->currentIndex();
    if (index >= 0 && m_cboOpPeriod->count() > 0) {
        const bool first = index == 0;
        const qint32 previous =
            m_cboOpPeriod->itemData(first ? m_cboOpPeriod->count() - 1 : index - 1).toInt();
        QVariant day = opDateValue();
        if (first && day.typeId() == QMetaType::QDate) day = day.toDate().addDays(-1);
        qint64 earlier = 0;
        if (count(stored, {D, L, previous, m_incidentID, day}, &earlier) && earlier > 0 &&
            !warn(QStringLiteral(
                "The resource you have selected been assigned\r\nto a previous shift which would "
                "result in a double shift."))) {
            cancelResourcePick(R);
            return;
        }
        if (unreadEnds()) return;
    }

    if (!D.isEmpty() || !L.isEmpty()) {
        m_rtfStrike[R]->setText(D);
        m_rtfLeader[R]->setText(L);
        m_rtfNumP[R]->setText(picked.numberPersonnel);
        alignCell(m_rtfNumP[R], Qt::AlignRight);
        m_rtfTrans[R]->setText(QStringLiteral("N"));
        alignCell(m_rtfTrans[R], Qt::AlignHCenter);
        m_resourceIDs[R] = picked.resourceID;
    }
    if (R < 19)
        m_rtfStrike[R + 1]->setFocus();
    else
        m_rtfControlOps->setFocus();
    m_resourceList.end(R);
}

// ---------------------------------------------------------------------------------------------
// Radio rows.

void frm204::cmdFrequency_GotFocus(int) {
    if (!ValidateFormDate(m_rtfOpDate, strOpDate)) return;
    const ado::ConnectionPtr db = State().gDbConnection;
    if (!db) return;
    auto rs = ado::Recordset::create();
    rs->SetCursorLocation(ado::CursorLocation::Client);
    const qint32 shift = m_cboOpPeriod->currentData().toInt();
    // A channel typed on the ICS 205 and not on the master list is offered too, by its own
    // frequencies (what follows their "RX " and "TX ") and no key.
    if (!rs->Open(
            QStringLiteral(
                "SELECT COALESCE(m.RX, substr(c.RX, strpos(c.RX, ' ') + 1)) AS \"RX\", "
                "COALESCE(m.TX, substr(c.TX, strpos(c.TX, ' ') + 1)) AS \"TX\", m.Tone AS \"Tone\", "
                "m.System AS \"System\", m.Channel AS \"Channel\", c.Assignment AS \"Assignment\", "
                "COALESCE(m.ID, -1) AS \"ID\" FROM [205_Channels] c INNER JOIN ICS205 f ON f.FormID = "
                "c.FormID LEFT JOIN MasterFrequency m ON m.ID = c.MasterFrequencyID WHERE f.ShiftID = ? "
                "AND f.IncidentID = ? AND f.OpDate = ? AND (m.ID IS NOT NULL OR COALESCE(c.RX, '') <> '' "
                "OR COALESCE(c.TX, '') <> '')"),
            db, QVariantList{shift, m_incidentID, opDateValue()}, ado::CursorType::Static,
            ado::LockType::ReadOnly)) {
        showDbError(db);
        return;
    }
    m_adoFrequency->setRecordset(rs);
    forms::DataList* list = m_cboFrequency->list();
    list->removeColumns();
    list->addColumnsFromSource();
    m_cboFrequency->setListField(QStringLiteral("RX"));
    m_cboFrequency->rebind();
    cboFrequency_HeadClick(-1);
    m_cboFrequency->setDropDownWidth(9500);
}

void frm204::cmdFrequency_Click(int i) {
    if (i < 0 || i > 3) return;
    forms::Hourglass wait;
    const ado::ConnectionPtr db = State().gDbConnection;
    auto rs = ado::Recordset::create();
    const qint32 shift = m_cboOpPeriod->currentData().toInt();
    if (!db ||
        !rs->Open(
            QStringLiteral("SELECT COUNT(*) FROM ICS205 WHERE ShiftID = ? AND IncidentID = ? AND OpDate = ?"),
            db, QVariantList{shift, m_incidentID, opDateValue()}, ado::CursorType::ForwardOnly,
            ado::LockType::ReadOnly)) {
        showDbError(db);
        return;
    }
    const qint64 forms205 = rs->Eof() ? 0 : vb::CLng(vb::Nz(rs->Value(0), 0));
    rs->Close();
    if (forms205 < 1) {
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("A form ICS205 has not been created for operational period\r\n") +
                      m_rtfOpDate->text() + QLatin1Char(' ') + m_txtOpDay->text() + QLatin1Char(' ') +
                      m_cboOpPeriod->currentText() + QLatin1Char('.'));
        return;
    }
    int width = 0;
    for (forms::RichTextBox* b :
         {m_rtfTone[i], m_rtfTX[i], m_rtfSystem[i], m_rtfChannel[i], m_rtfSystem2[i], m_rtfChannel2[i]})
        width += b->width();
    intFreq = i;
    // An empty list would open as nothing at all: the box says why in its place.
    const bool none = !m_cboFrequency->rowSource() || m_cboFrequency->rowSource()->rowCount() == 0;
    m_cboFrequency->lineEdit()->setPlaceholderText(
        none ? QStringLiteral("The ICS205 of this period lists no channels.") : QString());
    m_frequencyList.open(i, m_rtfRX[i],
                         {m_rtfRX[i]->width() + forms::twipsToPixelsX(300, this), m_cboFrequency->height()},
                         width - forms::twipsToPixelsX(390, this));
    if (none) m_cboFrequency->setText(QString());
}

void frm204::cboFrequency_Close(bool chosen) {
    if (m_picking) return;
    const int r = m_frequencyList.rowOr(intFreq);
    if (!m_frequencyList.picks(chosen, r)) {
        m_frequencyList.end(r);
        return;
    }
    const auto col = [this](const char* name) {
        return valueText(m_cboFrequency->columnValue(QLatin1String(name)));
    };
    const QString rx = col("RX"), tx = col("TX"), tone = col("Tone"), system = col("System"),
                  channel = col("Channel");
    const QVariant id = m_cboFrequency->columnValue(QStringLiteral("ID"));
    const QScopedValueRollback<bool> picking(m_picking, true);
    switch (checkPickedChannel(r, rx, tx)) {
    case ChannelPick::Unchanged:
    case ChannelPick::Failed:
        m_frequencyList.end(r);
        return;
    case ChannelPick::Refused:
        m_lblHidden[r]->setText(QStringLiteral("-1"));
        for (forms::RichTextBox* b :
             {m_rtfRX[r], m_rtfTX[r], m_rtfTone[r], m_rtfSystem[r], m_rtfChannel[r]}) {
            b->setText(QString());
            alignCell(b, Qt::AlignHCenter);
        }
        m_rtfRX[r]->setFocus();
        m_frequencyList.end(r);
        return;
    case ChannelPick::Accepted:
        break;
    }
    m_lblHidden[r]->setText(QString::number(vb::CLng(vb::Nz(id, -1))));
    const QString values[5] = {rx, tx, tone, system, channel};
    int k = 0;
    for (forms::RichTextBox* b : {m_rtfRX[r], m_rtfTX[r], m_rtfTone[r], m_rtfSystem[r], m_rtfChannel[r]}) {
        b->setText(values[k++]);
        alignCell(b, Qt::AlignHCenter);
    }
    if (r < 3)
        m_rtfRX[r + 1]->setFocus();
    else
        m_rtfPreparedBy->setFocus();
    m_frequencyList.end(r);
}

void frm204::cboFrequency_HeadClick(int column) {
    forms::DataList* list = m_cboFrequency->list();
    if (column >= 0 && column < list->columnCount()) {
        m_adoFrequency->setSort(list->column(column)->dataField());
        m_cboFrequency->rebind();
    }
    for (int c = 0; c < list->columnCount(); ++c) {
        if (c < 5) list->column(c)->setWidth(1435);
        list->column(c)->setVisible(c != 6);
    }
}

void frm204::rtfRX_LostFocus(int row) {
    typedFrequencyCheck(row, true);
}

void frm204::rtfTX_LostFocus(int row) {
    typedFrequencyCheck(row, false);
}

void frm204::typedFrequencyCheck(int i, bool receive) {
    if (i < 0 || i > 3 || m_picking) return;
    const QScopedValueRollback<bool> picking(m_picking, true);
    checkTypedChannel(
        i, receive ? FrequencySide::Receive : FrequencySide::Transmit, receive ? m_rtfRX[i] : m_rtfTX[i],
        receive ? m_rtfTX[i] : m_rtfRX[i], m_lblHidden[i],
        QStringLiteral("The frequency entered is not on the ICS205 for \r\nthe operational period "
                       "selected."),
        false);
}

} // namespace rusko
