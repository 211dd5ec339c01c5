#include "platform/forms/textfit.h"

#include "platform/forms/twips.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace forms {

namespace {

// The design font's average character (A-Z, a-z) and line, in points: about 6 and 13 pixels
// at 96 DPI.
constexpr double kDesignCharWidthPt = 4.5;
constexpr double kDesignLineHeightPt = 9.75;

struct TextScale {
    QFont font;
    double x = 1.0, y = 1.0;
    bool measured = false;
};

// Measured again whenever the application's font changes.
const TextScale& textScale() {
    static TextScale s;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return s;
    const QFont font = QGuiApplication::font();
    if (s.measured && font == s.font) return s;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    const QFontMetricsF fm(font);
    static const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double charWidth = fm.horizontalAdvance(sample) / sample.size();
    s.font = font;
    s.x = std::max(1.0, charWidth / (kDesignCharWidthPt * dpiX / 72.0));
    s.y = std::max(1.0, fm.height() / (kDesignLineHeightPt * dpiY / 72.0));
    s.measured = true;
    return s;
}

// A rounding pixel is not a cut.
constexpr int kSlack = 1;

// The text as shown: a single & marks the mnemonic, && shows one.
QString withoutMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) out += QLatin1Char('&');
            ++i;
            if (i < text.size() && text[i] != QLatin1Char('&')) out += text[i];
            continue;
        }
        out += text[i];
    }
    return out;
}

// Lines of plain text, unwrapped.
QSize plainSize(const QFontMetrics& fm, const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    return {width, fm.height() + static_cast<int>(lines.size() - 1) * fm.lineSpacing()};
}

bool fits(const QSize& needed, const QSize& available) {
    return needed.width() <= available.width() + kSlack && needed.height() <= available.height() + kSlack;
}

QString nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// How much of the control its parents cut off (a frame narrower than what it holds, a child
// window wider than the main window's area), up to the window; content that scrolls is not cut.
QSize cutByParents(const QWidget* w) {
    const QWidget* window = w->window();
    QRect visible = w->rect();
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
        if (area && area->viewport() == p && !qobject_cast<const QMdiArea*>(area)) break;
        if (isScrolledCanvas(p)) break;
        visible &= QRect(w->mapFrom(p, QPoint(0, 0)), p->size());
        if (p == window) break;
    }
    if (visible.isEmpty()) return w->size();
    return w->size() - visible.size();
}

void check(std::vector<ClippedText>& out, const QWidget* w, const QString& text, const QSize& needed,
           const QSize& available) {
    const QSize shown = available - cutByParents(w);
    if (!fits(needed, shown)) out.push_back({nameOf(w), text, needed, shown});
}

void checkLabel(std::vector<ClippedText>& out, const QLabel* l) {
    const QString text = l->text();
    if (text.trimmed().isEmpty() || !l->pixmap().isNull()) return;
    if (dynamic_cast<const ElidedLabel*>(l)) {
        check(out, l, text, {0, l->fontMetrics().height()}, l->contentsRect().size());
        return;
    }
    const int margin = l->margin();
    QRect cr = l->contentsRect().adjusted(margin, margin, -margin, -margin);
    if (l->indent() > 0) cr.setWidth(cr.width() - l->indent());
    const bool rich =
        l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QSize needed;
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        if (l->wordWrap()) {
            doc.setTextWidth(cr.width());
            needed = {std::min(static_cast<int>(std::ceil(doc.idealWidth())), cr.width()),
                      static_cast<int>(std::ceil(doc.size().height()))};
            if (doc.idealWidth() > cr.width() + kSlack)
                needed.setWidth(static_cast<int>(std::ceil(doc.idealWidth())));
        } else {
            needed = {static_cast<int>(std::ceil(doc.idealWidth())),
                      static_cast<int>(std::ceil(doc.size().height()))};
        }
    } else {
        const QString shown = l->buddy() ? withoutMnemonic(text) : text;
        const QFontMetrics fm(l->font());
        if (l->wordWrap()) {
            const QRect r = fm.boundingRect(QRect(0, 0, std::max(cr.width(), 1), 100000),
                                            Qt::TextWordWrap | static_cast<int>(l->alignment()), shown);
            needed = r.size();
        } else {
            needed = plainSize(fm, shown);
        }
    }
    check(out, l, text, needed, cr.size());
}

