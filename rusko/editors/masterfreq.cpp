#include "rusko/editors/masterfreq.h"

#include "corvane/librarysettings.h"
#include "corvane/nextnumber.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"
#include "rusko/editors/propagate.h"
#include "rusko/shell/formregistry.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/state.h"

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTreeWidgetItem>

#include <limits>

namespace rusko {

namespace {

const QString kHeadingFont = QStringLiteral("Arial");
const QString kRowGone =
    QStringLiteral("Please refresh the form to edit or delete a recently entered record.");

// Grid columns, in the order of the query.
enum Col { ID, Show, System, Group, Channel, RFunction, RX, TX, Tone, Assignment, Remarks };

struct ColumnLayout {
    const char* name;
    int width;
    forms::GridColumn::Align align;
};
const ColumnLayout kColumns[] = {
    {"ID", 0, forms::GridColumn::Align::General},       {"Show", 919, forms::GridColumn::Align::Center},
    {"System", 931, forms::GridColumn::Align::Left},    {"Group", 920, forms::GridColumn::Align::Right},
    {"Channel", 945, forms::GridColumn::Align::Center}, {"RFunction", 1200, forms::GridColumn::Align::Left},
    {"RX", 970, forms::GridColumn::Align::Center},      {"TX", 970, forms::GridColumn::Align::Center},
    {"Tone", 890, forms::GridColumn::Align::Center},    {"Assignment", 2225, forms::GridColumn::Align::Left},
    {"Remarks", 2190, forms::GridColumn::Align::Left},
};

QString cellTextOf(const QVariant& v) {
    return vb::IsNull(v) || !v.isValid() ? QString() : vb::CStr(v);
}

// A whole number within the column's range, or nothing.
std::optional<qint64> wholeNumber(const QString& text, qint64 lowest, qint64 highest) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n < lowest || n > highest) return std::nullopt;
    return n;
}

void setAction(mdiMain* main, const char* name, bool on) {
    if (QAction* a = main->menuItem(QLatin1String(name))) a->setEnabled(on);
}

void setButton(mdiMain* main, const char* key, bool on) {
    if (QAction* a = main->toolbar()->button(QLatin1String(key))) a->setEnabled(on);
}

} // namespace

QString MasterOfficeName() {
    return corvane::LibrarySettings()
        .value(QStringLiteral("MasterFrequency"), QStringLiteral("OfficeName"))
        .trimmed();
}

QString MasterOfficePhone() {
    return corvane::LibrarySettings()
        .value(QStringLiteral("MasterFrequency"), QStringLiteral("OfficePhone"))
        .trimmed();
}

// ---- the list

frmMasterFreq::frmMasterFreq() {
    setObjectName(QStringLiteral("frmMasterFreq"));
    setWindowTitle(QStringLiteral("Master Frequency List"));
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    m_loaded = dbformopen();
    if (!m_loaded) return;
    ProgramState& s = State();
    s.gFormKey = QStringLiteral("Master");
    s.gOpenForms.insert(QStringLiteral("Master"), this);
}

QSize frmMasterFreq::sizeHint() const {
    return QSize(forms::twipsToPixelsX(13320, this), forms::twipsToPixelsY(9425, this));
}

