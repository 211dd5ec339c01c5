/*
 * Places two controls and a draggable bar inside one widget, reckoning in twips and converting to
 * pixels when a geometry is set. The setters and resizeEvent end in Layout, which derives the
 * three rectangles from m_fraction. A drag arrives through the event filter on the bar: moves
 * change m_fraction and shift the bar alone, and the release calls Layout to fit the controls to
 * it.
 */
#include "fennic/frame/splitpanel.h"

#include "platform/forms/twips.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace fennic {

namespace {

// A move whose size comes out negative is skipped.
void place(QWidget* w, float left, float top, float width, float height) {
    // A null widget is a control not set yet, or one destroyed since, as the QPointer members then
    // read null.
    if (!w || width < 0 || height < 0) return;
    w->setGeometry(forms::twipsToPixels(QRect(qRound(left), qRound(top), qRound(width), qRound(height))));
}

} // namespace

SplitPanel::SplitPanel(QWidget* parent)
    : QWidget(parent)
    , m_bar(new QWidget(this)) {
    m_bar->setObjectName(QStringLiteral("picSplitter"));
    m_bar->setAutoFillBackground(true);
    m_bar->setBackgroundRole(QPalette::Button);
    m_bar->installEventFilter(this);
    SetHorizontalSplit(false);
}

void SplitPanel::SetHorizontalSplit(bool horizontal) {
    m_horizontal = horizontal;
    m_bar->setCursor(horizontal ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    Layout();
}

void SplitPanel::SetControl1(QWidget* control) {
    m_control1 = control;
    if (control) {
        control->setParent(this);
        control->show();
    }
    Layout();
}

void SplitPanel::SetControl2(QWidget* control) {
    m_control2 = control;
    if (control) {
        control->setParent(this);
        control->show();
    }
    Layout();
}

int SplitPanel::SplitPercent() const {
    // The float is inexact, so a plain cast could lose one: 29 is kept as about 0.28999999, and
    // cutting off 28.999999 would answer 28.
    return static_cast<int>(std::nearbyint(static_cast<double>(m_fraction) * 100.0));
}

void SplitPanel::SetSplitPercent(int percent) {
    // The drag's limits do not apply here: 0 leaves the first control no extent, 100 gives it
    // everything but the bar.
    m_fraction = static_cast<float>(percent) / 100.0f;
    Layout();
}

void SplitPanel::Layout() {
    const QRect r = forms::pixelsToTwips(rect());
    const float W = static_cast<float>(r.width()), H = static_cast<float>(r.height()), p = m_fraction;
    const float bar = kBarTwips;
    if (m_horizontal) {
        // The bar comes off before the split, so the parts fill the panel: H = 1080 and p = 0.2
        // give a = 200, the bar 80 and b = 800. In a panel thinner than the bar the sizes turn
        // negative and the controls keep their last geometry.
        const float a = p * (H - bar), b = (H - bar) * (1 - p);
        place(m_control1, 0, 0, W, a);
        place(m_control2, 0, a + bar, W, b);
        place(m_bar, 0, a, W, bar);
    } else {
        const float a = (W - bar) * p, b = (W - bar) * (1 - p);
        place(m_control1, 0, 0, a, H);
        place(m_control2, a + bar, 0, b, H);
        place(m_bar, a, 0, bar, H);
    }
}

void SplitPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

bool SplitPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_bar) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_bar->setBackgroundRole(QPalette::WindowText);
        m_bar->raise();
        return true;
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->buttons() != Qt::LeftButton) return true;
        const QRect panel = forms::pixelsToTwips(rect());
        const QRect bar = forms::pixelsToTwips(m_bar->geometry());
        const QPoint at = forms::pixelsToTwips(QRect(me->position().toPoint(), QSize(1, 1))).topLeft();
        if (m_horizontal) {
            // The bar's far edge follows the pointer, whose position is relative to the bar: a bar
            // at 1000 with the pointer 30 into it moves to 1000 - (80 - 30) = 950.
            const float t = static_cast<float>(bar.top() - (kBarTwips - at.y()));
            m_fraction = panel.height() > 0 ? t / static_cast<float>(panel.height()) : m_fraction;
            place(m_bar, 0, t, static_cast<float>(bar.width()), static_cast<float>(bar.height()));
        } else {
            const float l = static_cast<float>(bar.left() - (kBarTwips - at.x()));
            m_fraction = panel.width() > 0 ? l / static_cast<float>(panel.width()) : m_fraction;
            place(m_bar, l, 0, static_cast<float>(bar.width()), static_cast<float>(bar.height()));
        }
        // The bar was placed by the unclamped value; the release puts it where the clamped
        // fraction says.
        m_fraction = std::clamp(m_fraction, 0.1f, 0.9f);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_bar->setBackgroundRole(QPalette::Button);
        Layout();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace fennic
