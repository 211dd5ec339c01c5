#pragma once
// The arithmetic by which the main window's two bars move the active editor: the vertical bar
// moves its canvas, the horizontal bar the canvas of a maximised window or the window itself;
// a field that gets the focus is brought into view. All measures in twips.

#include <optional>

namespace rusko {

// The canvas top for a vertical bar value; the ICS 205 canvas rests under its own toolbar.
int CanvasTopForValue(int value, bool form205);

// The bar value that puts the canvas at offset target (a positive distance moved up), given
// the bar's value now: the vertical rule jumps a further 300 past 1000, so values between
// stay at 1000 going up and 1001 going down.
int BarValueForOffset(int target, int current);

struct ScrollGeometry {
    int fieldLeft = 0, fieldTop = 0, fieldWidth = 0, fieldHeight = 0;
    int canvasTop = 0;
    int windowLeft = 0, windowWidth = 0, windowHeight = 0;
    int screenWidth = 0, treeWidth = 0;
    bool minimised = false, maximised = false;
};

struct ScrollResult {
    int canvasTop = 0;
    int windowLeft = 0;
    std::optional<int> vertical;   // the offset the vertical bar is to show
    std::optional<int> horizontal; // the horizontal bar's value
};

// A text box (short ones keep 130 twips of canvas above for their label) or a rich-text field
// (one above the view returns the form to its top).
ScrollResult ScrollTextIntoView(const ScrollGeometry& g);
ScrollResult ScrollRtfIntoView(const ScrollGeometry& g);

} // namespace rusko