QStyleOptionButton buttonOption(const QAbstractButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (const auto* p = qobject_cast<const QPushButton*>(b)) {
        if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
        if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
        if (p->menu()) opt.features |= QStyleOptionButton::HasMenu;
    }
    return opt;
}

void checkButton(std::vector<ClippedText>& out, const QAbstractButton* b) {
    const QString text = b->text();
    if (text.trimmed().isEmpty()) return;
    const QFontMetrics fm(b->font());
    QSize needed = plainSize(fm, withoutMnemonic(text));
    if (!b->icon().isNull()) needed.rwidth() += b->iconSize().width() + 4;
    if (const auto* t = qobject_cast<const QToolButton*>(b)) {
        if (t->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
        check(out, b, text, t->sizeHint(), t->size());
        return;
    }
    const QStyleOptionButton opt = buttonOption(b);
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(b))
        element = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton*>(b))
        return;
    const QRect contents = b->style()->subElementRect(element, &opt, b);
    // A check box's text may reach its right edge; its height is the box's own.
    check(out, b, text, needed, {contents.width(), std::max(contents.height(), b->height())});
}

void checkGroupBox(std::vector<ClippedText>& out, const QGroupBox* g) {
    const QString title = g->title();
    if (title.trimmed().isEmpty()) return;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = title;
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    const QFontMetrics fm(g->font());
    const QSize needed = plainSize(fm, withoutMnemonic(title));
    // The caption runs from where the style puts it to the frame's right edge.
    check(out, g, title, needed, {g->width() - std::max(0, label.left()), g->height()});
}

void checkHeader(std::vector<ClippedText>& out, const QHeaderView* h) {
    if (h->orientation() != Qt::Horizontal || !h->model()) return;
    const QWidget* owner = h->parentWidget() ? h->parentWidget() : h;
    for (int s = 0; s < h->count(); ++s) {
        if (h->isSectionHidden(s) || h->sectionSize(s) <= 0) continue;
        const QString text = h->model()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty()) continue;
        const QFontMetrics fm(h->font());
        const QSize needed = plainSize(fm, text);
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        if (!fits(needed + QSize(2 * margin, 0), {h->sectionSize(s), h->height()}))
            out.push_back({nameOf(owner) + QStringLiteral(" heading ") + QString::number(s),
                           text,
                           needed + QSize(2 * margin, 0),
                           {h->sectionSize(s), h->height()}});
    }
}

// A box, list or frame its parent cuts off: part of what it holds is out of sight. Lines and
// the insides of compound controls (a combo's edit, a grid's scroll bars) are not controls of
// their own.
bool isLine(const QWidget* w) {
    const auto* f = qobject_cast<const QFrame*>(w);
    return f && w->metaObject() == &QFrame::staticMetaObject &&
           (f->frameShape() == QFrame::HLine || f->frameShape() == QFrame::VLine);
}

// A bare container draws nothing of its own: what it holds is walked control by control.
bool isBareContainer(const QWidget* w) {
    if (w->metaObject() == &QWidget::staticMetaObject) return true;
    const auto* f = qobject_cast<const QFrame*>(w);
    return f && w->metaObject() == &QFrame::staticMetaObject && f->frameShape() == QFrame::NoFrame;
}

bool insideCompound(const QWidget* w, const QWidget* window) {
    const QWidget* child = w;
    for (const QWidget* p = w->parentWidget(); p; child = p, p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QTabBar*>(p) || qobject_cast<const QToolBar*>(p))
            return true;
        // What a scroll area shows scrolls; its viewport, bars and corners are its own.
        const auto* area = qobject_cast<const QAbstractScrollArea*>(p);
        if (area && (area->viewport() != child || child == w)) return true;
        if (p == window) break;
    }
    return false;
}

void checkCut(std::vector<ClippedText>& out, const QWidget* w, const QWidget* window) {
    if (isLine(w) || isBareContainer(w) || isScrolledCanvas(w) || insideCompound(w, window)) return;
    const QSize cut = cutByParents(w);
    if (cut.width() <= kSlack && cut.height() <= kSlack) return;
    out.push_back({nameOf(w), QString(), w->size(), w->size() - cut});
}

// Shown, as far as the window is concerned.
bool shown(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        if (p->isHidden()) return false;
    return w->width() > 0 && w->height() > 0;
}

} // namespace

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent) {}

