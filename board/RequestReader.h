#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nestovo::board {

/// A request the board refuses: the HTTP status and one plain line saying why.
struct Refusal {
    int status = 400;
    std::string message;
};

/// POST /v1/players: a player asks for a place on the board.
struct Registration {
    std::string name;     // as shown
    std::string nameKey;  // as compared for uniqueness (lowercase)
    // As a reader tells names apart: lowercase, with i, l and 1 one letter (l) and o and 0 one
    // (o), so that "AIice" cannot pass for "Alice" nor "B0b" for "Bob".
    std::string lookKey;
    // The client's random join token (64 hex digits), when it sends one: the same join sent again
    // after its answer was lost carries the same token and gets a key for the same player.
    std::optional<std::string> token;
};

/// POST /v1/submissions: a recording since the player's last verified state and what it claims.
struct Submission {
    std::string game;                  // the game's version that recorded it
    std::string start;                 // the state it starts from: "new" or the save file's SHA-256
    std::vector<std::int64_t> scores;  // every score the game reported while recording, in order
    std::string recording;             // the game's replay format, whole lines
};

/// The limits of what the board reads.
struct RequestLimits {
    std::size_t nameMinChars = 3;
    std::size_t nameMaxChars = 20;
    std::size_t mostScores = 1000;  // the game's own record keeps as many
};

/// Reads a registration body: its name and, if given, its token. Names are letters, digits, single spaces and . _ -
/// (never two of those marks together, never at either end): what a board shows, nothing that looks like code.
std::variant<Registration, Refusal> readRegistration(std::string_view body, const RequestLimits& limits = {});
/// Reads a submission body: exactly its four keys, each of its type.
std::variant<Submission, Refusal> readSubmission(std::string_view body, const RequestLimits& limits = {});
/// The key of an "Authorization: Bearer KEY" header (64 lowercase hex digits), if it is one.
std::optional<std::string> readBearerKey(std::string_view header);

/// The look-alike key of a lowercase name key (see Registration::lookKey).
std::string lookAlikeKey(std::string nameKey);

/// The name rule alone: nothing when `name` may be shown, else why not.
std::optional<std::string> nameProblem(std::string_view name, const RequestLimits& limits = {});

}  // namespace nestovo::board
