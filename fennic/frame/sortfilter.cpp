/*
 * Lets the user build a sort order and a filter for a grid and writes both into a shared clsSort
 * object. ShowSortFilterDialog points CurrentSort at that object, and the dialog picks the pointer
 * up in its constructor. Edits collect in lstSort, m_conditions and m_display, and Ok copies them
 * into the object after checking them. Cancel clears the object's criteria instead. Afterwards the
 * caller's take and read callbacks run, and the earlier state is put back if the read fails.
 */
#include "fennic/frame/sortfilter.h"

#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/clswindow.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace fennic {

namespace {

// Ends each "(" and each condition in the displayed filter text; a ")" gets no line break of its
// own.
const QString kCrLf = QStringLiteral("\r\n");

// Numbers as the user may type them: sign, digits, one decimal point.
bool readNumber(const QString& text, QVariant* value) {
    // The pattern decides what counts as a number, so exponents and group separators are turned
    // away before Qt converts anything. "12" becomes the integer 12, while "1.5" and "12." fail
    // toLongLong and become doubles, as does a whole number too large for 64 bits. An empty text
    // does not match.
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(text).hasMatch()) return false;
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    *value = ok ? QVariant(whole) : QVariant(text.toDouble());
    return true;
}

void refuse() {
    forms::msgBox(QStringLiteral("Unable To Add To Filter"), forms::Buttons::OK, forms::Icon::None,
                  QStringLiteral("Fennic"));
}

} // namespace

