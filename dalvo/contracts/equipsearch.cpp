#include "dalvo/contracts/equipsearch.h"

#include "dalvo/contracts/entry.h"
#include "dalvo/contracts/formparts.h"
#include "dalvo/shell/controls.h"
#include "dalvo/shell/errorbox.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/mainwindow.h"
#include "dalvo/shell/querytext.h"
#include "dalvo/shell/startup.h"
#include "dalvo/shell/stopwatch.h"
#include "dalvo/shell/textconv.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/dump.h"
#include "platform/forms/grid.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/useraction.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dalvo::contracts {

namespace {

const char* const kBaseQuery = "select * from qryContractsEquip";

struct FilterBox {
    const char* label;
    const char* column;
    int longest;
};
const FilterBox kBoxes[7] = {
    {"Contractor Name", "ContractorName", 30},
    {"Contractor Number", "ContractorNum", 25},
    {"Agreement Number", "AgreementNum", 25},
    {"Request#", "RequestNumber", 64},
    {"Kind Code", "KindCode", 6},
    {"Unique ID", "UniqueEquipmentName", 30},
    {"Status", "Status", 8},
};

} // namespace

QStringList EquipSearchColumns() {
    QStringList columns;
    for (const FilterBox& b : kBoxes)
        columns << QLatin1String(b.column);
    return columns;
}

Statement EquipSearchStatement(const QStringList& texts, bool msde, bool manageAll, qint32 incidentID) {
    Statement s{EnsureSelectFrom(QLatin1String(kBaseQuery)), {}};
    for (int i = 0; i < 7; ++i) {
        const QString text = texts.value(i);
        if (text.isEmpty()) continue;
        const QString column = QLatin1String(kBoxes[i].column);
        if (i == 6) {
            s.sql = AddWhereClause(s.sql, column + QStringLiteral(" = ?"));
            s.params << text.left(1);
        } else if (i == 3 && !msde) {
            QString hyphenated = text.toUpper() + QLatin1Char('-');
            while (hyphenated.contains(QLatin1String("--")))
                hyphenated.replace(QLatin1String("--"), QLatin1String("-"));
            s.sql = AddWhereClause(s.sql, QStringLiteral("(RequestNumber LIKE ? OR RequestNumber LIKE ? OR "
                                                         "RequestNumber LIKE ? OR RequestNumber LIKE ?)"));
            s.params << QString(QString(text).remove(QLatin1Char('-')) + QLatin1Char('%'))
                     << QString(text + QLatin1Char('%')) << FormatText(text, kFormatRequestNumber)
                     << QString(hyphenated + QLatin1Char('%'));
        } else if (i == 3) {
            s.sql = AddWhereClause(s.sql, QStringLiteral("(RequestNumber LIKE ?)"));
            s.params << QString(text + QLatin1Char('%'));
        } else {
            s.sql = AddWhereClause(s.sql, column + QStringLiteral(" LIKE ?"));
            s.params << QString(text + QLatin1Char('%'));
        }
    }
    if (!manageAll) {
        s.sql = AddWhereClause(s.sql, QStringLiteral("IncidentID = ?"));
        s.params << incidentID;
    }
    return s;
}

frmEquipSearch::frmEquipSearch(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmEquipSearch"));
    auto* outer = new QVBoxLayout(this);
    auto* title = TitleLabel(QStringLiteral("Equipment Search"), this);
    outer->addWidget(title);
    auto* filters = new QGridLayout;
    for (int i = 0; i < 7; ++i) {
        filters->addWidget(forms::named(new QLabel(QLatin1String(kBoxes[i].label), this), "lblEquip", i), 0,
                           i);
        mskEquip[i] = forms::named(new forms::MaskedEdit(this), "mskEquip", i);
        mskEquip[i]->setMask(QStringLiteral(">"));
        mskEquip[i]->setMaxLength(kBoxes[i].longest);
        mskEquip[i]->setSelectAllOnEntry(i != 3);
        forms::setTag(mskEquip[i], QLatin1String(kBoxes[i].column));
        mskEquip[i]->installEventFilter(this);
        filters->addWidget(mskEquip[i], 1, i);
    }
    cmdClear = forms::named(new QPushButton(QStringLiteral("Reset"), this), "cmdClear");
    filters->addWidget(cmdClear, 1, 7);
    outer->addLayout(filters);
    adoCEquip = forms::named(new forms::DataControl(this), "adoCEquip");
    adoCEquip->setVisible(false);
    forms::setTag(adoCEquip, QLatin1String(kBaseQuery));
    connect(
        adoCEquip, &forms::DataControl::error, this,
        [](long number, const QString&, bool& cancelDisplay) { cancelDisplay = IgnoreAdodcError(number); });
    dbgEquip = forms::named(new forms::Grid(this), "dbgEquip");
    const std::pair<const char*, const char*> columns[] = {{"Contractor Name", "ContractorName"},
                                                           {"Contractor Number", "ContractorNum"},
                                                           {"Agreement Number", "AgreementNum"},
                                                           {"Req. #", "RequestNumber"},
                                                           {"Kind Code", "KindCode"},
                                                           {"Unique ID", "UniqueEquipmentName"},
                                                           {"Status", "Status"}};
    for (const auto& [caption, field] : columns)
        dbgEquip->addColumn(QLatin1String(caption), QLatin1String(field))->setWidth(1800);
    dbgEquip->column(0)->setWidth(3000);
    dbgEquip->setAllowUpdate(false);
    dbgEquip->setMultiSelect(true);
    dbgEquip->setRowSource(adoCEquip->rows());
    dbgEquip->installEventFilter(this);
    outer->addWidget(dbgEquip, 1);
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(dbgEquip, &forms::Grid::headClick, this, [this](int column) { dbgEquip_HeadClick(column); });
}

