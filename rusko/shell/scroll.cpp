#include "rusko/shell/scroll.h"

#include <cmath>
#include <cstdlib>

namespace rusko {

int CanvasTopForValue(int value, bool form205) {
    if (form205) return value <= 1000 ? 420 - value : -value - 100;
    return value <= 1000 ? -value : -value - 300;
}

int BarValueForOffset(int target, int current) {
    if (target <= 1000) return target;
    if (target >= 1301) return target - 300;
    // Between the two: the nearer value on the side the field lies, so its edge stays seen.
    const int currentOffset = -CanvasTopForValue(current, false);
    return target < currentOffset ? 1000 : 1001;
}

namespace {

ScrollResult bringIntoView(const ScrollGeometry& g, bool textBox) {
    ScrollResult r{g.canvasTop, g.windowLeft, std::nullopt, std::nullopt};
    const int scrollTop = std::abs(g.canvasTop);
    const int scrollLeft = std::abs(g.windowLeft);
    const bool vertical = textBox || !g.minimised;
    if (vertical && g.fieldTop + g.fieldHeight > g.windowHeight - 988 + scrollTop) {
        const int d = g.fieldTop + g.fieldHeight + 1000 - (scrollTop + g.windowHeight);
        r.canvasTop -= d;
        r.vertical = -r.canvasTop;
    }
    if (vertical && g.fieldTop < scrollTop) {
        if (textBox) {
            const int d = g.fieldHeight >= 316 ? g.fieldTop - scrollTop : g.fieldTop - 130 - scrollTop;
            r.canvasTop -= d;
            r.vertical = -r.canvasTop;
        } else {
            r.canvasTop -= g.fieldTop - scrollTop;
            r.vertical = 0;
            r.canvasTop = 0;
        }
    }
    if (!g.minimised && !g.maximised) {
        if (g.fieldLeft + g.fieldWidth > g.screenWidth - g.treeWidth) {
            r.windowLeft -= g.windowWidth - g.fieldLeft - 700;
            r.horizontal = -r.windowLeft;
        }
        if (g.windowLeft < 0 && g.fieldLeft < scrollLeft) {
            r.windowLeft -= g.fieldLeft - scrollLeft;
            r.horizontal = -r.windowLeft;
        }
    }
    return r;
}

} // namespace

ScrollResult ScrollTextIntoView(const ScrollGeometry& g) {
    return bringIntoView(g, true);
}

ScrollResult ScrollRtfIntoView(const ScrollGeometry& g) {
    return bringIntoView(g, false);
}

} // namespace rusko