QString ElidedLabel::shownText() const {
    const int margin = this->margin();
    return fontMetrics().elidedText(text(), Qt::ElideRight,
                                    contentsRect().width() - 2 * margin - std::max(0, indent()));
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    const int margin = this->margin();
    QRect r = contentsRect().adjusted(margin, margin, -margin, -margin);
    if (indent() > 0) r.setLeft(r.left() + indent());
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    painter.drawText(r, static_cast<int>(alignment()) | Qt::TextSingleLine, shownText());
}

bool ElidedLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // The whole text, where the panel cuts it.
        if (shownText() != text())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void useFormFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    QApplication::setFont(font);
    // A window that names the system font gets the kit's, not a wider stand-in.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), font.family());
}

namespace {

class TextStartFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit || edit->cursorPosition() == 0 || edit->isModified() || edit->hasFocus()) return false;
        // The box the window gives the keys back to keeps its cursor; so does what the user typed.
        const QWidget* kept = edit->window()->focusWidget();
        if (kept && (kept == edit || kept == edit->focusProxy())) return false;
        // Set before the box paints: it paints from its start. A text put back with its
        // signals blocked (a failed save's undo) is caught here too.
        edit->setCursorPosition(0);
        return false;
    }
};

} // namespace

void showLongTextsFromTheirStart() {
    static QPointer<TextStartFilter> filter;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (filter || !app) return;
    filter = new TextStartFilter(app);
    app->installEventFilter(filter);
}

void markScrolledCanvas(QWidget* canvas) {
    if (canvas) canvas->setProperty("scrolledCanvas", true);
}

bool isScrolledCanvas(const QWidget* widget) {
    return widget && widget->property("scrolledCanvas").toBool();
}

double textScaleX() {
    return textScale().x;
}
double textScaleY() {
    return textScale().y;
}

namespace {
// Every nested layout forgets its figures; the outer one alone would answer from its inner ones.
void invalidateAll(QLayout* layout) {
    layout->invalidate();
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* inner = item->layout())
            invalidateAll(inner);
        else
            item->invalidate();
    }
}
} // namespace

void setFixedWidthTwips(QWidget* control, int twips) {
    // What its layout needs now: a part just hidden or shown is not counted in a stale figure.
    if (QLayout* layout = control->layout()) invalidateAll(layout);
    control->setFixedWidth(std::max(twipsToPixelsX(twips, control), control->minimumSizeHint().width()));
}

int headingWidth(const QHeaderView* header, const QString& caption) {
    if (caption.isEmpty()) return 0;
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.text = caption;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
}

std::vector<ClippedText> clippedTexts(const QWidget* window) {
    std::vector<ClippedText> out;
    if (!window) return out;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!shown(w, window)) continue;
        if (const auto* l = qobject_cast<const QLabel*>(w))
            checkLabel(out, l);
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            checkButton(out, b);
        else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
            checkGroupBox(out, g);
            checkCut(out, w, window);
        } else if (const auto* h = qobject_cast<const QHeaderView*>(w))
            checkHeader(out, h);
        else
            checkCut(out, w, window);
    }
    return out;
}

QString describe(const ClippedText& c) {
    if (c.text.isEmpty())
        return c.control + QStringLiteral(" is cut by its parent: ") + QString::number(c.needed.width()) +
               QLatin1Char('x') + QString::number(c.needed.height()) + QStringLiteral(", shows ") +
               QString::number(c.available.width()) + QLatin1Char('x') +
               QString::number(c.available.height());
    return c.control + QStringLiteral(" \"") + c.text + QStringLiteral("\" needs ") +
           QString::number(c.needed.width()) + QLatin1Char('x') + QString::number(c.needed.height()) +
           QStringLiteral(", has ") + QString::number(c.available.width()) + QLatin1Char('x') +
           QString::number(c.available.height());
}

void fitOneLine(QString& text, double& points, double room, double leastPoints,
                const std::function<double(const QString&, double)>& width) {
    if (text.isEmpty() || room <= 0 || width(text, points) <= room) return;
    const double least = std::min(leastPoints, points);
    double size = points;
    for (double p = points - 0.5; p >= least - 1e-9; p -= 0.5) {
        size = p;
        if (width(text, size) <= room) {
            points = size;
            return;
        }
    }
    points = size;
    const QString ellipsis(QChar(0x2026));
    qsizetype keep = text.size();
    while (keep > 0 && width(text.left(keep).trimmed() + ellipsis, points) > room)
        --keep;
    text = text.left(keep).trimmed() + ellipsis;
}

} // namespace forms
