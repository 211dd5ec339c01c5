// The check-in entry window: its life (open, activate, close), the roster panel's showing and
// the rows it binds.

#include "tovan/entry/entryform.h"
#include "tovan/entry/entryparts.h"

#include "corvane/functions.h"
#include "corvane/nextnumber.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/entryvalues.h"
#include "platform/forms/grid.h"
#include "platform/forms/keys.h"
#include "platform/forms/lists.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"
#include "tovan/entry/entrystate.h"
#include "tovan/entry/maintenance.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/tableview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace tovan {

frmDataEntry::frmDataEntry(bool dispatch, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_dispatch(dispatch)
    , m_guard(this, [this](forms::WindowState& s) {
        s.hold(changes);
        s.hold(incidentid_changed);
        s.hold(agreementID_changed);
        s.hold(strKind);
        s.hold(sText);
        s.hold(AccountingID);
        s.hold(gCurrentIncidentID);
        s.hold(gIncidentStartDate);
        s.hold(gRequestNumChanged);
        s.hold(gDemobMode);
    }) {
    setObjectName(dispatch ? QStringLiteral("frm_dataentry_dsp") : QStringLiteral("frm_dataentry_inc"));
    forms::setTag(this, QStringLiteral("formview"));
    setWindowTitle(QStringLiteral("Edit"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    build();
    forms::setCloseQuestion(this, [this] { return askToClose(); });
}

frmDataEntry::~frmDataEntry() {
    DisconnectChildren(this);
}

bool frmDataEntry::captionHas(const QString& word) const {
    return windowTitle().contains(word, Qt::CaseSensitive);
}

void frmDataEntry::DropHeldScan() {
    heldQuals.clear();
    heldSsn.reset();
    heldMobDate.clear();
}

bool frmDataEntry::eventFilter(QObject* watched, QEvent* event) {
    if (grd_persons && watched == grd_persons->viewport() && event->type() == QEvent::Resize)
        FitRosterNames();
    // A combo's own list closing gives it the focus back without it ever having left: reading
    // its rows again then would drop the row just picked. The window becoming active again runs
    // them: they note what the box holds, which leaving it compares to mark the window changed.
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        runHandler([&] {
            if (watched == txt_RequestNum)
                txt_RequestNum_GotFocus();
            else if (watched == txt_Kind)
                txt_Kind_GotFocus();
            else if (watched == cboKind)
                cboKind_GotFocus();
            else if (auto* c = qobject_cast<forms::DataCombo*>(watched))
                ComboGotFocus(c);
            else if (watched == txt_CheckinDate || watched == txt_CheckinTime || watched == txt_NumPersonnel)
                static_cast<QLineEdit*>(watched)->selectAll();
        });
    // The check box with the focus shows it, also once its window is active again.
    if (auto* check = qobject_cast<QCheckBox*>(watched);
        check && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool in = event->type() == QEvent::FocusIn;
        check->setAutoFillBackground(true);
        QPalette p = check->palette();
        p.setColor(QPalette::Window, p.color(in ? QPalette::Dark : QPalette::Button));
        check->setPalette(p);
    }
    return QWidget::eventFilter(watched, event);
}

void frmDataEntry::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Activate();
}

void frmDataEntry::Activate() {
    txtNumberRostered->setText(QString::number(grd_persons->rowCount()));
    if (isVisible()) gDeleteContext = QStringLiteral("form");
}

void frmDataEntry::closeEvent(QCloseEvent* event) {
    bool unloaded = m_unloading;
    if (!unloaded) runHandler([&] { unloaded = Unload(); });
    if (!unloaded) {
        event->ignore();
        return;
    }
    event->accept();
    deleteLater();
}

bool frmDataEntry::askToClose() {
    if (!changes.bFormChanged) return true;
    // Asked by the program's Exit too: the clerk sees the resource the question is about.
    return forms::mayCloseAsking(
        QStringLiteral("Do you want to save the changes you made before closing?"), forms::Icon::Question,
        ProgramTitle(),
        [this] {
            if (!RequiredItemsForSave(this)) {
                entrySay(QStringLiteral("In order to save, required items must be completed."));
                changes.change();
            } else if (SaveResource(gEntryMode)) {
                return true;
            }
            // What a refused save stored on the way counts in the list behind.
            backToTableView();
            return false;
        },
        this);
}

void frmDataEntry::backToTableView() {
    gDemobMode = false;
    if (frmTableView* view = OpenTableView()) {
        gDeleteContext =
            view->ResourceGridShown() ? QStringLiteral("tableview") : QStringLiteral("allpersons");
        view->show();
        // The clerk's row stays current: a long list is not left at its top.
        view->RequeryKeepingRow();
        // What was checked in here counts in the panel beside the list.
        view->calc_quickstats();
    }
}

bool frmDataEntry::Unload() {
    if (!forms::mayClose(this)) return false;
    backToTableView();
    aPersonsgrid.clear();
    m_personsRows->reload();
    DropHeldScan();
    m_unloading = true;
    // The next Add, Edit or Demob builds the window anew.
    if (gEntryForm == this) gEntryForm.clear();
    return true;
}

bool frmDataEntry::runHandler(const std::function<void()>& handler) {
    return m_guard.run(handler, QStringLiteral("the resource entry window"));
}

void frmDataEntry::showRosterPanel(bool shown) {
    fra_details->setVisible(shown);
    const int w = shown ? kFrame1Width + kDetailsWidth + 140 : kFrame1Width + 135;
    cmd_details->setText(shown ? kHideCaption : (m_dispatch ? kRosterCaptionDsp : kRosterCaption));
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    forms::setFixedWidthTwips(this, w);
}

bool frmDataEntry::event(QEvent* event) {
    // The width is fixed when the roster shows or hides, but buttons shown after that (Clear,
    // once a save empties the window) need their room too.
    if (event->type() == QEvent::LayoutRequest && layout()) {
        const int needed = layout()->totalMinimumSize().width();
        if (needed > width()) setFixedWidth(needed);
    }
    return QWidget::event(event);
}

void frmDataEntry::ShowContractorControls() {
    for (QWidget* w : std::initializer_list<QWidget*>{txtContractor, txtAgreement, lblCompanyName,
                                                      lblAgreementNum, lblManage})
        w->setVisible(true);
}

void frmDataEntry::HideContractorControls() {
    for (QWidget* w : std::initializer_list<QWidget*>{txtContractor, txtAgreement, lblCompanyName,
                                                      lblAgreementNum, lblManage})
        w->setVisible(false);
    txtContractor->clear();
    txtAgreement->clear();
}

void frmDataEntry::SetIncidentID(const QString& id) {
    if (txt_IncidentID->text() == id)
        txt_IncidentID_Change();
    else
        txt_IncidentID->setText(id);
}

void frmDataEntry::BindResourceRows(qint32 resourceId) {
    dat_equipment->setRecordSource(QStringLiteral("select * from equipment where ResourceId = ?"),
                                   {resourceId});
    dat_quals->setRecordSource(QStringLiteral("select * from quals where ResourceId = ?"), {resourceId});
    dat_equipment->refresh();
    dat_quals->refresh();
}

void frmDataEntry::ReloadRoster() {
    m_personsRows->reload();
    grd_persons->rebind();
    FitRosterNames();
}

bool frmDataEntry::CommitQuals() {
    if (!grd_quals->hasPendingChanges() || grd_quals->column(0)->text().trimmed().isEmpty()) return true;
    return grd_quals->update();
}

void entrySay(const QString& text, const QString& title) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::None, title.isEmpty() ? ProgramTitle() : title);
}

bool entryAsk(const QString& text) {
    return forms::msgBox(text, forms::Buttons::YesNo, forms::Icon::Question, ProgramTitle()) ==
           forms::Answer::Yes;
}

ado::RecordsetPtr entryRows(const QString& sql, const QVariantList& params) {
    auto rs = gCheckinConnection->Execute(sql, params);
    if (!rs)
        throw vb::Error(gCheckinConnection->Errors().Number(), gCheckinConnection->Errors().Description());
    return rs;
}

bool codeExists(const QString& sql, const QString& text) {
    return !entryRows(sql, {text})->Eof();
}

} // namespace tovan
