#pragma once

#include "platform/scene/LabelNode.h"

namespace nestovo::app {

/// Shrinks the label's font (never grows it) until its text is at most `width` points wide, so
/// a long translation stays inside its button or panel. Measures with the installed text
/// measurer; the label keeps its size when the text already fits.
void shrinkToFit(scene::LabelNode& label, double width);

}  // namespace nestovo::app
