/*
 * Runs SQL typed by the user against the open connection and shows the rows of a SELECT in a grid.
 * A two-state mode decides what may run: Query Mode accepts SELECT alone and runs it read-only,
 * while Edit Mode also lets the grid change rows and takes action statements and scripts. The data
 * control ties the parts together: a SELECT fills it, the grid draws from it and both exports read
 * its recordset, so an export works on the last result and runs no SQL of its own. Each execution
 * empties grid and data control first, so nothing stale stays behind a failure.
 */
#include "fennic/frame/sqlwindow.h"

#include "fennic/frame/adototext.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/commondialog.h"
#include "fennic/frame/splitpanel.h"
#include "fennic/frame/xlsxexport.h"
#include "platform/ado/readonlyrun.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/mdi.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace fennic {

// Collects lines until a separator, then flushes them as one batch joined with CR LF, whatever
// line ends the text had. "SELECT 1", "GO", "", "go", "SELECT 2" gives two batches, since the
// blank one between the separators is dropped. "GO 5" or "GO;" is no separator and stays in its
// batch, while a lone GO line inside a string or comment still splits.
QStringList SplitScript(const QString& text) {
    QStringList batches;
    QStringList current;
    // The CR LF pair stands first in the pattern so that it counts as one break; matched singly it
    // would add an empty line after each line.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    auto flush = [&] {
        const QString batch = current.join(QStringLiteral("\r\n"));
        if (!batch.trimmed().isEmpty()) batches << batch;
        current.clear();
    };
    for (const QString& line : lines) {
        if (line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0)
            flush();
        else
            current << line;
    }
    // The text after the last separator has no GO to end it, so it needs this flush.
    flush();
    return batches;
}

// Builds the controls and wires them in the state of Query Mode: the grid refuses changes and the
// script button is disabled and hidden. ToggleMode flips both from here, so their starting values
// have to agree.
frmSQL::frmSQL(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmSQL"));
    forms::setTag(this, QStringLiteral("SQL"));
    setWindowTitle(QStringLiteral("SQL Query"));
    resize(760, 520);

    Splitter = forms::named(new SplitPanel(this), QStringLiteral("Splitter"));
    txtSQL = forms::named(new QPlainTextEdit(this), QStringLiteral("txtSQL"));
    QFont mono(QStringLiteral("MS Sans Serif"));
    mono.setPointSizeF(9.75);
    txtSQL->setFont(mono);
    txtSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TBDGridQuery = forms::named(new forms::Grid(this), QStringLiteral("TBDGridQuery"));
    dtaTable = forms::named(new forms::DataControl(this), QStringLiteral("dtaTable"));
    dtaTable->hide();
    dtaTable->setCursorLocation(ado::CursorLocation::Client);
    TBDGridQuery->setRowSource(dtaTable->rows());
    // A failed SELECT is reported by the window, not by the data control.
    connect(dtaTable, &forms::DataControl::error, this,
            [](long, const QString&, bool& cancelDisplay) { cancelDisplay = true; });

    picForm = forms::named(new QWidget(this), QStringLiteral("picForm"));
    auto* buttons = new QHBoxLayout(picForm);
    lblMode = forms::named(new QLabel(QStringLiteral("Query Mode"), picForm), QStringLiteral("lblMode"));
    lblMode->setFrameShape(QFrame::Box);
    lblNumRecords = forms::named(new QLabel(QStringLiteral("0"), picForm), QStringLiteral("lblNumRecords"));
    lblNumRecords->setFrameShape(QFrame::Box);
    lblNumRecords->setMinimumWidth(60);
    cmdExit = forms::named(new QPushButton(QStringLiteral("&Exit"), picForm), QStringLiteral("cmdExit"));
    cmdSQL = forms::named(new QPushButton(QStringLiteral("Execute &SQL"), picForm), QStringLiteral("cmdSQL"));
    cmdExportCSV = forms::named(new QPushButton(QStringLiteral("Export To CSV"), picForm),
                                QStringLiteral("cmdExportCSV"));
    cmdExportExcel = forms::named(new QPushButton(QStringLiteral("Export To Excel"), picForm),
                                  QStringLiteral("cmdExportExcel"));
    cmdExecuteScript = forms::named(new QPushButton(QStringLiteral("Execute Script"), picForm),
                                    QStringLiteral("cmdExecuteScript"));
    buttons->addWidget(lblMode);
    buttons->addWidget(new QLabel(QStringLiteral("Records:"), picForm));
    buttons->addWidget(lblNumRecords);
    buttons->addStretch();
    buttons->addWidget(cmdExecuteScript);
    buttons->addWidget(cmdExportCSV);
    buttons->addWidget(cmdExportExcel);
    buttons->addWidget(cmdSQL);
    buttons->addWidget(cmdExit);
    // The exports stay off until a SELECT has returned rows.
    cmdExportCSV->setEnabled(false);
    cmdExportExcel->setEnabled(false);
    cmdExecuteScript->setEnabled(false);
    cmdExecuteScript->setVisible(false);
    TBDGridQuery->setAllowUpdate(false);
    TBDGridQuery->setAllowDelete(false);
    TBDGridQuery->setAllowAddNew(false);

    Splitter->SetHorizontalSplit(true);
    Splitter->SetControl1(txtSQL);
    Splitter->SetControl2(TBDGridQuery);
    // The SQL text gets 20 per cent of the panel and the grid the rest.
    Splitter->SetSplitPercent(20);

    // Inside an MDI area the frame around this window is what has to close, and it takes the
    // window with it; standing alone, the window closes itself.
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
            parentWidget()->close();
        else
            close();
    });
    connect(cmdSQL, &QPushButton::clicked, this, &frmSQL::ExecuteSQL);
    // A script is always the whole text; a selection counts only for ExecuteSQL.
    connect(cmdExecuteScript, &QPushButton::clicked, this, [this] { RunScript(txtSQL->toPlainText()); });
    connect(cmdExportCSV, &QPushButton::clicked, this, &frmSQL::ExportToCSV);
    connect(cmdExportExcel, &QPushButton::clicked, this, &frmSQL::ExportToExcel);
}

