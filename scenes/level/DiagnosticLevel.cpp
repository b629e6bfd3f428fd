/*
 * Grows the tower through one capped step that counts, logs and saves, shared by the set-up,
 * restart and catch hooks; the other hooks only write to the console.
 */
#include "scenes/level/DiagnosticLevel.h"

#include <string>

#include "platform/core/Console.h"

namespace nestovo::level {

void DiagnosticLevel::addPerch() {
    if (game_.stack.perchCount >= perchMaximum_) return;
    ++game_.stack.perchCount;
    Console::line("Perch added");
    game_.save();
}

void DiagnosticLevel::onPerchCountZeroAtSetUp() { addPerch(); }

void DiagnosticLevel::onPerchCountClearedAtRestart() { addPerch(); }

// A catch adds at most one perch: 3 birds on 2 perches make it 3, while 3 on 3 change nothing.
void DiagnosticLevel::raisePerchCountAfterCatch() {
    // addPerch keeps the perch maximum itself.
    if (game_.stack.perchCount < static_cast<int>(game_.stack.birds.size())) addPerch();
}

void DiagnosticLevel::onStarterAdded() { Console::line("Added new starter"); }

void DiagnosticLevel::onEggPositionChosen(int position) {
    Console::line("Egg sprite index:");
    Console::line(std::to_string(position));
}

void DiagnosticLevel::onCloudWeather() { Console::line("Weather event"); }

}  // namespace nestovo::level
