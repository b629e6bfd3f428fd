#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nestovo::app {

/// One line of the shared board, as the board answered it (every score on it was verified by
/// replaying the player's touches).
struct BoardStanding {
    long long rank = 0;
    std::string name;
    long long score = 0;
};

/// What the game knows of the shared board: whether one is chosen, the player's place on it and
/// the top of it, as of the board's last answer. The board session keeps it on the main thread for
/// the dashboard and the automation interface.
struct BoardStatus {
    bool enabled = false;  // a board is chosen (--board or the settings)
    std::string url;
    std::string player;  // the display name, empty until the player joined
    std::optional<long long> rank;
    std::optional<long long> best;
    std::vector<BoardStanding> top;
    int queued = 0;                    // submissions waiting in the data directory
    bool reachable = false;            // the last attempt reached the board
    std::string lastRefusal;           // the board's last refusal, if any
    std::string trouble;               // why the board's answers are not being taken now, if so
    std::vector<std::string> notices;  // lines for the player since the last status (files set aside)
};

}  // namespace nestovo::app
