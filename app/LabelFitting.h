#pragma once

#include "platform/scene/LabelNode.h"

namespace nestovo::app {

/// Shrinks the label's font (never grows it) until its text is at most `width` points wide, so
/// a long translation stays inside its button or panel. Measures with the installed text
/// measurer; the label keeps its size when the text already fits. `width` also becomes the
/// label's maximum width, so a larger text size never pushes it out of its box.
void shrinkToFit(scene::LabelNode& label, double width);

}  // namespace nestovo::app
