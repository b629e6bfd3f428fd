#pragma once

#include <optional>
#include <string>

namespace nestovo::app {

/// Requests to the shared board from a page, through the browser's own fetch: started at once,
/// answered while the frames go on. Only the browser edition has these.
struct PageAnswer {
    int status = 0;  // the HTTP status; 0 when the board could not be reached
    std::string body;
};

/// Starts a request (`body` empty: a GET, else a JSON POST) and gives its number; the browser
/// gives up on it after `timeoutSeconds`.
int startPageFetch(const std::string& url, const std::string& key, const std::string& body, int timeoutSeconds);
/// The answer to request `id` once the browser has it (taken: asked once), nothing while it is
/// still under way.
std::optional<PageAnswer> takePageAnswer(int id);
/// Copies the data folder to the browser's lasting storage, as after a save.
void keepPageFiles();

}  // namespace nestovo::app
