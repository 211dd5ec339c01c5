// The cell editors: drop-down lists, masked and date boxes, check boxes and cell buttons.

#include "platform/forms/grid.h"
#include "platform/forms/grid/gridparts.h"

#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/dragdrop.h"
#include "platform/forms/format.h"
#include "platform/forms/keys.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "platform/forms/useraction.h"
#include "platform/vb/currency.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace forms {

namespace {

bool isDateFormat(const QString& f) {
    const QString l = f.toLower();
    return l.contains(QLatin1String("yy")) || l.contains(QLatin1String("hh")) ||
           l.contains(QLatin1String("nn")) || l.contains(QLatin1String("time")) ||
           l.contains(QLatin1String("date")) || l.contains(QLatin1String("dd/"));
}

// The rows of a drop-down as a table: its shown columns, then its list field, then the field the
// cell shows when it shows another.
class DropDownModel : public QAbstractTableModel {
public:
    explicit DropDownModel(GridDropDown* dd, QObject* parent)
        : QAbstractTableModel(parent)
        , m_dd(dd) {}
    int rowCount(const QModelIndex& = {}) const override {
        return m_dd->rowSource() ? m_dd->rowSource()->rowCount() : 0;
    }
    int listColumn() const { return static_cast<int>(m_dd->columns().size()); }
    // The column the cell is edited in: the field it shows.
    int textColumn() const { return m_dd->displayField().isEmpty() ? listColumn() : listColumn() + 1; }
    int columnCount(const QModelIndex& = {}) const override { return textColumn() + 1; }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        RowSource* s = m_dd->rowSource();
        if (!s) return {};
        if (i.column() == listColumn()) return formatValue(m_dd->listValue(i.row()), {});
        const QString field = i.column() > listColumn()
                                  ? m_dd->displayField()
                                  : m_dd->columns()[static_cast<size_t>(i.column())].field;
        return formatValue(s->value(i.row(), s->fieldIndex(field)), {});
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (section < listColumn()) return m_dd->columns()[static_cast<size_t>(section)].caption;
        return section == listColumn() ? m_dd->listField() : m_dd->displayField();
    }

private:
    GridDropDown* m_dd;
};

} // namespace

