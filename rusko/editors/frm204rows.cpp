// The ICS 204's row menu: the commands that delete, insert, move, cut and paste a resource row
// with its resource id, opened from the row's select box.

#include "platform/forms/dialogs.h"
#include "rusko/editors/frm204.h"
#include "rusko/shell/mainwindow.h"

#include <QCheckBox>
#include <QCursor>
#include <QMenu>
#include <QPointer>

namespace rusko {

void frm204::endRowCommand(bool changed) {
    m_chkSelectRow[intSelectedRow]->setChecked(false);
    if (changed) bFormChanged = true;
}

void frm204::chkSelectRow_Click(int row) {
    intSelectedRow = row;
    if (!m_chkSelectRow[row]->isChecked()) return;
    mdiMain* main = MainForm();
    auto* menu = main ? main->findChild<QMenu*>(QStringLiteral("mnuPopup204")) : nullptr;
    if (!menu) {
        m_chkSelectRow[row]->setChecked(false);
        return;
    }
    QPointer<QCheckBox> box = m_chkSelectRow[row];
    // The box is ticked only while its menu is open.
    connect(
        menu, &QMenu::aboutToHide, this,
        [box] {
            if (box) box->setChecked(false);
        },
        Qt::SingleShotConnection);
    menu->popup(QCursor::pos());
}

void frm204::mnuDeleteRow_Click() {
    const int s = intSelectedRow;
    writeRow(s, {});
    for (int i = s; i <= 18; ++i)
        writeRow(i, rowValues(i + 1));
    if (s <= 18) writeRow(19, {});
    rowCellFormat(19);
    endRowCommand(true);
}

void frm204::mnuInsertRow_Click() {
    const int s = intSelectedRow;
    if (occupied(19)) {
        forms::msgBox(
            QStringLiteral("You cannot insert a row into this form. There is data in the 20th row at the "
                           "bottom of the grid. Either delete a row or start a new form."));
        endRowCommand(false);
        return;
    }
    for (int i = 18; i >= s; --i)
        writeRow(i + 1, rowValues(i));
    writeRow(s, {});
    endRowCommand(true);
}

void frm204::mnuMoveUp_Click() {
    const int s = intSelectedRow;
    if (s == 0) {
        forms::msgBox(QStringLiteral("There are no more rows to move up to."), forms::Buttons::OK,
                      forms::Icon::Exclamation, QStringLiteral("Top Row"));
        endRowCommand(false);
        return;
    }
    if (occupied(s - 1)) {
        forms::msgBox(
            QStringLiteral("The row above this one has data in it. Either Cut and paste the row somwhere "
                           "else or Delete the row."));
        endRowCommand(false);
        return;
    }
    writeRow(s - 1, rowValues(s));
    writeRow(s, {});
    endRowCommand(true);
}

void frm204::mnuMoveDown_Click() {
    const int s = intSelectedRow;
    if (s > 18) {
        forms::msgBox(QStringLiteral("There are no more rows to move down to."), forms::Buttons::OK,
                      forms::Icon::Exclamation, QStringLiteral("Bottom Row"));
        endRowCommand(false);
        return;
    }
    if (occupied(s + 1)) {
        forms::msgBox(
            QStringLiteral("The row below this one has data in it. Either Cut and paste the row somwhere "
                           "else or Delete the row."));
        endRowCommand(false);
        return;
    }
    writeRow(s + 1, rowValues(s));
    writeRow(s, {});
    endRowCommand(true);
}

void frm204::mnuCutRow_Click() {
    const int s = intSelectedRow;
    m_rowClipboard = rowValues(s);
    for (forms::RichTextBox* b :
         {m_rtfStrike[s], m_rtfLeader[s], m_rtfNumP[s], m_rtfTrans[s], m_rtfDropOff[s], m_rtfPickUp[s]})
        b->setText(QString());
    m_resourceIDs[s] = 0;
    endRowCommand(true);
}

void frm204::mnuPasteRow_Click() {
    const int s = intSelectedRow;
    if (occupied(s)) {
        forms::msgBox(QStringLiteral(
            "You can't paste data into a row that has data in it. Please paste into a blank row"));
        endRowCommand(false);
        return;
    }
    writeRow(s, m_rowClipboard);
    endRowCommand(true);
}

} // namespace rusko