void frmMasterFreq::build() {
    picInside = forms::named(new QWidget(this), QStringLiteral("picInside"));
    forms::placeTwips(picInside, 15, 0, 12900, 12735);

    adoMasterFreq = forms::named(new forms::DataControl(picInside), QStringLiteral("adoMasterFreq"));
    adoMasterFreq->setCaption(QStringLiteral("Adodc1"));
    forms::placeTwips(adoMasterFreq, 3960, 2400, 1455, 330);
    adoMasterFreq->setVisible(false);

    tdbMasterFreq = forms::named(new forms::Grid(picInside), QStringLiteral("tdbMasterFreq"));
    forms::placeTwips(tdbMasterFreq, 0, 0, 12825, 8115);
    tdbMasterFreq->setRecordSelectors(true);
    tdbMasterFreq->setRecordSelectorWidth(688);
    tdbMasterFreq->setMultiSelect(true);
    tdbMasterFreq->setAllowAddNew(true);
    tdbMasterFreq->setAllowDelete(true);
    tdbMasterFreq->horizontalHeader()->setSectionsMovable(false);
    for (const ColumnLayout& c : kColumns)
        tdbMasterFreq->addColumn(QLatin1String(c.name), QLatin1String(c.name));

    cmdPropogateChanges = forms::named(new QPushButton(QStringLiteral("Propagate Changes"), picInside),
                                       QStringLiteral("cmdPropogateChanges"));
    forms::placeTwips(cmdPropogateChanges, 90, 8205, 1680, 405);
    cmdHelp = forms::named(new QPushButton(QStringLiteral("Help"), picInside), QStringLiteral("cmdHelp"));
    forms::placeTwips(cmdHelp, 1965, 8205, 750, 405);
    Label1 = forms::named(
        new QLabel(QStringLiteral("Propagate Changes will update all saved, unlocked forms."), picInside),
        QStringLiteral("Label1"));
    forms::placeTwips(Label1, 90, 8655, 4305, 255);
    txtHidden1 =
        forms::named(new QLineEdit(QStringLiteral("Master"), picInside), QStringLiteral("txtHidden1"));
    forms::placeTwips(txtHidden1, 5745, 5265, 390, 240);
    // The window's key only: behind the grid, never a stop.
    txtHidden1->setFocusPolicy(Qt::NoFocus);
    txtHidden1->lower();

    connect(cmdPropogateChanges, &QPushButton::clicked, this, [this] { cmdPropogateChanges_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });

    // A new row's key is drawn as the user begins it; none drawn, no row.
    connect(tdbMasterFreq, &forms::Grid::onAddNew, this, [this](bool& cancel) {
        try {
            tdbMasterFreq->setColumnValue(
                ID, corvane::GetNextNumber(State().gDbConnection, QStringLiteral("MasterFrequency")));
        } catch (const vb::Error& e) {
            forms::msgBox(QString::fromUtf8(e.what()), forms::Buttons::OK, forms::Icon::Exclamation);
            cancel = true;
        }
    });

    // The new row has no cell after its last: Tab out of it (the cell editor's "next cell")
    // stores the row and goes on to the next new row, as Enter and Down do. The view has
    // already moved on when this runs, so the cell left is the editor's own. Queued: the view
    // is done with the editor first.
    connect(tdbMasterFreq->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
                if (hint != QAbstractItemDelegate::EditNextItem || !editor) return;
                const QModelIndex left = tdbMasterFreq->indexAt(editor->geometry().center());
                if (left.column() != Remarks || left.row() != tdbMasterFreq->rowCount() ||
                    !tdbMasterFreq->hasPendingChanges())
                    return;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (!tdbMasterFreq->update()) return;
                        tdbMasterFreq->setCurrentIndex(
                            tdbMasterFreq->model()->index(tdbMasterFreq->rowCount(), Show));
                    },
                    Qt::QueuedConnection);
            });

    connect(tdbMasterFreq, &forms::Grid::beforeColUpdate, this, [this](forms::ColumnUpdate& u) {
        const QString text = cellTextOf(u.newValue);
        switch (u.column) {
        case Group:
        case Channel: {
            if (text.trimmed().isEmpty()) {
                u.newValue = QVariant();
                return;
            }
            const auto n = u.column == Group ? wholeNumber(text, std::numeric_limits<qint32>::min(),
                                                           std::numeric_limits<qint32>::max())
                                             : wholeNumber(text, std::numeric_limits<qint16>::min(),
                                                           std::numeric_limits<qint16>::max());
            if (!n) {
                forms::msgBox(QStringLiteral("This field (") + QLatin1String(kColumns[u.column].name) +
                              QStringLiteral(") requires a numerical value."));
                // The cell shows what is stored again, and the user's next keys go into it, not
                // into the cell the Tab or Enter was moving to.
                u.cancel = true;
                editAgain(u.column);
                return;
            }
            u.newValue = QVariant::fromValue(static_cast<int>(*n));
            return;
        }
        case RFunction:
            if (text.isEmpty()) u.newValue = QVariant();
            return;
        case RX:
        case TX: {
            const QString other = cellTextOf(tdbMasterFreq->column(u.column == RX ? TX : RX)->value());
            if (other.isEmpty()) return;
            const QString rx = u.column == RX ? text : other;
            const QString tx = u.column == TX ? text : other;
            if (rx != tx) forms::msgBox(QStringLiteral("This repeater pair may require a tone."));
            return;
        }
        default:
            return;
        }
    });

    // The grid's own message gives way to the window's.
    connect(tdbMasterFreq, &forms::Grid::writeError, this,
            [this](const QString& message, bool& cancelDisplay) {
                cancelDisplay = true;
                const ado::RecordsetPtr rs = adoMasterFreq->recordset();
                const bool gone = rs && rs->Errors().Number() == ado::err::RowChangedSinceRead;
                // A write the lost connection stopped keeps the row's typing: the user's next
                // action opens the connection again and writes it then.
                const ado::ConnectionPtr db = State().gDbConnection;
                tdbMasterFreq->setKeepRefusedRow(!m_deleting && db && db->LinkLost());
                if (m_deleting) {
                    // The main window's Delete says it.
                    *m_deleting = {gone ? RowDeletion::Gone : RowDeletion::Refused, message};
                    return;
                }
                forms::msgBox(gone ? kRowGone : message, forms::Buttons::OK, forms::Icon::Exclamation);
            });
}