bool frmEquipSearch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Searched as the user leaves the box, not as a box opens over the window or the user
        // goes to another program: that search would run in whatever action came last. A
        // search that fails leaves the screen as the press found it.
        for (forms::MaskedEdit* box : mskEquip)
            if (watched == box && forms::focusLeaves(box, event))
                RunAction([this] { tbRefresh(); }, QStringLiteral("frmEquipSearch"));
        if (watched == dbgEquip) SetGridMarquee(dbgEquip, true);
    }
    if (event->type() == QEvent::FocusIn && watched == dbgEquip) SetGridMarquee(dbgEquip, false);
    return QWidget::eventFilter(watched, event);
}

void frmEquipSearch::tbFormOpen() {
    if (!gConnection) InitGlobals();
    if (gStopWatch.ScreenEnabled) gStopWatch.StartTimer();
    adoCEquip->setConnection(gConnection);
    ToldSteps().run([&] {
        LoadColumnValueList(gMSDE ? QStringLiteral("SELECT Code,Description FROM L_Status WHERE Dalvo=1")
                                  : QStringLiteral("SELECT Code,Description FROM L_Status WHERE Dalvo=True"),
                            dbgEquip, QStringLiteral("Status"), false);
    });
    tbRefresh();
    if (gStopWatch.ScreenEnabled) gStopWatch.StopTimer();
}

void frmEquipSearch::open(const QString& sql, const QVariantList& params) {
    auto rs = std::make_shared<ado::Recordset>();
    rs->SetCursorLocation(ado::CursorLocation::Client);
    if (rs->Open(sql, gConnection, params, ado::CursorType::Static, ado::LockType::ReadOnly)) {
        adoCEquip->setRecordset(rs);
    } else {
        // A search that cannot run says why and leaves the rows it showed: none is no answer.
        const ado::Errors& errors =
            rs->Errors().isEmpty() && gConnection ? gConnection->Errors() : rs->Errors();
        if (errors.Count() > 0)
            forms::msgBox(errors.Description(), forms::Buttons::OK, forms::Icon::Exclamation, ProgramTitle());
        return;
    }
    dbgEquip->rebind();
    if (dbgEquip->rowCount() > 0) dbgEquip->setRow(0);
    dbgEquip->viewport()->update();
}

void frmEquipSearch::tbRefresh() {
    QStringList texts;
    for (forms::MaskedEdit* box : mskEquip)
        texts << (box->isEmpty() ? QString() : box->text());
    const Statement s = EquipSearchStatement(texts, gMSDE, gManageAll, gIncidentID);
    mSearchSQL = s.sql;
    m_params = s.params;
    open(mSearchSQL, m_params);
}

void frmEquipSearch::cmdClear_Click() {
    for (forms::MaskedEdit* box : mskEquip)
        box->clearText();
    mskEquip[0]->setFocus();
    tbRefresh();
}

void frmEquipSearch::dbgEquip_HeadClick(int column) {
    const forms::GridColumn* c = dbgEquip->column(column);
    if (!c) return;
    mSearchSQL = SetOrderBy(mSearchSQL, c->dataField(), true);
    open(mSearchSQL, m_params);
}

void frmEquipSearch::tbLogDump() {
    forms::writeControlDump(
        this, gDumpFolder,
        {{QStringLiteral("Me.Caption"), windowTitle()}, {QStringLiteral("Me.Tag"), forms::tag(this)}});
}

} // namespace dalvo::contracts
