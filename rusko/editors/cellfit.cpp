#include "rusko/editors/cellfit.h"

#include "platform/forms/richtext.h"
#include "rusko/shell/fittext.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace rusko {

namespace {

// The cell's tooltip is the given text; a tooltip the editor gave the cell stays.
void showTip(QWidget* cell, QString& ours, const QString& tip) {
    if (cell->toolTip() == ours) cell->setToolTip(tip);
    ours = tip;
}

class CellFit : public QObject {
public:
    explicit CellFit(forms::RichTextBox* box)
        : QObject(box)
        , m_box(box) {
        setObjectName(QStringLiteral("cellFit"));
        box->installEventFilter(this);
        box->viewport()->installEventFilter(this);
        connect(box, &QTextEdit::textChanged, this, [this] {
            if (m_box->hasFocus())
                m_fitted.reset();
            else
                refit();
        });
    }

    const QTextDocument* shows() const { return m_fitted ? m_fitted.get() : m_box->document(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_box->viewport()) {
            if (event->type() == QEvent::Paint && m_fitted && !m_box->hasFocus()) {
                paint();
                return true;
            }
            return false;
        }
        switch (event->type()) {
        case QEvent::FocusIn:
            m_box->viewport()->update();
            break;
        case QEvent::FocusOut:
            refit();
            break;
        case QEvent::Resize:
            if (!m_box->hasFocus()) refit();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void refit() {
        if (m_box->document()->isEmpty()) {
            m_fitted.reset();
            showTip(m_box, m_tip, QString());
            showFirstLine();
            return;
        }
        // The scroll bars are off and the frame none: the text has the whole box.
        const QRect area = m_box->contentsRect();
        std::unique_ptr<QTextDocument> copy(m_box->document()->clone());
        copy->setDocumentMargin(m_box->document()->documentMargin());
        copy->setTextWidth(area.width());
        FittedText fit = FitDocument(*copy, area.height());
        m_fitted = std::move(fit.document);
        showTip(m_box, m_tip, fit.cut ? m_box->toPlainText() : QString());
        showFirstLine();
    }

    // The entry shows from its first line again, not from the line last typed on. A cell lower
    // than its line and the margins shows the whole line, not the top margin and half the line.
    void showFirstLine() {
        const QTextDocument* d = shows();
        const QTextBlock b = d->begin();
        int from = 0;
        // The block's rectangle first: it lays the block out.
        const double blockTop = b.isValid() ? d->documentLayout()->blockBoundingRect(b).top() : 0;
        if (b.isValid() && b.layout()->lineCount() > 0) {
            const QTextLine line = b.layout()->lineAt(0);
            const double top = blockTop + line.y();
            const int bottom = static_cast<int>(std::ceil(top + line.height()));
            from = std::clamp(bottom - m_box->viewport()->height(), 0, static_cast<int>(top));
        }
        m_box->verticalScrollBar()->setValue(from);
        m_box->viewport()->update();
    }

    void paint() {
        QWidget* view = m_box->viewport();
        QPainter p(view);
        p.setClipRect(view->rect());
        // Drawn from where the box itself is scrolled to.
        const int from = m_box->verticalScrollBar()->value();
        p.translate(0, -from);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = m_box->palette();
        context.clip = view->rect().translated(0, from);
        m_fitted->documentLayout()->draw(&p, context);
    }

    forms::RichTextBox* m_box;
    std::unique_ptr<QTextDocument> m_fitted;
    QString m_tip;
};

class LineFit : public QObject {
public:
    explicit LineFit(QLineEdit* box)
        : QObject(box)
        , m_box(box) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (!m_box->hasFocus()) refit();
        });
        refit();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut || event->type() == QEvent::Resize) refit();
        return false;
    }

private:
    void refit() {
        // Text set from code leaves the caret at its end, which would show the end.
        m_box->setCursorPosition(0);
        const bool cut = m_box->fontMetrics().horizontalAdvance(m_box->text()) > shownWidth();
        showTip(m_box, m_tip, cut ? m_box->text() : QString());
    }

    // The width the box draws its text in: inside its frame and text margins, and the two
    // pixels it keeps clear at each side.
    int shownWidth() const {
        QStyleOptionFrame option;
        option.initFrom(m_box);
        option.rect = m_box->contentsRect();
        option.lineWidth =
            m_box->hasFrame() ? m_box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_box) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        const QRect text = m_box->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, m_box)
                               .marginsRemoved(m_box->textMargins());
        return text.width() - 4;
    }

    QLineEdit* m_box;
    QString m_tip;
};

} // namespace

void FitToCell(forms::RichTextBox* box) {
    new CellFit(box);
}

void FitToCell(QLineEdit* box) {
    new LineFit(box);
}

const QTextDocument* CellShows(const forms::RichTextBox* box) {
    for (QObject* child : box->children())
        if (auto* fit = dynamic_cast<CellFit*>(child)) return fit->shows();
    return box->document();
}

} // namespace rusko