bool frmMasterFreq::dbformopen() {
    if (QWidget* frame = parentWidget(); frame && frame->isWindow() == false) {
        const QSize body = sizeHint();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
            const int edge = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
            const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
            if (!sub->isMaximized() && !sub->isMinimized()) sub->resize(body + QSize(2 * edge, title + edge));
        }
    }
    resize(sizeHint());
    const ado::ConnectionPtr db = State().gDbConnection;
    adoMasterFreq->setConnection(db);
    adoMasterFreq->setCursorLocation(ado::CursorLocation::Client);
    adoMasterFreq->setCursorType(ado::CursorType::Static);
    adoMasterFreq->setLockType(ado::LockType::Optimistic);
    adoMasterFreq->setRecordSource(QStringLiteral(
        "SELECT ID, Show, System, [Group], Channel, RFunction, RX, TX, Tone, Assignment, Remarks "
        "FROM MasterFrequency ORDER BY [Group], Channel"));
    bool cancelDisplay = false;
    QString reason;
    const auto failed = connect(adoMasterFreq, &forms::DataControl::error, this,
                                [&](long, const QString& description, bool& cancel) {
                                    reason = description;
                                    cancel = true;
                                    cancelDisplay = true;
                                });
    const bool ok = db && adoMasterFreq->refresh();
    disconnect(failed);
    if (!ok) {
        forms::msgBox(
            QStringLiteral("The Master Frequency List could not be read: ") +
                (reason.isEmpty() ? QStringLiteral("there is no connection to the database.") : reason),
            forms::Buttons::OK, forms::Icon::Critical);
        return false;
    }
    if (tdbMasterFreq->rowSource() != adoMasterFreq->rows())
        tdbMasterFreq->setRowSource(adoMasterFreq->rows());
    else
        tdbMasterFreq->rebind();
    SetTDBMasterFreq();
    return true;
}

