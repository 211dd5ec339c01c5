/*
 * Fills, formats and rebinds the controls of the time-recording windows, mostly through free
 * functions that quietly do nothing when the main control they need is null. Control arrays are
 * found from one member's object name, and grid columns by their name. Value lists share one
 * reader that runs a statement on gConnection, so the program must be connected before they are
 * filled. Data controls and recordsets are sorted by rewriting the ORDER BY of their statement and
 * running it again, after which the bound combo or grid is rebound. Working, gRefreshing and gMSDE
 * are program-wide flags that these routines set or obey.
 */
#include "dalvo/shell/controls.h"

#include "corvane/dberror.h"
#include "dalvo/shell/combos.h"
#include "dalvo/shell/formregistry.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/querytext.h"
#include "dalvo/shell/textconv.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dump.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/vb/value.h"

#include <QComboBox>
#include <QHeaderView>
#include <QIODevice>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace dalvo {

namespace {

// The same date mask in its two spellings, compared exactly; a date mask written in another way
// falls through to the general branch of SetMaskedText.
bool isDateMask(const QString& mask) {
    return mask == QLatin1String("99/99/9999") || mask == QLatin1String("##/##/####");
}

// A date typed without leading zeros (8 or 9 characters) as mm/dd/yyyy.
QString paddedDate(const QString& text) {
    // "1/5/2024" has 8 characters and becomes "01/05/2024"; "11/5/2024" has 9 and becomes
    // "11/05/2024". A full date has 10 and passes unchanged, as does a text without exactly two
    // slashes.
    if (text.size() != 8 && text.size() != 9) return text;
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3) return text;
    return parts[0].rightJustified(2, QLatin1Char('0')) + QLatin1Char('/') +
           parts[1].rightJustified(2, QLatin1Char('0')) + QLatin1Char('/') + parts[2];
}

// Folds a missing grid into the null a caller has to check for anyway, so one test covers grid and
// column.
forms::GridColumn* columnOf(forms::Grid* grid, const QString& name) {
    return grid ? grid->column(name) : nullptr;
}