// CurrentSort is read once, here, so it has to be set before the dialog is constructed. With a
// null pointer the window still opens, but its column lists stay empty and AddCondition refuses
// every request.
frmSortFilter::frmSortFilter(bool resourceVariant, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_sort(CurrentSort)
    , m_resource(resourceVariant) {
    setObjectName(resourceVariant ? QStringLiteral("frmResourceSortFilter")
                                  : QStringLiteral("frmSortFilter"));
    forms::setTag(this, QStringLiteral("SortFilter"));
    setWindowTitle(QStringLiteral("Sort/Filter Grid Display"));
    resize(forms::twipsToPixels(QSize(resourceVariant ? 6780 : 6795, 4965)));

    auto* outer = new QVBoxLayout(this);
    tabSortFilter = forms::named(new QTabBar(this), QStringLiteral("tabSortFilter"));
    tabSortFilter->addTab(QStringLiteral("Sort"));
    tabSortFilter->addTab(QStringLiteral("Filter"));
    auto* stack = new QStackedWidget(this);
    outer->addWidget(tabSortFilter);
    outer->addWidget(stack, 1);
    // The pages go into the stack in the same order as the tabs were added, because the tab index
    // is passed straight on as the page index.
    for (int i = 0; i < 2; ++i) {
        fraSortTab[i] = forms::named(new QWidget(stack), QStringLiteral("fraSortTab"), i);
        stack->addWidget(fraSortTab[i]);
    }
    connect(tabSortFilter, &QTabBar::currentChanged, stack, &QStackedWidget::setCurrentIndex);

    // Sort tab.
    auto* sortGrid = new QGridLayout(fraSortTab[0]);
    lstColumns = forms::named(new QListWidget(fraSortTab[0]), QStringLiteral("lstColumns"));
    // With sorting on, a row's position says nothing about the column's index in the sort object.
    // That is why each item carries its index in Qt::UserRole.
    lstColumns->setSortingEnabled(true);
    lstSort = forms::named(new QListWidget(fraSortTab[0]), QStringLiteral("lstSort"));
    cmdLeft =
        forms::named(new QPushButton(QStringLiteral("<< Remove"), fraSortTab[0]), QStringLiteral("cmdLeft"));
    cmdAsc = forms::named(new QPushButton(QStringLiteral("ASC >>"), fraSortTab[0]), QStringLiteral("cmdAsc"));
    cmdDesc =
        forms::named(new QPushButton(QStringLiteral("DESC >>"), fraSortTab[0]), QStringLiteral("cmdDesc"));
    sortGrid->addWidget(new QLabel(QStringLiteral("Columns"), fraSortTab[0]), 0, 0);
    sortGrid->addWidget(new QLabel(QStringLiteral("Sort"), fraSortTab[0]), 0, 2);
    sortGrid->addWidget(lstColumns, 1, 0, 4, 1);
    sortGrid->addWidget(cmdLeft, 1, 1);
    sortGrid->addWidget(cmdAsc, 2, 1);
    sortGrid->addWidget(cmdDesc, 3, 1);
    sortGrid->addWidget(lstSort, 1, 2, 4, 1);

    // Filter tab.
    auto* filterGrid = new QGridLayout(fraSortTab[1]);
    cboColumns = forms::named(new QComboBox(fraSortTab[1]), QStringLiteral("cboColumns"));
    cboCompare = forms::named(new QComboBox(fraSortTab[1]), QStringLiteral("cboCompare"));
    txtCriteria1 = forms::named(new QLineEdit(fraSortTab[1]), QStringLiteral("txtCriteria1"));
    txtCriteria2 = forms::named(new QLineEdit(fraSortTab[1]), QStringLiteral("txtCriteria2"));
    txtCriteria2->setEnabled(false);
    cmdAddLeft =
        forms::named(new QPushButton(QStringLiteral("Add ("), fraSortTab[1]), QStringLiteral("cmdAddLeft"));
    cmdAddRight =
        forms::named(new QPushButton(QStringLiteral("Add )"), fraSortTab[1]), QStringLiteral("cmdAddRight"));
    cmdAddToFilter = forms::named(new QPushButton(QStringLiteral("Add To Filter"), fraSortTab[1]),
                                  QStringLiteral("cmdAddToFilter"));
    cmdAndIntoFilter = forms::named(new QPushButton(QStringLiteral("AND Into Filter"), fraSortTab[1]),
                                    QStringLiteral("cmdAndIntoFilter"));
    cmdOrIntoFilter = forms::named(new QPushButton(QStringLiteral("OR Into Filter"), fraSortTab[1]),
                                   QStringLiteral("cmdOrIntoFilter"));
    txtFilter = forms::named(new QPlainTextEdit(fraSortTab[1]), QStringLiteral("txtFilter"));
    // The text can't be edited by hand: it is redrawn from m_display, which the buttons extend in
    // step with m_conditions. Typing here would change the display without changing the
    // conditions.
    txtFilter->setReadOnly(true);
    txtFilter->setEnabled(false);
    filterGrid->addWidget(new QLabel(QStringLiteral("Columns"), fraSortTab[1]), 0, 0);
    filterGrid->addWidget(new QLabel(QStringLiteral("Filter Types"), fraSortTab[1]), 0, 1);
    filterGrid->addWidget(new QLabel(QStringLiteral("Values"), fraSortTab[1]), 0, 2);
    filterGrid->addWidget(cboColumns, 1, 0);
    filterGrid->addWidget(cboCompare, 1, 1);
    filterGrid->addWidget(txtCriteria1, 1, 2);
    filterGrid->addWidget(cmdAddLeft, 1, 3);
    auto* adds = new QHBoxLayout;
    adds->addWidget(cmdAddToFilter);
    adds->addWidget(cmdAndIntoFilter);
    adds->addWidget(cmdOrIntoFilter);
    filterGrid->addLayout(adds, 2, 0, 1, 2);
    filterGrid->addWidget(txtCriteria2, 2, 2);
    filterGrid->addWidget(cmdAddRight, 2, 3);
    filterGrid->addWidget(txtFilter, 3, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    cmdOk = forms::named(new QPushButton(QStringLiteral("&Ok"), this), QStringLiteral("cmdOk"));
    cmdCancel = forms::named(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("cmdCancel"));
    cmdClearSort =
        forms::named(new QPushButton(QStringLiteral("Clear &Sort"), this), QStringLiteral("cmdClearSort"));
    cmdClearFilter = forms::named(new QPushButton(QStringLiteral("Clear &Filter"), this),
                                  QStringLiteral("cmdClearFilter"));
    for (QPushButton* b : {cmdOk, cmdCancel, cmdClearSort, cmdClearFilter})
        buttons->addWidget(b);
    outer->addLayout(buttons);

    connect(cmdAsc, &QPushButton::clicked, this, [this] { MoveToSort(true); });
    connect(cmdDesc, &QPushButton::clicked, this, [this] { MoveToSort(false); });
    connect(cmdLeft, &QPushButton::clicked, this, &frmSortFilter::RemoveFromSort);
    connect(lstSort, &QListWidget::itemDoubleClicked, this, &frmSortFilter::RemoveFromSort);
    connect(cmdClearSort, &QPushButton::clicked, this, &frmSortFilter::ClearSort);
    connect(cmdAddLeft, &QPushButton::clicked, this, &frmSortFilter::AddOpen);
    connect(cmdAddRight, &QPushButton::clicked, this, &frmSortFilter::AddClose);
    // This button joins with AND just like the one below it. For the first condition the word
    // makes no difference, since AddCondition leaves it out there.
    connect(cmdAddToFilter, &QPushButton::clicked, this, [this] { AddCondition(QStringLiteral("AND")); });
    connect(cmdAndIntoFilter, &QPushButton::clicked, this, [this] { AddCondition(QStringLiteral("AND")); });
    connect(cmdOrIntoFilter, &QPushButton::clicked, this, [this] { AddCondition(QStringLiteral("OR")); });
    connect(cmdClearFilter, &QPushButton::clicked, this, &frmSortFilter::ClearFilter);
    // Connected before SetUpFilter fills the box, so that filling it already puts txtCriteria2
    // into the state matching the first operator.
    connect(cboCompare, &QComboBox::currentIndexChanged, this, &frmSortFilter::criteriaChanged);
    connect(cmdOk, &QPushButton::clicked, this, &frmSortFilter::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSortFilter::Cancel);

    // Load.
    CenterForm(this);
    // The loop includes ListCount() itself, which this class treats as the last valid index; the
    // range check in AddCondition does the same. Load_Sort has to come after the loop, because it
    // takes columns already sorted on back out of lstColumns.
    if (m_sort) {
        for (int i = 0; i <= m_sort->ListCount(); ++i)
            addSorted(m_sort->Item(i), i);
        Load_Sort();
    }
    SetUpFilter();
    if (m_sort)
        for (int i = 0; i <= m_sort->ListCount(); ++i)
            cboColumns->addItem(m_sort->Item(i), i);
    // Adding the first item to an empty combo box selects it. Dropping that selection makes the
    // user choose a column, as AddCondition refuses an index of -1.
    cboColumns->setCurrentIndex(-1);
    tabSortFilter->setCurrentIndex(0);
    // These are working copies, so the filter held by the sort object stays as it was while the
    // user edits.
    if (m_sort) {
        m_conditions = m_sort->Conditions();
        m_display = m_sort->DisplayWhereClause();
        txtFilter->setPlainText(m_display);
    }
}

void frmSortFilter::addSorted(const QString& caption, int index) {
    auto* item = new QListWidgetItem(caption);
    item->setData(Qt::UserRole, index);
    lstColumns->addItem(item);
}

// Shows the sort entries already stored, in their stored order. Each column sits in just one of
// the two lists, so its row is removed from lstColumns once it has been added to lstSort.
void frmSortFilter::Load_Sort() {
    if (!m_sort) return;
    for (const auto& [index, marker] : m_sort->SortEntries()) {
        auto* item =
            new QListWidgetItem(m_sort->Item(index) + (marker == QLatin1Char('A') ? QStringLiteral(" ASC")
                                                                                  : QStringLiteral(" DESC")));
        item->setData(Qt::UserRole, index);
        lstSort->addItem(item);
        for (int r = 0; r < lstColumns->count(); ++r)
            if (lstColumns->item(r)->data(Qt::UserRole).toInt() == index) {
                // takeItem only detaches the item and leaves its ownership with the caller, hence
                // the delete. The loop stops there, since a column index occurs once in the list.
                delete lstColumns->takeItem(r);
                break;
            }
    }
}

void frmSortFilter::SetUpFilter() {
    cboCompare->clear();
    cboCompare->addItems(FilterOperators());
    cboCompare->setCurrentIndex(0);
}

void frmSortFilter::MoveToSort(bool ascending) {
    QListWidgetItem* chosen = lstColumns->currentItem();
    // A list can have a current item that isn't selected, so both are checked before anything
    // moves.
    if (!chosen || !chosen->isSelected()) return;
    auto* item =
        new QListWidgetItem(chosen->text() + (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    item->setData(Qt::UserRole, chosen->data(Qt::UserRole));
    lstSort->addItem(item);
    // The text and index were copied into the new item above; chosen is gone after this line.
    // Selecting the first remaining row then lets repeated clicks move one column after another.
    delete lstColumns->takeItem(lstColumns->row(chosen));
    if (lstColumns->count() > 0)
        lstColumns->setCurrentRow(0);
    else
        lstColumns->setCurrentRow(-1);
}

void frmSortFilter::RemoveFromSort() {
    QListWidgetItem* chosen = lstSort->currentItem();
    if (!chosen || !chosen->isSelected()) return;
    // The direction exists only as a suffix on the row's text, so it is cut off to get the caption
    // back. "Name DESC" returns to lstColumns as "Name", with its column index unchanged.
    QString caption = chosen->text();
    qsizetype at = caption.indexOf(QStringLiteral(" ASC"));
    if (at < 0) at = caption.indexOf(QStringLiteral(" DESC"));
    if (at >= 0) caption.truncate(at);
    auto* item = new QListWidgetItem(caption);
    item->setData(Qt::UserRole, chosen->data(Qt::UserRole));
    lstColumns->addItem(item);
    // The returned column becomes the current one, so it can go straight back with the other
    // direction.
    lstColumns->setCurrentItem(item);
    delete lstSort->takeItem(lstSort->row(chosen));
    if (lstSort->count() > 0) lstSort->setCurrentRow(0);
}

// Rebuilds lstColumns from the sort object instead of moving rows back one by one. Only the lists
// change here; the stored criteria stay until Ok or Cancel.
void frmSortFilter::ClearSort() {
    lstSort->clear();
    lstColumns->clear();
    if (m_sort)
        for (int i = 0; i <= m_sort->ListCount(); ++i)
            addSorted(m_sort->Item(i), i);
}

// A second value has meaning only for BETWEEN. It is cleared on each change of operator, so an old
// entry can't return with a later BETWEEN.
void frmSortFilter::criteriaChanged() {
    txtCriteria2->clear();
    txtCriteria2->setEnabled(cboCompare->currentText() == QLatin1String("BETWEEN"));
}

void frmSortFilter::AddOpen() {
    // The join word starts out empty. AddCondition fills it in later if this bracket is still the
    // last element and something other than an opening bracket precedes it.
    m_conditions.push_back({FilterCondition::Kind::Open, {}, {}, {}, {}});
    m_display += QStringLiteral("(") + kCrLf;
    txtFilter->setPlainText(m_display);
}

void frmSortFilter::AddClose() {
    m_conditions.push_back({FilterCondition::Kind::Close, {}, {}, {}, {}});
    m_display += QStringLiteral(")");
    txtFilter->setPlainText(m_display);
}

// Turns the incident number the user typed into the incidentid the column is compared with. The
// number is passed as a query parameter, not pasted into the SQL. A failed query, no matching row
// or an empty id all give "0", which still reads as a number in AddCondition.
QString frmSortFilter::IncidentLookup(const QString& field, const QString& number) {
    Q_UNUSED(field);
    ado::RecordsetPtr rs =
        OpenRecordset(QStringLiteral("SELECT incidentid FROM incidents WHERE incidentnumber = ?"), {number});
    const QString id = rs && !rs->Eof() ? rs->Value(0).toString() : QStringLiteral("0");
    CloseRecordset(rs);
    return id.isEmpty() ? QStringLiteral("0") : id;
}

// Checks the column and the values before changing anything, so a refusal leaves m_conditions and
// m_display as they were. The condition keeps the converted values, while the display keeps what
// the user typed: an incident filter shows the number but compares the id.
bool frmSortFilter::AddCondition(const QString& join) {
    const int index = cboColumns->currentIndex() >= 0 ? cboColumns->currentData().toInt() : -1;
    if (!m_sort || index < 0 || index > m_sort->ListCount()) {
        refuse();
        return false;
    }
    const QString op = cboCompare->currentText();
    const QString first = txtCriteria1->text().trimmed();
    const QString second = op == QLatin1String("BETWEEN") ? txtCriteria2->text().trimmed() : QString();
    const bool numeric = m_sort->DataType(index);
    const bool incident =
        m_resource && m_sort->DataItem(index).compare(QLatin1String("IncidentId"), Qt::CaseInsensitive) == 0;
    QVariantList values;
    // A BETWEEN with a blank second box gets through here with a single value; Ok catches it later
    // by counting the values.
    const QStringList typedValues = second.isEmpty() ? QStringList{first} : QStringList{first, second};
    for (const QString& typed : typedValues) {
        const QString v = incident ? IncidentLookup(m_sort->DataItem(index), typed) : typed;
        if (numeric) {
            QVariant n;
            if (!readNumber(v, &n)) {
                refuse();
                return false;
            }
            values << n;
        } else if (m_sort->IsDate(index)) {
            // The server refuses a text that is no date, and the list would go empty unexplained.
            const std::optional<QDate> day = ReadDate(v);
            if (!day) {
                refuse();
                return false;
            }
            values << *day;
        } else {
            values << v;
        }
    }
    FilterCondition c{FilterCondition::Kind::Condition, {}, m_sort->DataItem(index), op, values};
    // The first term, and the first inside "(", has no join word of its own: a "(" carries the
    // word of the condition it opens.
    const bool first_term = m_conditions.empty() || m_conditions.back().kind == FilterCondition::Kind::Open;
    // With a condition A followed by "(", adding B with OR gives the bracket the word OR and
    // leaves B without one, which reads as A OR (B. If the filter starts with "(", nothing stands
    // before it and neither gets a word.
    if (!m_conditions.empty() && m_conditions.back().kind == FilterCondition::Kind::Open) {
        FilterCondition& open = m_conditions.back();
        bool anyBefore = false;
        for (size_t i = 0; i + 1 < m_conditions.size(); ++i)
            anyBefore = anyBefore || m_conditions[i].kind != FilterCondition::Kind::Open;
        if (open.join.isEmpty() && anyBefore) open.join = join;
    }
    if (!first_term) c.join = join;
    m_conditions.push_back(c);

    QString shown = (m_display.isEmpty() ? QStringLiteral(" ") : QLatin1Char(' ') + join + QLatin1Char(' ')) +
                    QLatin1Char('[') + cboColumns->currentText().trimmed() + QStringLiteral("] ") + op;
    // Quotes appear only around values of columns that aren't numeric. A numeric column Qty with 5
    // and 10 reads [Qty] BETWEEN 5 AND 10.
    if (numeric)
        shown += QLatin1Char(' ') + first + (second.isEmpty() ? QString() : QStringLiteral(" AND ") + second);
    else
        shown += QStringLiteral(" '") + first + QLatin1Char('\'') +
                 (second.isEmpty() ? QString() : QStringLiteral(" AND '") + second + QLatin1Char('\''));
    m_display += shown + kCrLf;
    txtFilter->setPlainText(m_display);
    return true;
}

void frmSortFilter::ClearFilter() {
    m_conditions.clear();
    m_display.clear();
    txtFilter->clear();
}

// All checks come before the first write, so a refused filter leaves the sort object untouched and
// the dialog open. On success the lists and copies replace what the object held.
bool frmSortFilter::Ok() {
    int depth = 0;
    bool pairs = true;
    for (const FilterCondition& c : m_conditions) {
        if (c.kind == FilterCondition::Kind::Open) ++depth;
        // The final depth alone isn't enough: ")" followed by "(" ends at 0 but drops to -1 on the
        // way, and pairs records that.
        if (c.kind == FilterCondition::Kind::Close && --depth < 0) pairs = false;
        if (c.kind == FilterCondition::Kind::Condition && c.op == QLatin1String("BETWEEN") &&
            c.values.size() != 2) {
            forms::msgBox(QStringLiteral("BETWEEN Needs Two Values"), forms::Buttons::OK, forms::Icon::None,
                          QStringLiteral("Fennic"));
            return false;
        }
    }
    if (depth != 0 || !pairs) {
        forms::msgBox(QStringLiteral("The Parentheses Of The Filter Do Not Pair"), forms::Buttons::OK,
                      forms::Icon::None, QStringLiteral("Fennic"));
        return false;
    }
    if (m_sort) {
        m_sort->ClearSortCriteria();
        m_sort->ClearSortList();
        // Rows are added from top to bottom, so the order in lstSort is the order passed on. The
        // direction is read from the suffix that Load_Sort and MoveToSort append, so the wording
        // must stay the same in all three places.
        for (int r = 0; r < lstSort->count(); ++r)
            m_sort->AddSortCriteria(lstSort->item(r)->data(Qt::UserRole).toInt(),
                                    lstSort->item(r)->text().contains(QStringLiteral(" ASC"))
                                        ? QStringLiteral("ASC")
                                        : QStringLiteral("DESC"));
        m_sort->SetConditions(m_conditions);
        m_sort->SetDisplayWhereClause(m_display);
    }
    accept();
    return true;
}

// The clearing reaches the object behind m_sort, not just this dialog's copies. A caller that
// looks at the object after a cancel finds the criteria cleared, not the ones shown on opening.
void frmSortFilter::Cancel() {
    if (m_sort) {
        m_sort->ClearSortCriteria();
        m_sort->ClearWhereClause();
        m_sort->ClearDispalyWhereClause();
    }
    reject();
}

void frmSortFilter::keyPressEvent(QKeyEvent* event) {
    // QDialog handles Escape by calling reject() directly, which would skip the clearing done in
    // Cancel.
    if (event->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowSortFilterDialog(clsSort& sort, bool resourceVariant, QWidget* window,
                          const std::function<void()>& take, const std::function<void()>& read) {
    // A full copy taken before the dialog can change anything; it is what gets restored if the new
    // settings can't be read.
    const clsSort shown = sort;
    CurrentSort = &sort;
    {
        // The inner block destroys the dialog before the callbacks run.
        frmSortFilter dialog(resourceVariant, window);
        clsWindow::instance().ShowWindowModal(&dialog);
    }
    // The dialog's result isn't consulted, so take and read run after Ok and after Cancel alike.
    // The failure count is noted between the two calls, so only failures during read() trigger the
    // restore.
    take();
    const quint64 failures = ReadFailures();
    read();
    if (ReadFailures() == failures) return;
    // The count changed, so the earlier settings go back into the caller's object and take() runs
    // again to pick them up. No second read follows.
    sort = shown;
    take();
}

} // namespace fennic
