#include "dalvo/posting/frmcrewpostresults.h"

#include "platform/forms/twips.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

namespace dalvo {

namespace {

constexpr int kResultsWidth = 6000; // twips
constexpr int kResultsListLeft = 120;
constexpr int kResultsListTop = 120;
constexpr int kResultsButtonWidth = 1200;
constexpr int kResultsButtonHeight = 375;
constexpr int kResultsCaptionHeight = 400;

} // namespace

frmCrewPostResults::frmCrewPostResults(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmCrewPostResults"));
    setWindowTitle(QStringLiteral("Crew Post Results"));
    setModal(true);

    lvPostResults = new QTreeWidget(this);
    lvPostResults->setObjectName(QStringLiteral("lvPostResults"));
    lvPostResults->setRootIsDecorated(false);
    lvPostResults->setUniformRowHeights(true);
    lvPostResults->setSelectionMode(QAbstractItemView::SingleSelection);
    lvPostResults->setHeaderLabels({QStringLiteral("Crew member info"), QStringLiteral("Result")});
    lvPostResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
}

void frmCrewPostResults::PostResults(const std::vector<CrewPostResult>& results) {
    m_results = results;
}

void frmCrewPostResults::showEvent(QShowEvent* event) {
    Form_Activate();
    QDialog::showEvent(event);
}

void frmCrewPostResults::Form_Activate() {
    lvPostResults->clear();
    for (const CrewPostResult& result : m_results)
        new QTreeWidgetItem(lvPostResults, {result.first, result.second});

    // Sized to its lines: one item height per member and one for the header.
    // The header line counts as one more line: a line is as tall as the taller of the two.
    const int rowPixels =
        m_results.empty() ? lvPostResults->fontMetrics().height() + 6 : lvPostResults->sizeHintForRow(0);
    const int itemPixels = std::max(rowPixels, lvPostResults->header()->sizeHint().height());
    const int itemTwips = forms::pixelsToTwipsY(itemPixels, this);
    const int fullListHeight = 50 + itemTwips * (static_cast<int>(m_results.size()) + 1);
    const int listWidth = kResultsWidth - 2 * kResultsListLeft - 120;
    // The window is 1150 twips taller than the list, its caption bar included.
    const int chromeHeight = 1150 - kResultsCaptionHeight;

    // A big crew's list would run off the screen: the window keeps to the screen and the list scrolls.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const int captionPixels =
        std::max(frameGeometry().height() - height(), forms::twipsToPixelsY(kResultsCaptionHeight, this));
    int listHeight = fullListHeight;
    if (area.isValid()) {
        const int roomTwips = forms::pixelsToTwipsY(area.height() - captionPixels, this);
        listHeight = std::max(itemTwips * 2, std::min(fullListHeight, roomTwips - chromeHeight));
    }
    lvPostResults->setVerticalScrollBarPolicy(listHeight < fullListHeight ? Qt::ScrollBarAsNeeded
                                                                          : Qt::ScrollBarAlwaysOff);
    // A long member line (names near their widths, the SSN and crew after them) shows whole: the
    // window widens to its longest line, no wider than the screen.
    const QFontMetrics metrics(lvPostResults->font());
    int info = 0, outcome = metrics.horizontalAdvance(lvPostResults->headerItem()->text(1));
    for (const CrewPostResult& result : m_results) {
        info = std::max(info, metrics.horizontalAdvance(result.first));
        outcome = std::max(outcome, metrics.horizontalAdvance(result.second));
    }
    const int cellMargin = 2 * lvPostResults->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    const int bar = listHeight < fullListHeight ? lvPostResults->verticalScrollBar()->sizeHint().width() : 0;
    const int frame = 2 * lvPostResults->frameWidth();
    const int sides = forms::twipsToPixelsX(kResultsWidth - listWidth, this);
    int listPixels =
        std::max(forms::twipsToPixelsX(listWidth, this), info + outcome + 3 * cellMargin + bar + frame);
    if (area.isValid()) listPixels = std::min(listPixels, area.width() - sides - 8);
    // The result column keeps room beyond its text, so the lines need no sideways scrolling.
    const int infoPixels = std::max(forms::twipsToPixelsX(listWidth * 2 / 3, this),
                                    listPixels - bar - frame - outcome - 2 * cellMargin);
    const int windowPixels = listPixels + sides;
    const QRect listAt =
        forms::twipsToPixels(QRect(kResultsListLeft, kResultsListTop, listWidth, listHeight), this);
    lvPostResults->setGeometry(listAt.left(), listAt.top(), listPixels, listAt.height());
    // The two columns fill the list exactly: the last does not stretch to a width of its own.
    lvPostResults->header()->setStretchLastSection(false);
    lvPostResults->setColumnWidth(0, infoPixels);
    lvPostResults->setColumnWidth(1, std::max(outcome + cellMargin, listPixels - frame - bar - infoPixels));
    const QRect okAt =
        forms::twipsToPixels(QRect(0, listHeight + 150, kResultsButtonWidth, kResultsButtonHeight), this);
    cmdOk->setGeometry((windowPixels - okAt.width()) / 2, okAt.top(), okAt.width(), okAt.height());
    setFixedSize(windowPixels, forms::twipsToPixelsY(listHeight + chromeHeight, this));

    // Centred on the screen, its caption bar inside it.
    if (area.isValid()) {
        const int outer = height() + captionPixels;
        move(area.left() + (area.width() - width()) / 2,
             area.top() + std::max(0, (area.height() - outer) / 2));
    }
}

} // namespace dalvo