bool frmSQL::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) SetStatus(windowTitle());
    // The window sees keys before its controls.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the key as an ordinary key event instead of
        // firing a shortcut bound to it, so that keyReleaseEvent can act on it.
        if (ke->key() == Qt::Key_F3 || ke->key() == Qt::Key_F5 || ke->key() == Qt::Key_F9) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// The button bar keeps its preferred height at the bottom and the splitter takes what is left
// above. The bar is placed first because its top edge is the splitter's height: 520 high with a
// bar of 40 leaves 480.
void frmSQL::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int barHeight = picForm->sizeHint().height();
    picForm->setGeometry(0, height() - barHeight, width(), barHeight);
    Splitter->setGeometry(0, 0, width(), picForm->y());
}

void frmSQL::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5 || event->key() == Qt::Key_F9)
        ExecuteSQL();
    else if (event->key() == Qt::Key_F3)
        ToggleMode();
    else
        QWidget::keyReleaseEvent(event);
}

// The mode has no field of its own: the enabled state of the script button is the mode, so
// enabling or disabling that button elsewhere would change what ExecuteSQL accepts.
bool frmSQL::editMode() const {
    return cmdExecuteScript->isEnabled();
}

// The new mode is taken from the grid's update permission, while the button is flipped from its
// own state; the two must stay in step for editMode to match the label and the grid.
void frmSQL::ToggleMode() {
    const bool edit = !TBDGridQuery->allowUpdate();
    TBDGridQuery->setAllowUpdate(edit);
    TBDGridQuery->setAllowDelete(edit);
    TBDGridQuery->setAllowAddNew(edit);
    cmdExecuteScript->setEnabled(!cmdExecuteScript->isEnabled());
    cmdExecuteScript->setVisible(!cmdExecuteScript->isVisible());
    lblMode->setText(edit ? QStringLiteral("Edit Mode") : QStringLiteral("Query Mode"));
}

void frmSQL::showNothing() {
    dtaTable->close();
    TBDGridQuery->removeColumns();
    TBDGridQuery->rebind();
}

// The recordset goes in before the columns are built, because they come from the source; the old
// columns are removed first so that those of two queries don't add up.
void frmSQL::showRecordset(const ado::RecordsetPtr& rs) {
    dtaTable->setRecordset(rs);
    TBDGridQuery->removeColumns();
    TBDGridQuery->addColumnsFromSource();
    TBDGridQuery->rebind();
}

ado::RecordsetPtr frmSQL::readOnlySelect(const QString& sql) {
    return ado::OpenReadOnly(DbConnection(), sql);
}