// The rows of a statement as value items.
std::vector<forms::ValueItem> valueItems(const QString& statement) {
    // Checked before the recordset is opened, so a lost connection is reported as such and not as
    // a failed statement.
    corvane::requireOpen(gConnection);
    ado::Recordset rs;
    if (!rs.Open(statement, gConnection, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    std::vector<forms::ValueItem> items;
    // With a single field the stored value is also the text shown, which is how the one-column
    // premium statement gets its items.
    for (; !rs.Eof(); rs.MoveNext())
        items.push_back({rs.Value(0), vb::Text(rs.Fields().Count() > 1 ? rs.Value(1) : rs.Value(0))});
    return items;
}

} // namespace

void SetMaskedText(forms::MaskedEdit* box, const QString& text) {
    if (!box) return;
    const QString mask = box->mask();
    box->selectAll();
    // Handled before the mask is looked at, so that emptying works alike for every mask and no
    // conversion sees an empty text.
    if (text.isEmpty()) {
        box->clearText();
        return;
    }
    if (mask.isEmpty()) {
        box->setText(text);
        return;
    }
    if (isDateMask(mask)) {
        box->setText(paddedDate(text));
    } else if (mask == QLatin1String("99:99")) {
        QString cleaned = text;
        box->setText(vb::Text(MaskToDateValue(cleaned, true)));
    } else if (mask == QLatin1String("###-##-####")) {
        // The mask supplies the hyphens itself, so "123-45-6789" goes in as its nine digits.
        box->setText(StripChars(text, QStringLiteral("-_ ")));
    } else {
        box->setText(QString(text).remove(QLatin1Char('_')));
    }
}

void SetupMaskedArray(const QString& mask, const QString& format, const QString& text,
                      const QList<forms::MaskedEdit*>& boxes) {
    for (forms::MaskedEdit* box : boxes) {
        if (!box) continue;
        // The old mask and format come off first, so that clearing is not held to them. The new
        // mask must be in place before SetMaskedText, which reads it from the box to choose how to
        // convert the text.
        box->setMask(QString());
        box->setFormat(QString());
        box->clearText();
        box->setMask(mask);
        box->setFormat(format);
        SetMaskedText(box, text);
        box->setVisible(true);
    }
}

void ClearMaskedArray(forms::MaskedEdit* member) {
    if (!member) return;
    // The earlier value is restored at the end and not simply set to false, so a caller that had
    // already set Working keeps it set.
    const bool saved = Working;
    Working = true;
    const QString base = forms::arrayBase(member->objectName());
    // The array is searched from the whole window, so members lying in different frames are found
    // too; a box without a parent is searched from itself.
    QWidget* parent = member->parentWidget() ? member->window() : member;
    for (const auto& [index, box] : forms::controlArray<forms::MaskedEdit>(parent, base)) {
        Q_UNUSED(index);
        // The mask is taken off while the box is emptied and put back afterwards, so the box ends
        // up empty under its own mask.
        const QString mask = box->mask();
        box->setMask(QString());
        box->clearText();
        box->setMask(mask);
    }
    Working = saved;
    // Given after Working is restored, so whatever reacts to the focus sees the flag as the caller
    // had it.
    member->setFocus();
}

void ShowControlArray(const QList<QWidget*>& controls) {
    for (QWidget* c : controls) {
        // A null ends the walk and the controls after it keep their state, unlike
        // SetupMaskedArray, which skips a null box and goes on.
        if (!c) return;
        c->setVisible(true);
    }
}

void HideControlArray(const QList<QWidget*>& controls) {
    for (QWidget* c : controls) {
        if (!c) return;
        c->setVisible(false);
    }
}

void ZOrderControlArray(const QList<QWidget*>& controls) {
    for (QWidget* c : controls) {
        if (!c) return;
        // Each control is raised above its siblings in turn, so among siblings the last one in the
        // list ends on top.
        c->raise();
    }
}

void SetLabelArrayCaptions(QWidget* member, const QString& captions, int start, int count) {
    if (!member) return;
    const QString base = forms::arrayBase(member->objectName());
    const auto labels = forms::controlArray<QLabel>(member->window(), base);
    if (labels.empty()) return;
    const QStringList list = captions.split(QLatin1Char('|'));
    // Start 3 with count 2 ends at index 4. With count 0 or less the end is the highest index in
    // the array, as the map is ordered by index.
    const int last = count > 0 ? start + count - 1 : labels.rbegin()->first;
    for (int index = start, item = 0; index <= last; ++index, ++item) {
        const auto it = labels.find(index);
        // A gap in the array still uses up its caption: with labels 1 and 3 and "A|B|C" from 1 on,
        // label 3 gets "C", and "B" is dropped.
        if (it == labels.end() || item >= list.size()) continue;
        it->second->setText(list[item]);
    }
}

// A kind outside the three cases leaves the column as it was.
void SetColumnFormat(int kind, forms::Grid* grid, const QString& columnName) {
    forms::GridColumn* column = columnOf(grid, columnName);
    if (!column) return;
    switch (kind) {
    case cfTime:
        column->setEditMask(QStringLiteral("##:##"));
        column->setNumberFormat(QStringLiteral("HH:mm"));
        // Midnight ends a shift here, so it reads as the end of the day.
        column->setDisplayHook([](const QVariant&, const QString& text) {
            // Only the text shown is changed; the value in the cell stays midnight, so code
            // reading the grid must not expect 24:00.
            return text == QLatin1String("00:00") ? QStringLiteral("24:00") : text;
        });
        break;
    case cfDate:
        column->setEditMask(QStringLiteral("##/##/####"));
        column->setNumberFormat(QStringLiteral("MM/DD/YYYY"));
        break;
    case cfSSN:
        column->setEditMask(QStringLiteral("###-##-####"));
        column->setNumberFormat(QStringLiteral("###-##-####"));
        break;
    default:
        break;
    }
}

// A missing grid answers the same -1 as a bookmark that is not selected.
int IsBookmarkSelected(const forms::Grid* grid, const QVariant& bookmark) {
    return grid ? grid->selectedIndex(bookmark) : -1;
}

bool IgnoreAdodcError(long errorNumber) {
    return errorNumber == 3639 || errorNumber == 16389 || errorNumber == 3604 || errorNumber == 3661;
}

void SetupGridHeaders(QWidget* window) {
    if (!window) return;
    // findChildren goes through all levels below the window, so grids inside tabs and frames are
    // reached as well.
    for (forms::Grid* grid : window->findChildren<forms::Grid*>()) {
        grid->horizontalHeader()->setSectionsClickable(true);
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->column(c)->setResizable(false);
    }
}

void SetGridMarquee(forms::Grid* grid, bool lostFocus) {
    if (grid)
        grid->setMarqueeStyle(lostFocus ? forms::Grid::Marquee::HighlightRow
                                        : forms::Grid::Marquee::HighlightCell);
}

void LoadValueItems(const QString& statement, forms::Grid* grid, const QString& columnName) {
    forms::GridColumn* column = columnOf(grid, columnName);
    if (!column) return;
    std::vector<forms::ValueItem> items = valueItems(statement);
    // Taken before the items are moved into the column, since the vector can no longer be relied
    // on afterwards. An empty result still replaces the old list but leaves translation and sizing
    // alone.
    const bool any = !items.empty();
    column->setValueItems(std::move(items));
    if (any) {
        column->setTranslate(true);
        column->setResizable(false);
    }
}

void LoadStatusValueItems(forms::Grid* grid, const QString& columnName, bool readOnly) {
    forms::GridColumn* column = columnOf(grid, columnName);
    if (!column) return;
    // The two databases write the flag test differently: 1 on the server, True in the desktop
    // database. A change to one statement has to be made in the other too.
    column->setValueItems(valueItems(
        gMSDE ? QStringLiteral("SELECT Code, Description FROM L_Status WHERE Dalvo=1 ORDER BY Code")
              : QStringLiteral("SELECT Code, Description FROM L_Status WHERE [Dalvo]=True ORDER BY Code")));
    column->setTranslate(true);
    if (readOnly) column->setLocked(true);
}

void LoadColumnValueList(const QString& statement, forms::Grid* grid, const QString& columnName,
                         bool withEmptyEntry) {
    forms::GridColumn* column = columnOf(grid, columnName);
    if (!column) return;
    std::vector<forms::ValueItem> items = valueItems(statement);
    // Added after the rows of the statement, so the empty choice stands at the end of the list.
    if (withEmptyEntry) items.push_back({QString(), QString()});
    column->setValueItems(std::move(items));
    column->setTranslate(true);
    column->setValueItemsAsList(withEmptyEntry, 8);
    // Without an empty entry there is no list to pick from, and the lock keeps the column to
    // showing descriptions.
    if (!withEmptyEntry) column->setLocked(true);
}

namespace {

// A sorted list puts each code in its place, so the empty entry comes first; a plain one
// takes them as they come.
void addPremiumItem(QComboBox* combo, const QString& code) {
    // addItem is not virtual in QComboBox, so a call through the base pointer would pass by the
    // sorted insertion of forms::ComboBox; hence the cast.
    if (auto* sorted = qobject_cast<forms::ComboBox*>(combo))
        sorted->addItem(code);
    else
        combo->addItem(code);
}

} // namespace

void FillPremiumCombo(QComboBox* combo) {
    if (!combo) return;
    combo->clear();
    // Stays false when the posting window is not loaded or shows another page, and then "HP" is
    // left out.
    bool offerHP = false;
    {
        if (QWidget* post = FindLoadedForm(QStringLiteral("frmPost"))) {
            const auto* tabs = post->findChild<QTabWidget*>(QStringLiteral("tabPosting"));
            const int page = tabs ? tabs->currentIndex() : -1;
            if (page == 1) offerHP = true;
            if (page == 0) {
                const auto* person = post->findChild<forms::DataCombo*>(QStringLiteral("dbcPersonnel"));
                // The code is read from the chosen person's row. Without the personnel combo it is
                // empty, which does not begin with "AD", so "HP" is offered.
                const QString fedCode =
                    person ? vb::Text(person->columnValue(QStringLiteral("FedCode"))) : QString();
                offerHP = fedCode.left(2).compare(QLatin1String("AD"), Qt::CaseInsensitive) != 0;
            }
        }
    }
    for (const forms::ValueItem& item :
         valueItems(QStringLiteral("SELECT PremiumCode FROM L_Premium ORDER BY PremiumCode"))) {
        const QString code = vb::Text(item.value);
        // Compared without regard to case, so "hp" in the table is held back as well.
        if (code.compare(QLatin1String("HP"), Qt::CaseInsensitive) == 0 && !offerHP) continue;
        addPremiumItem(combo, code);
    }
    addPremiumItem(combo, QString());
    // Filled, the list shows no code chosen: the box took the first code added for one.
    combo->setCurrentIndex(-1);
}

void SetAdodcConnections(QWidget* window) {
    if (!window) return;
    for (forms::DataControl* control : window->findChildren<forms::DataControl*>()) {
        // A control already on the program's connection is passed over, which saves running its
        // statement again; during a refresh each one is run anew.
        if (!gRefreshing && control->connection() == gConnection &&
            control->connectionString() == gConnectionString)
            continue;
        // Both are set before the refresh, so that its statement already runs on the new
        // connection.
        control->setConnection(gConnection);
        control->setConnectionString(gConnectionString);
        if (!control->refresh()) return;
    }
}

bool FilterAdodc(forms::DataControl* control, const QString& filter, const QString& sortFields,
                 bool ascending, bool requery) {
    if (!control) return false;
    // Failures answer False; the control shows nothing of its own.
    const QMetaObject::Connection quiet =
        QObject::connect(control, &forms::DataControl::error, control,
                         [](long, const QString&, bool& cancel) { cancel = true; });
    // The tag holds the statement without any sorting. Starting from it each time means that an
    // earlier call's order is replaced and never added to.
    const QString base = forms::tag(control);
    control->setRecordSource(sortFields.trimmed().isEmpty() ? base : SetOrderBy(base, sortFields, ascending));
    // Without requery the new statement is only stored, and the filter works on the rows already
    // there. A failed refresh skips the filter.
    bool ok = !requery || control->refresh();
    if (ok) ok = control->setFilter(filter);
    // The silencing holds for this call only; later errors of the control are reported as usual.
    QObject::disconnect(quiet);
    return ok;
}

bool AdodcHasRecords(const forms::DataControl* control, bool rowsRequired) {
    if (!control) return false;
    const ado::RecordsetPtr rs = control->recordset();
    // The state is tested before Eof, because a closed recordset has no position to ask about.
    if (!rs || rs->State() != ado::ObjectState::Open) return false;
    return !rowsRequired || !rs->Eof();
}

void SortComboList(forms::DataControl* control, forms::DataCombo* combo, int columnIndex) {
    if (!control || !combo) return;
    forms::GridColumn* column = combo->list()->column(columnIndex);
    if (!column) return;
    // The reload is passed in as a function so that it runs after the chosen value was taken and
    // before it is chosen again; refreshing outside it could lose the choice.
    RebindComboKeepValue(combo, [&] {
        // The order is applied to the current statement and not to the tag as in FilterAdodc, so
        // what a caller has since put into the statement is kept.
        control->setRecordSource(SetOrderBy(control->recordSource(), column->dataField(), true));
        control->setCursorType(ado::CursorType::Keyset);
        control->setLockType(ado::LockType::Optimistic);
        control->refresh();
    });
}

void SortGridByColumn(forms::Grid* grid, int columnIndex, ado::RecordsetPtr& recordset) {
    if (!grid || !recordset) return;
    forms::GridColumn* column = grid->column(columnIndex);
    if (!column) return;
    QString field = column->dataField();
    // A column without a data field is bound by position, so its name is asked of the row source.
    if (field.isEmpty() && grid->rowSource()) field = grid->rowSource()->fieldName(column->fieldIndex());
    const QString statement = SetOrderBy(recordset->Source(), field, true);
    // Statement and connection are both read while the recordset is still open, since closing
    // comes next and both are needed to open it again.
    const ado::ConnectionPtr connection =
        recordset->ActiveConnection() ? recordset->ActiveConnection() : gConnection;
    recordset->Close();
    if (!recordset->Open(statement, connection, ado::CursorType::Keyset, ado::LockType::Optimistic)) return;
    // Only a row source over a recordset is handed the reopened one; any other kind is just read
    // again by the rebind.
    if (auto* rows = qobject_cast<forms::RecordsetRowSource*>(grid->rowSource()))
        rows->setRecordset(recordset);
    grid->rebind();
}

void DumpControls(const QWidget* window, QIODevice* file) {
    if (!window || !file) return;
    // Lines are written as UTF-8 with a plain line feed. The caller opens and closes the file.
    for (const QString& line : forms::dumpLines(window))
        file->write((line + QLatin1Char('\n')).toUtf8());
}

} // namespace dalvo
