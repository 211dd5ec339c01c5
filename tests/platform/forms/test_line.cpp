// The line control: its ends in twips and the box it covers.
#include "platform/forms/line.h"
#include "platform/forms/twips.h"

#include "formstest.h"

#include <gtest/gtest.h>

using namespace forms;

namespace {

TEST(Line, EndsInTwipsPlaceTheBoxItCovers) {
    QWidget canvas;
    canvas.resize(800, 800);
    const struct {
        int x1, y1, x2, y2;
    } cases[] = {{0, 5865, 10935, 5865}, {4080, 0, 4080, 840}, {10935, 1560, 0, 1560}};
    for (const auto& c : cases) {
        Line line(&canvas, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(line.X1(), c.x1);
        EXPECT_EQ(line.Y1(), c.y1);
        EXPECT_EQ(line.X2(), c.x2);
        EXPECT_EQ(line.Y2(), c.y2);
        EXPECT_EQ(line.x(), twipsToPixelsX(std::min(c.x1, c.x2), &canvas));
        EXPECT_EQ(line.y(), twipsToPixelsY(std::min(c.y1, c.y2), &canvas));
        EXPECT_GE(line.width(), 1);
        EXPECT_GE(line.height(), 1);
    }
    // Moving one end moves the box: a boundary line dragged down 45 twips.
    Line moved(&canvas, 0, 5865, 10935, 5865);
    moved.setY1(5910);
    moved.setY2(5910);
    EXPECT_EQ(moved.y(), twipsToPixelsY(5910, &canvas));
    moved.setBorderColor(Qt::red);
    moved.setBorderWidth(2);
    EXPECT_EQ(moved.borderColor(), QColor(Qt::red));
    EXPECT_EQ(moved.height(), 2);
}

} // namespace