void frmMasterFreq::SetTDBMasterFreq() {
    QFont heading(kHeadingFont, 10);
    heading.setBold(true);
    tdbMasterFreq->setHeadingFont(heading);
    for (int i = 0; i < tdbMasterFreq->columnCount(); ++i) {
        forms::GridColumn* c = tdbMasterFreq->column(i);
        const ColumnLayout& layout = kColumns[i];
        if (i == ID) {
            c->setVisible(false);
            continue;
        }
        c->setWidth(layout.width);
        c->setAlignment(layout.align);
    }
    forms::GridColumn* show = tdbMasterFreq->column(Show);
    show->setCheckBox(true);
    show->setCheckValues(1, 0);
    // A printout reads a ticked box as true (-1).
    show->setDisplayHook([show](const QVariant& v, const QString&) {
        return show->isTickedValue(v) ? QStringLiteral("-1") : QStringLiteral("0");
    });
    std::vector<forms::ValueItem> systems{{QStringLiteral("King"), QStringLiteral("King")}};
    if (const QString office = MasterOfficeName(); !office.isEmpty()) systems.push_back({office, office});
    forms::GridColumn* system = tdbMasterFreq->column(System);
    system->setValueItems(std::move(systems));
    // Offered, not imposed: any other system's name may be typed.
    system->setTranslate(true);
    system->setValueItemsAsList(false);
}

void frmMasterFreq::editAgain(int column) {
    const int row = tdbMasterFreq->row();
    // Queued: the view moves on to the next cell once the refused value is handed back.
    QMetaObject::invokeMethod(
        this,
        [this, row, column] {
            const QModelIndex cell = tdbMasterFreq->model()->index(row, column);
            if (!cell.isValid()) return;
            tdbMasterFreq->setCurrentIndex(cell);
            tdbMasterFreq->edit(cell);
        },
        Qt::QueuedConnection);
}

bool frmMasterFreq::commitRow() {
    return tdbMasterFreq->update();
}

void frmMasterFreq::commitPendingEdit() {
    commitRow();
}

bool frmMasterFreq::reload() {
    // An edit that cannot be written is not thrown away by a reload.
    if (!commitRow()) return false;
    return dbformopen();
}

ShellWindow::RowDeletion frmMasterFreq::deleteCurrentRow() {
    const int row = tdbMasterFreq->row();
    if (row < 0 || row >= tdbMasterFreq->rowCount()) return {RowDeletion::NoRow, {}};
    RowDeletion outcome{RowDeletion::Kept, {}};
    const QScopedValueRollback<RowDeletion*> deleting(m_deleting, &outcome);
    if (tdbMasterFreq->deleteCurrentRow()) outcome = {RowDeletion::Deleted, {}};
    return outcome;
}

void frmMasterFreq::cmdPropogateChanges_Click() {
    // What is overwritten is said before Yes: text typed into a tied row is lost.
    if (forms::msgBox(QStringLiteral("Propagate changes updates all saved forms that are not locked.\r\n"
                                     "On every ICS 205 row tied to an entry of this list (picked from it, or "
                                     "typed with its frequencies), the Radio Type/Cache, Channel, RX, TX, "
                                     "Assignment and Remarks are replaced by the entry's, text typed there "
                                     "included; ICS 204 rows tied to an entry get its frequencies, tone, "
                                     "system and channel, and ICS 220 rows its frequencies.\r\n"
                                     "Do you want to continue?"),
                      forms::Buttons::YesNo, forms::Icon::Question,
                      QStringLiteral("Propagate Changes")) != forms::Answer::Yes)
        return;
    forms::Hourglass wait;
    // The edit in progress goes out too; one that cannot be stored stops here (it was said).
    if (!commitRow()) return;
    ChangeRowsOfOpenDrafts([] {
        QString error;
        if (PropagateFrequencyChanges(State().gDbConnection, State().gCurIncidentID, &error)) return true;
        forms::setHourglass(false);
        forms::msgBox(error, forms::Buttons::OK, forms::Icon::Exclamation,
                      QStringLiteral("Propagate Changes"));
        return false;
    });
}

