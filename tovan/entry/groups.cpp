#include "tovan/entry/maintenance.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/screen.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/smallwindows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace tovan {

namespace {

QPointer<frmGroups> g_groups;

void groupsSay(const QString& text) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::None, ProgramTitle());
}

forms::DataControl* groupsSource(QWidget* parent, const QString& name, const QString& sql) {
    auto* d = forms::named(new forms::DataControl(parent), name);
    d->setVisible(false);
    d->setConnection(gCheckinConnection);
    d->setRecordSource(sql);
    d->setLockType(ado::LockType::ReadOnly);
    return d;
}

} // namespace

frmGroups::frmGroups(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frm_groups"));
    setWindowTitle(QStringLiteral("Edit Strike Teams / Task Forces"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::twipsToPixelsX(8250, this), forms::twipsToPixelsY(6900, this));
    dat_groups = groupsSource(
        this, QStringLiteral("dat_groups"),
        QStringLiteral("select name, resourceid from resources where parentid = -1 order by name"));
    dat_components = groupsSource(this, QStringLiteral("dat_components"),
                                  QStringLiteral("select name, resourceid from resources where 1=2"));
    sResourceSQL = QStringLiteral(
        "SELECT resources.Name, l_kind.KindDesc, resourceid FROM (resources LEFT JOIN l_kind ON "
        "resources.KindCode = l_kind.KindCode) WHERE resources.Status In ('C','P','S')");
    dat_resources = groupsSource(this, QStringLiteral("dat_resources"), sResourceSQL);
    dat_kind = groupsSource(this, QStringLiteral("dat_kind"),
                            QStringLiteral("select kinddesc from l_kind order by kinddesc"));
    for (forms::DataControl* d : {dat_groups, dat_components, dat_resources, dat_kind})
        d->refresh();

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Select a Strike Team or Task Force:"), this), 0, 0);
    TDBGroup = forms::named(new forms::DataCombo(this), QStringLiteral("TDBGroup"));
    TDBGroup->setRowSource(dat_groups->rows());
    TDBGroup->list()->removeColumns();
    TDBGroup->list()->addColumn(QStringLiteral("name"), QStringLiteral("name"))->setWidth(2400);
    TDBGroup->list()
        ->addColumn(QStringLiteral("resourceid"), QStringLiteral("resourceid"))
        ->setVisible(false);
    TDBGroup->setListField(QStringLiteral("name"));
    TDBGroup->setBoundColumn(QStringLiteral("resourceid"));
    g->addWidget(TDBGroup, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Strike Team/Task Force Components:"), this), 2, 0);
    List1 = forms::named(new forms::DataList(this), QStringLiteral("List1"));
    List1->setRowSource(dat_components->rows());
    List1->addColumn(QStringLiteral("Name"), QStringLiteral("name"))->setWidth(2400);
    List1->addColumn(QStringLiteral("resourceid"), QStringLiteral("resourceid"))->setVisible(false);
    List1->setListField(QStringLiteral("name"));
    List1->setBoundColumn(QStringLiteral("resourceid"));
    List1->setAllowUpdate(false);
    g->addWidget(List1, 3, 0);
    cmd[1] =
        forms::named(new QPushButton(QStringLiteral("Remove Component"), this), QStringLiteral("cmd"), 1);
    g->addWidget(cmd[1], 4, 0);
    auto* help = new QLabel(
        QStringLiteral("To add a resource to a strike team:\n1. Select strike team from list above.\n"
                       "2. Highlight resource from list on right and press \"Add Component\".\n"
                       "To remove a resource from a strike team:\n1. Select strike team from list "
                       "above.\n2. Highlight component from list above and press \"Remove "
                       "Component\"."),
        this);
    help->setWordWrap(true);
    g->addWidget(help, 5, 0);
    g->addWidget(new QLabel(QStringLiteral("Resource List"), this), 0, 1);
    Toolbar1 = forms::named(new forms::Toolbar(this), QStringLiteral("Toolbar1"));
    for (const char* caption : {"Aircraft", "Crews", "Equipment", "Overhead"})
        Toolbar1->addButton(QString::fromLatin1(caption), QString::fromLatin1(caption),
                            forms::Toolbar::Style::Check);
    g->addWidget(Toolbar1, 1, 1);
    txt_Kind = forms::named(new forms::DataCombo(this), QStringLiteral("txt_Kind"));
    txt_Kind->setLimitToList(false);
    txt_Kind->setRowSource(dat_kind->rows());
    txt_Kind->list()->removeColumns();
    txt_Kind->list()->addColumn(QStringLiteral("kinddesc"), QStringLiteral("kinddesc"))->setWidth(2600);
    txt_Kind->setListField(QStringLiteral("kinddesc"));
    g->addWidget(txt_Kind, 2, 1);
    grd_resources = forms::named(new forms::Grid(this), QStringLiteral("grd_resources"));
    grd_resources->setRowSource(dat_resources->rows());
    grd_resources->addColumn(QStringLiteral("Name"), QStringLiteral("Name"))->setWidth(2000);
    grd_resources->addColumn(QStringLiteral("Kind"), QStringLiteral("KindDesc"))->setWidth(2000);
    grd_resources->addColumn(QStringLiteral("resourceid"), QStringLiteral("resourceid"))->setVisible(false);
    grd_resources->setAllowUpdate(false);
    grd_resources->setAllowAddNew(false);
    grd_resources->setMultiSelect(true);
    g->addWidget(grd_resources, 3, 1);
    // A long name or kind widens its column rather than being cut.
    grd_resources->widenToColumns();
    connect(dat_resources, &forms::DataControl::refreshed, grd_resources,
            [this] { grd_resources->widenToColumns(); });
    cmd[0] = forms::named(new QPushButton(QStringLiteral("Add Component"), this), QStringLiteral("cmd"), 0);
    g->addWidget(cmd[0], 4, 1);
    for (int i = 0; i < 2; ++i)
        connect(cmd[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    connect(TDBGroup, &forms::DataCombo::itemChange, this, [this] { GroupChosen(); });
    connect(Toolbar1, &forms::Toolbar::buttonClick, this,
            [this](int index, const QString&) { ToolbarClick(index); });
    connect(txt_Kind, &QComboBox::editTextChanged, this, [this] { FilterResources(); });
}

frmGroups::~frmGroups() {
    DisconnectChildren(this);
}

void frmGroups::GroupChosen() {
    dat_components->setRecordSource(
        QStringLiteral("select name, resourceid from resources where parentid = ? order by name"),
        {TDBGroup->boundText()});
    dat_components->refresh();
}

void frmGroups::ToolbarClick(int index) {
    for (int i = 1; i <= Toolbar1->buttonCount(); ++i)
        Toolbar1->setPressed(i, i == index);
    txt_Kind->setText(QString());
    FilterResources();
}

void frmGroups::FilterResources() {
    QString letter;
    const char letters[] = {'A', 'C', 'E', 'O'};
    for (int i = 1; i <= Toolbar1->buttonCount() && letter.isEmpty(); ++i)
        if (Toolbar1->isPressed(i)) letter = QString(QLatin1Char(letters[i - 1]));
    if (!letter.isEmpty()) {
        QString sql = sResourceSQL + QStringLiteral(" AND left(RequestNumber, 1) = ?");
        QVariantList params{letter};
        if (!txt_Kind->text().isEmpty()) {
            sql += QStringLiteral(" AND KindDesc = ?");
            params << txt_Kind->text();
        }
        dat_resources->setRecordSource(sql + QStringLiteral(" ORDER BY Name"), params);
    }
    dat_resources->refresh();
    grd_resources->column(2)->setVisible(false);
}

void frmGroups::cmd_Click(int index) {
    const QVariant header = TDBGroup->boundText();
    if (index == 0 && !TDBGroup->text().trimmed().isEmpty() && !vb::IsNull(header) &&
        !grd_resources->selectedBookmarks().isEmpty()) {
        const qint32 headerId = vb::CLng(header);
        const qint32 id = vb::CLng(vb::Nz(grd_resources->cellValue(grd_resources->row(), 2)));
        auto rs = gCheckinConnection->Execute(
            QStringLiteral(
                "SELECT r.ParentID, r.IncidentID, h.IncidentID FROM Resources r, Resources h WHERE "
                "r.ResourceID = ? AND h.ResourceID = ?"),
            {id, headerId});
        if (rs && !rs->Eof()) {
            if (id == headerId)
                groupsSay(QStringLiteral("A strike team or task force cannot be a component of itself."));
            else if (vb::CLng(vb::Nz(rs->Value(0))) == -1)
                groupsSay(
                    QStringLiteral("A strike team or task force cannot be a component of another one."));
            else if (vb::CLng(vb::Nz(rs->Value(1))) != vb::CLng(vb::Nz(rs->Value(2))))
                groupsSay(QStringLiteral(
                    "The resource belongs to another incident than the strike team or task force."));
            else if (!gCheckinConnection->Execute(
                         QStringLiteral(
                             "UPDATE Resources SET ParentID = ?, Configuration = 'C' WHERE ResourceID = ?"),
                         {headerId, id}))
                groupsSay(gCheckinConnection->Errors().Description());
        }
    } else if (index == 1 && List1->row() >= 0) {
        const QVariant id = List1->fieldValue(QStringLiteral("resourceid"));
        if (!gCheckinConnection->Execute(
                QStringLiteral("UPDATE Resources SET ParentID = 0, Configuration = 'S' WHERE ResourceID = ?"),
                {id}))
            groupsSay(gCheckinConnection->Errors().Description());
    }
    dat_components->refresh();
}

void frmGroups::showEvent(QShowEvent* event) {
    // Placed once at the size it shows at: its resource list and marks widen it as it is laid out.
    if (!m_placed) CentreOver(this);
    m_placed = true;
    QWidget::showEvent(event);
}

void frmGroups::closeEvent(QCloseEvent* event) {
    event->accept();
    if (frmMain* main = MainForm()) main->show();
}

frmGroups* ShowGroups() {
    // Opened while its reads fail, its lists show that they could not be read, and they are
    // read again at its next press.
    const forms::FailedReads reads;
    if (!g_groups) g_groups = new frmGroups(MainForm());
    forms::markListsUnread(g_groups, reads.failed(), true);
    g_groups->show();
    g_groups->raise();
    return g_groups;
}

} // namespace tovan