class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(Grid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        GridColumn* c = m_grid->column(index.column());
        QWidget* editor = nullptr;
        if (GridDropDown* dd = c->dropDown()) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            auto* model = new DropDownModel(dd, combo);
            auto* view = new QTableView(combo);
            combo->setModel(model);
            combo->setView(view);
            combo->setModelColumn(model->textColumn());
            for (int i = model->listColumn(); i < model->columnCount(); ++i)
                view->setColumnHidden(i, true);
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            view->verticalHeader()->hide();
            // A designed width too narrow for a row's text (an agency's full name) would cut it or
            // wrap it out of sight: each column widens to its longest text, as far as the screen
            // holds.
            const int columns = static_cast<int>(dd->columns().size());
            const QFontMetrics metrics = view->fontMetrics();
            const int margin =
                2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 4;
            const int rows = std::min(model->rowCount(), 5000);
            std::vector<int> designed(static_cast<size_t>(columns)), widths(static_cast<size_t>(columns));
            int total = 0;
            for (int i = 0; i < columns; ++i) {
                const size_t at = static_cast<size_t>(i);
                designed[at] = twipsToPixelsX(static_cast<int>(dd->columns()[at].width), m_grid);
                int w = std::max(designed[at], metrics.horizontalAdvance(dd->columns()[at].caption) + margin);
                for (int r = 0; r < rows; ++r)
                    w = std::max(w, metrics.horizontalAdvance(model->index(r, i).data().toString()) + margin);
                widths[at] = w;
                total += w;
            }
            const QScreen* screen = m_grid->screen();
            const int room = (screen ? screen->availableGeometry().width() : 1280) - 40;
            if (columns > 0 && total + 20 > room) {
                // Too wide for the screen: the widest column gives back the excess, down to its design.
                const auto widest = std::max_element(widths.begin(), widths.end());
                const size_t at = static_cast<size_t>(widest - widths.begin());
                const int cut = std::min(total + 20 - room, *widest - designed[at]);
                *widest -= std::max(0, cut);
                total -= std::max(0, cut);
            }
            for (int i = 0; i < columns; ++i)
                view->setColumnWidth(i, widths[static_cast<size_t>(i)]);
            const int width = std::max(
                dd->dropDownWidth() > 0 ? twipsToPixelsX(static_cast<int>(dd->dropDownWidth()), m_grid) : 0,
                total + 20);
            view->setMinimumWidth(width);
            // The combo measures its list by the model column, the hidden list field, which has
            // no height: the view asks for its headings and rows itself.
            const int shown = std::min(model->rowCount(), combo->maxVisibleItems());
            view->setMinimumHeight(view->horizontalHeader()->sizeHint().height() +
                                   shown * view->verticalHeader()->defaultSectionSize() +
                                   2 * view->frameWidth());
            editor = combo;
        } else if (c->translate() && !c->valueItems().empty()) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(!c->valueItemsAsList());
            combo->setMaxVisibleItems(c->valueItemsMaxRows());
            for (const ValueItem& item : c->valueItems())
                combo->addItem(item.display, item.value);
            editor = combo;
        } else if (!c->editMask().isEmpty()) {
            editor = new MaskedEdit(c->editMask(), QString(), parent);
        } else {
            auto* line = new QLineEdit(parent);
            int limit = c->dataWidth();
            if (limit <= 0 && m_grid->rowSource() && c->fieldIndex() >= 0)
                limit = m_grid->rowSource()->fieldSize(c->fieldIndex());
            if (limit > 0) forms::limitTyping(line, limit);
            editor = line;
        }
        if (m_grid->m_editBack.isValid() || m_grid->m_editFore.isValid()) {
            QPalette p = editor->palette();
            if (m_grid->m_editBack.isValid()) p.setColor(QPalette::Base, m_grid->m_editBack);
            if (m_grid->m_editFore.isValid()) p.setColor(QPalette::Text, m_grid->m_editFore);
            editor->setPalette(p);
        }
        editor->installEventFilter(m_grid);
        // Tab and Enter on the open list end the cell too.
        if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->view()->installEventFilter(m_grid);
        Q_UNUSED(option);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        showValue(editor, index);
        // What the editor began with: anything else in it is typing.
        editor->setProperty(kEditStart, editorValue(editor, index));
    }

    void showValue(QWidget* editor, const QModelIndex& index) const {
        GridColumn* c = m_grid->column(index.column());
        const QVariant v = m_grid->cellValue(index.row(), index.column());
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (GridDropDown* dd = c->dropDown()) {
                const int r = dd->findRow(v);
                combo->setCurrentIndex(r);
                if (r < 0) combo->setEditText(formatValue(v, {}));
            } else {
                const int i = combo->findData(v);
                if (i >= 0)
                    combo->setCurrentIndex(i);
                else
                    combo->setEditText(formatValue(v, {}));
            }
            return;
        }
        // Dates and times are edited as shown; numbers and text as stored.
        const QString text =
            isDateFormat(c->numberFormat()) ? formatValue(v, c->numberFormat()) : formatValue(v, {});
        if (auto* masked = qobject_cast<MaskedEdit*>(editor))
            masked->setText(text);
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        int listRow = -1;
        const QVariant value = editorValue(editor, index, &listRow);
        if (GridDropDown* dd = m_grid->column(index.column())->dropDown();
            dd && qobject_cast<QComboBox*>(editor))
            dd->setRow(listRow);
        model->setData(index, value, Qt::EditRole);
    }

    // What the editor holds, as the cell stores it; `listRow` gets the drop-down's row it names.
    QVariant editorValue(QWidget* editor, const QModelIndex& index, int* listRow = nullptr) const {
        GridColumn* c = m_grid->column(index.column());
        QVariant value;
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (GridDropDown* dd = c->dropDown()) {
                int r = combo->currentIndex();
                // Typed: the row showing the text, else the row holding it as its list value.
                if (r < 0 || combo->currentText() != combo->itemText(r)) {
                    r = combo->findText(combo->currentText(), Qt::MatchFixedString);
                    if (r < 0) r = dd->findRow(combo->currentText());
                }
                if (listRow) *listRow = r;
                value = r >= 0 ? dd->listValue(r) : QVariant(combo->currentText());
            } else {
                const int i = combo->findText(combo->currentText());
                value = i >= 0 ? combo->itemData(i) : QVariant(combo->currentText());
            }
        } else if (auto* masked = qobject_cast<MaskedEdit*>(editor)) {
            value = masked->isEmpty() ? QVariant() : QVariant(masked->text());
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            value = line->text();
        }
        return value;
    }

    // An editor is left as the user leaves it: not as a box opens over its window or another
    // program is chosen (the focus comes back to it, with its typing), nor as it is hidden with
    // its screen, whose closing takes or drops the typing itself.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::FocusOut)
            if (auto* editor = qobject_cast<QWidget*>(object); editor && !focusLeaves(editor, event))
                return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }

    static constexpr const char* kEditStart = "forms.editStart";

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_grid->m_paddedKeysHidden) option->text = withoutPaddedKey(option->text);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QColor border = index.row() % 2 == 0 ? m_grid->m_evenBorder : m_grid->m_oddBorder;
        if (border.isValid()) {
            painter->save();
            painter->setPen(border);
            const QRect r = option.rect;
            painter->drawLine(r.bottomLeft(), r.bottomRight());
            painter->drawLine(r.topRight(), r.bottomRight());
            painter->restore();
        }
        if (m_grid->column(index.column())->hasButton()) {
            QStyleOptionButton b;
            b.rect = buttonRect(option.rect);
            b.text = QStringLiteral("...");
            b.state = QStyle::State_Enabled | QStyle::State_Raised;
            m_grid->style()->drawControl(QStyle::CE_PushButton, &b, painter, m_grid);
        }
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (event->type() == QEvent::MouseButtonRelease && m_grid->column(index.column())->hasButton()) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (buttonRect(option.rect).contains(me->position().toPoint())) {
                Q_EMIT m_grid->buttonClick(index.column());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    static QRect buttonRect(const QRect& cell) {
        const int w = std::min(cell.height() + 4, cell.width());
        return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
    }

private:
    Grid* m_grid;
};

QStyledItemDelegate* makeGridDelegate(Grid* grid) {
    return new GridDelegate(grid);
}

bool editorTyped(const QAbstractItemDelegate* delegate, QWidget* editor, const QModelIndex& index) {
    const auto* d = dynamic_cast<const GridDelegate*>(delegate);
    if (!d || !editor) return false;
    const QVariant now = d->editorValue(editor, index);
    const QVariant start = editor->property(GridDelegate::kEditStart);
    return formatValue(now, {}) != formatValue(start, {});
}

} // namespace forms