void frmMasterFreq::cmdHelp_Click() {
    frmMasterHelp help(this);
    help.exec();
}

void frmMasterFreq::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Before the grid hears of a closing window: the window itself decides about the row.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        w->installEventFilter(this);
    if (m_connected) return;
    mdiMain* main = MainForm();
    if (!main) return;
    m_connected = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        const int edge = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
        const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        sub->resize(sizeHint() + QSize(2 * edge, title + edge));
        sub->move(0, 0);
    }
    connect(main->area(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (sub && sub == parentWidget() && !sub->isHidden()) activated();
    });
    if (main->area()->activeSubWindow() == parentWidget()) activated();
}

void frmMasterFreq::activated() {
    ProgramState& s = State();
    s.gFormType = QStringLiteral("Master");
    s.gFormKey = QStringLiteral("Master");
    s.gFormFinal = false;
    mdiMain* main = MainForm();
    if (!main) return;
    main->tree()->selectNode(QStringLiteral("Master"));
    for (const char* key : {"print", "printpreview", "delete"})
        setButton(main, key, true);
    for (const char* key : {"save", "spell", "copy", "copylast", "final", "bold", "italic", "underline"})
        setButton(main, key, false);
    for (const char* name : {"mnuClose", "mnuPrint", "mnuPrintPreview", "mnuCut", "mnuCpy", "mnuPaste",
                             "mnuDelete", "mnuWindowCloseAllForms", "mnu203Template", "mnu204Template"})
        setAction(main, name, true);
    for (const char* name :
         {"mnuSave", "mnuPDFExport", "mnuFormat", "mnuCopy", "mnuCopyLast", "mnuSpell", "mnuFinal"})
        setAction(main, name, false);
}

