#include "app/board/PageFetch.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

// The answers wait in the page (Module.nestovoBoardAnswers) until the game takes them. A request
// that fails in the browser (no network, refused, timed out, blocked by the page's origin rules)
// is answered with status 0. The JavaScript is kept from the C++ formatter, which splits its `===`
// and breaks the page's link.
// clang-format off
EM_JS(int, nestovo_board_fetch, (const char* url, const char* key, const char* body, int timeoutMs), {
    var answers = Module.nestovoBoardAnswers || (Module.nestovoBoardAnswers = {});
    Module.nestovoBoardRequests = (Module.nestovoBoardRequests || 0) + 1;
    var id = Module.nestovoBoardRequests;
    var text = UTF8ToString(body);
    var headers = {};
    var bearer = UTF8ToString(key);
    if (bearer) headers['Authorization'] = 'Bearer ' + bearer;
    var init = {method : text ? 'POST' : 'GET', headers : headers, cache : 'no-store', credentials : 'omit'};
    if (text) {
        headers['Content-Type'] = 'application/json';
        init.body = text;
    }
    if (typeof AbortController === 'function') {
        var controller = new AbortController();
        init.signal = controller.signal;
        setTimeout(function() { controller.abort(); }, timeoutMs);
    }
    try {
        fetch(UTF8ToString(url), init)
            .then(function(response) {
                return response.text().then(
                    function(answer) { answers[id] = {status : response.status, body : answer}; });
            })
            .catch(function() { answers[id] = {status : 0, body : ""}; });
    } catch (error) {
        answers[id] = {status : 0, body : ""};
    }
    return id;
});
// clang-format on

// -1 while request `id` is under way, else its status.
EM_JS(int, nestovo_board_status, (int id), {
    var answer = Module.nestovoBoardAnswers && Module.nestovoBoardAnswers[id];
    return answer ? answer.status : -1;
});

EM_JS(int, nestovo_board_body_size, (int id), { return lengthBytesUTF8(Module.nestovoBoardAnswers[id].body) + 1; });

EM_JS(void, nestovo_board_take_body, (int id, char* out, int size), {
    stringToUTF8(Module.nestovoBoardAnswers[id].body, out, size);
    delete Module.nestovoBoardAnswers[id];
});

namespace nestovo::app {

int startPageFetch(const std::string& url, const std::string& key, const std::string& body, int timeoutSeconds) {
    return nestovo_board_fetch(url.c_str(), key.c_str(), body.c_str(), timeoutSeconds * 1000);
}

std::optional<PageAnswer> takePageAnswer(int id) {
    const int status = nestovo_board_status(id);
    if (status < 0) return std::nullopt;
    PageAnswer answer;
    answer.status = status;
    const int size = nestovo_board_body_size(id);
    std::string body(static_cast<std::size_t>(size), '\0');
    nestovo_board_take_body(id, body.data(), size);
    body.pop_back();  // the terminating zero
    answer.body = std::move(body);
    return answer;
}

void keepPageFiles() {
    EM_ASM({
        if (Module.nestovoStore) Module.nestovoStore();
    });
}

}  // namespace nestovo::app

#endif
