#include "app/LabelFitting.h"

#include <cmath>

namespace nestovo::app {

void shrinkToFit(scene::LabelNode& label, double width) {
    label.setMaximumWidth(width);  // larger text grows the label only this far
    // Text width is close to proportional to the font size, but hinting and rounding are not: a
    // few rounds of scaling, each a little under the ratio, settle it.
    for (int round = 0; round < 6; ++round) {
        const double measured = label.textBox().width;
        if (measured <= width || measured <= 0.0 || width <= 0.0) return;
        label.setFontSize(std::floor(label.fontSize() * width / measured * 0.98 * 2.0) / 2.0);
    }
}

}  // namespace nestovo::app