bool frmMasterFreq::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && !m_closing) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Nothing cancels the closing: a row that cannot be written is said and dropped.
        if (w && w->isAncestorOf(this) && tdbMasterFreq->hasPendingChanges()) {
            if (!commitRow()) tdbMasterFreq->cancelUpdate();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMasterFreq::closeEvent(QCloseEvent* event) {
    m_closing = true;
    if (!commitRow()) tdbMasterFreq->cancelUpdate();
    ProgramState& s = State();
    s.gFormKey = QStringLiteral("Master");
    s.gOpenForms.remove(QStringLiteral("Master"));
    adoMasterFreq->close();
    event->accept();
}

// ---- the help window

QString frmMasterHelp::coordinationText(const QString& office) {
    const QString who = office.isEmpty() ? QStringLiteral("the coordinating office") : office;
    return QStringLiteral("All frequencies must be coordinated prior to use through the Communications Duty "
                          "Officer (CDO) at ") +
           who +
           QStringLiteral("\r\n     and/or a Communications Coordinator (COMC) who has been given a field "
                          "position by the ") +
           who + QStringLiteral(" CDO.");
}

QString frmMasterHelp::configurationText(const QString& office, const QString& phone) {
    const QString who = office.isEmpty() ? QStringLiteral("the coordinating office") : office;
    const QString tones2 = QStringLiteral("#5-146.2, #6-156.7, #7-167.9, #8-103.5");
    QStringList lines{
        QStringLiteral("The following is the frequency configuration:"),
        QStringLiteral(
            "GROUP 1: Command/tactical frequencies of the first agency. Channel 10 (168.025) must be "
            "cleared for use by the ") +
            who + QStringLiteral(" CDO."),
        QStringLiteral("     Channels 11 and 12 are government-wide frequencies to be used as TAC only."),
        QStringLiteral("Group 1 Tones: #1-110.9, #2-123.0, #3-131.8, #4-136.5,"),
        tones2,
        QStringLiteral(
            "GROUP 2: Contains the National Air Frequencies.  Their use must be cleared through the "
            "Regional Coordinators"),
        QStringLiteral("     and the ") + who +
            QStringLiteral(" duty officer. Channel 10 (168.550) must be cleared for use by the ") + who +
            QStringLiteral(" CDO."),
        QStringLiteral(
            "GROUP 3: Command/tactical frequencies of the second agency. Channel 10 (169.350) must be "
            "cleared for TAC use"),
        QStringLiteral("     by the aviation authority through the ") + who +
            QStringLiteral(" CDO and must not be used for air operations."),
        QStringLiteral("     Channels 11 and 12 are government-wide frequencies to be used as TAC only."),
        QStringLiteral("Group 3 Tones: #1-110.9, #2-123.0, #3-131.8, #4-136.5,"),
        tones2,
        QStringLiteral(
            "These frequencies are not cleared for nationwide use. Authorization must be obtained for "
            "each frequency prior to use."),
        QStringLiteral("     It is coordinated through the ") + who +
            QStringLiteral(" Communications Duty Officer") +
            (phone.isEmpty() ? QStringLiteral(".") : QStringLiteral(" at ") + phone + QStringLiteral(".")),
        QString(),
        QStringLiteral("NOTE:       Air Guard Frequency appears on last channel (14) Groups 1, 2, 3."),
        QString(),
        QStringLiteral("INSTRUCTIONS:"),
        QStringLiteral(
            "1. The combo box for form ICS205 is populated with frequencies selected on the Master "
            "Frequency List.  Select an item on the Master Frequency List"),
        QStringLiteral(
            "     by selecting Master Frequency from the Tools menu.  Select a desired frequency by "
            "checking the corresponding checkbox in the Show column."),
    };
    return lines.join(QStringLiteral("\r\n"));
}

frmMasterHelp::frmMasterHelp(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmMasterHelp"));
    setWindowTitle(QStringLiteral("Master Frequency Help"));
    setModal(true);
    resize(forms::twipsToPixelsX(11490, this), forms::twipsToPixelsY(6720, this));
    auto* frame = forms::named(new QFrame(this), QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    forms::placeTwips(frame, 105, 90, 11235, 6480);
    QFont small(kHeadingFont);
    small.setPointSizeF(8.25);
    QFont bold = small;
    bold.setBold(true);
    const QString office = MasterOfficeName();
    auto* lbl = forms::named(new QLabel(coordinationText(office), frame), QStringLiteral("lbl"));
    lbl->setFont(bold);
    lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    forms::placeTwips(lbl, 240, 330, 10800, 555);
    auto* config = forms::named(new QLabel(configurationText(office, MasterOfficePhone()), frame),
                                QStringLiteral("lblFreqConfig"));
    config->setFont(small);
    config->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    forms::placeTwips(config, 240, 975, 10890, 5235);
    auto* close = forms::named(new QPushButton(QStringLiteral("&Close"), frame), QStringLiteral("cmdClose"));
    close->setFont(small);
    close->setDefault(true);
    forms::placeTwips(close, 9795, 5955, 1260, 345);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    if (parent)
        move(parent->mapToGlobal(QPoint(forms::twipsToPixelsX(640, this), forms::twipsToPixelsY(640, this))));
}

void frmMasterHelp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (mdiMain* main = MainForm()) {
        QTreeWidgetItem* current = main->tree()->currentItem();
        m_node = current && current->isSelected() ? main->tree()->keyOf(current) : QString();
        main->tree()->clearSelection();
    }
}

void frmMasterHelp::done(int result) {
    if (mdiMain* main = MainForm(); main && !m_node.isEmpty()) main->tree()->selectNode(m_node);
    QDialog::done(result);
}

void RegisterMasterFrequency() {
    RegisterForm(QStringLiteral("Master"), []() -> QWidget* {
        auto* w = new frmMasterFreq;
        if (!w->loaded()) {
            delete w;
            return nullptr;
        }
        return w;
    });
}

} // namespace rusko