// Runs the selection, or the whole text when nothing is selected, and picks the path by the first
// six characters in upper case. They are taken untrimmed, so a statement that begins with a blank
// or a comment does not count as a SELECT.
void frmSQL::ExecuteSQL() {
    forms::Hourglass wait;
    cmdExportCSV->setEnabled(false);
    cmdExportExcel->setEnabled(false);
    showNothing();
    // Qt gives the line breaks of a selection as paragraph separators (U+2029), which are turned
    // back into newlines before the text goes out as SQL.
    const QString selected =
        txtSQL->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QString sql = selected.isEmpty() ? txtSQL->toPlainText() : selected;
    const QString kind = sql.left(6).toUpper();
    bool affected = false;
    QString word;
    if (kind == QLatin1String("SELECT")) {
        ado::RecordsetPtr rs;
        // In Edit Mode the data control opens the SELECT itself, so the grid works on the
        // control's own recordset; in Query Mode the rows come from a separate read-only run and
        // are handed over by showRecordset.
        if (editMode()) {
            dtaTable->setRecordSource(sql);
            dtaTable->setConnection(DbConnection());
            // Cleared first so that a failure reports this run's errors and not older ones.
            DbConnection()->Errors().Clear();
            if (dtaTable->refresh()) rs = dtaTable->recordset();
        } else {
            rs = readOnlySelect(sql);
        }
        if (!rs) {
            forms::setHourglass(false);
            ShowAppError(appErrorOf(DbConnection()->Errors()));
            lblNumRecords->setText(QStringLiteral("0"));
            return;
        }
        // After an Edit Mode refresh the data control already holds the recordset, so only the
        // grid's columns are rebuilt.
        if (!editMode())
            showRecordset(rs);
        else {
            TBDGridQuery->removeColumns();
            TBDGridQuery->addColumnsFromSource();
            TBDGridQuery->rebind();
        }
        const bool rows = !rs->Eof();
        cmdExportCSV->setEnabled(rows);
        // Query Mode turns the statement away here, before it reaches the connection.
        cmdExportExcel->setEnabled(rows);
    } else if (!editMode()) {
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("Only Select Statements Are Accessable"), forms::Buttons::OK,
                      forms::Icon::Information, QStringLiteral("Fennic"));
        lblNumRecords->setText(QStringLiteral("0"));
        return;
    } else if (kind == QLatin1String("UPDATE")) {
        // A refusal says why, not a count of 0 that reads as nothing matched.
        word = QStringLiteral("Update");
        affected = ExecuteSQLWithError(sql);
    } else if (kind == QLatin1String("DELETE")) {
        word = QStringLiteral("Delete");
        affected = ExecuteSQLWithError(sql);
    } else if (kind == QLatin1String("INSERT")) {
        word = QStringLiteral("Insert");
        affected = ExecuteSQLWithError(sql);
    } else {
        word = QStringLiteral("TSQL");
        affected = ExecuteSQLWithError(sql);
    }
    if (affected) {
        lblNumRecords->setText(QString::number(RecordsAffected()));
        forms::setHourglass(false);
        forms::msgBox(word + QStringLiteral(" Complete Records Effected (") +
                          QString::number(RecordsAffected()) + QStringLiteral(")"),
                      forms::Buttons::OK);
    } else {
        lblNumRecords->setText(QStringLiteral("0"));
    }
}

// Runs the batches in order on one connection. A failed batch shows its error and the next one
// still runs: with three batches of which the second fails, the count is 2. No transaction is
// opened here, so a failure does not undo earlier batches. The mode is not tested either; the
// button that calls this is enabled only in Edit Mode.
int frmSQL::RunScript(const QString& text) {
    int count = 0;
    {
        forms::Hourglass wait;
        const ado::ConnectionPtr c = DbConnection();
        for (const QString& batch : SplitScript(text)) {
            c->Errors().Clear();
            if (c->Execute(batch)) {
                ++count;
            } else {
                ShowAppError(appErrorOf(c->Errors()));
            }
        }
    }
    forms::msgBox(QStringLiteral("Script Complete: Commands Executed = ") + QString::number(count),
                  forms::Buttons::OK);
    return count;
}

void frmSQL::ExportToCSV() {
    clsCommonDialog dialog;
    dialog.Filter = QStringLiteral("Data Files (*.csv)|*.csv");
    dialog.FilterIndex = 1;
    dialog.DialogTitle = QStringLiteral("Export Query To CSV Format");
    dialog.FileName = QStringLiteral("Fennic Query Export.csv");
    dialog.ShowSave();
    // An empty name after the dialog ends the export without a message.
    if (dialog.FileName.isEmpty()) return;
    clsAdoToText writer;
    bool ok = false;
    {
        forms::Hourglass wait;
        writer.SetDelimeter(QStringLiteral(","));
        writer.SetFilePath(dialog.FileName);
        const ado::RecordsetPtr rs = dtaTable->recordset();
        // The header comes first, and when it fails no rows are written.
        ok = writer.CreateHeader(rs, {}) && writer.WriteFile(rs);
        if (!ok && writer.ErrorDescription().isEmpty()) writer.SetFilePath(dialog.FileName);
    }
    if (!ok)
        forms::msgBox(QStringLiteral("Unable To Export To ") + dialog.FileName + QStringLiteral(": ") +
                          (writer.ErrorDescription().isEmpty() ? QStringLiteral("there are no rows to write")
                                                               : writer.ErrorDescription()),
                      forms::Buttons::OK, forms::Icon::Information, QStringLiteral("Fennic"));
}

void frmSQL::ExportToExcel() {
    // The qualified name is needed: inside the class the plain name finds this method, which takes
    // no arguments, and not the free function.
    fennic::ExportToExcel(dtaTable->recordset(), ExportKind::Query);
}

} // namespace fennic
