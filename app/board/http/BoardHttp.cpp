// The module that talks HTTP(S) to a board through cpp-httplib (see BoardHttpAbi.h).
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <httplib.h>

#include "app/board/http/BoardHttpAbi.h"

namespace {

// Every request under way, so that a deadline or a quit can end it: cpp-httplib's own timeouts
// count each read alone, and a board sending a byte now and then would hold a request for ever.
std::mutex guard;
std::condition_variable changed;
std::set<unsigned long long> cancelled;

void copyHeader(const httplib::Response& response, const char* name, char* out, std::size_t size) {
    const std::string value = response.get_header_value(name);
    const std::size_t length = std::min(value.size(), size - 1);
    std::memcpy(out, value.data(), length);
    out[length] = '\0';
}

int retryAfterOf(const httplib::Response& response) {
    const std::string value = response.get_header_value("Retry-After");
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoi(value.c_str());
}

int exchange(const NestovoBoardHttpQuery& query, NestovoBoardHttpAnswer& answer) {
    std::unique_ptr<httplib::ClientImpl> http;
    if (std::strcmp(query.scheme, "https") == 0)
        http = std::make_unique<httplib::SSLClient>(query.host, query.port);
    else if (std::strcmp(query.scheme, "http") == 0)
        http = std::make_unique<httplib::ClientImpl>(query.host, query.port);
    else
        return 0;
    http->set_connection_timeout(query.connectSeconds, 0);
    http->set_read_timeout(std::max(1, query.deadlineMilliseconds / 1000), 0);
    http->set_write_timeout(std::max(1, query.deadlineMilliseconds / 1000), 0);
    // The board's answers are small: taken as they are, never inflated (a few compressed bytes
    // can stand for gigabytes).
    http->set_decompress(false);
    httplib::Headers headers{{"Accept-Encoding", "identity"}};
    if (query.authorization && *query.authorization) headers.emplace("Authorization", query.authorization);

    bool done = false;
    {
        std::lock_guard lock(guard);
        if (cancelled.count(query.group)) return 0;
    }
    // The watch: ends the request at its deadline, or at once when the game quits.
    std::thread watch([&] {
        std::unique_lock lock(guard);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(query.deadlineMilliseconds);
        const auto over = [&] { return cancelled.count(query.group) > 0; };
        if (!changed.wait_until(lock, deadline, [&] { return done || over(); }) || over()) http->stop();
    });

    std::string body;
    bool tooLarge = false;
    const auto receive = [&](const char* data, std::size_t size) {
        if (body.size() + size > query.largestAnswer) {
            tooLarge = true;
            return false;
        }
        body.append(data, size);
        return true;
    };
    httplib::Request request;
    request.method = query.bodySize == 0 ? "GET" : "POST";
    request.path = query.path;
    request.headers = headers;
    if (query.bodySize != 0) {
        request.body.assign(query.body, query.bodySize);
        request.set_header("Content-Type", "application/json");
    }
    request.content_receiver = [&](const char* data, std::size_t size, uint64_t, uint64_t) {
        return receive(data, size);
    };
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    const bool sent = http->send(request, response, error);
    {
        std::lock_guard lock(guard);
        done = true;
    }
    changed.notify_all();
    watch.join();
    if (!sent && !tooLarge) return 0;

    answer.status = response.status;
    copyHeader(response, "Content-Type", answer.contentType, sizeof answer.contentType);
    copyHeader(response, "Content-Encoding", answer.contentEncoding, sizeof answer.contentEncoding);
    answer.retryAfterSeconds = retryAfterOf(response);
    answer.tooLarge = tooLarge ? 1 : 0;
    if (tooLarge) body.clear();
    answer.body = static_cast<char*>(std::malloc(body.size() + 1));
    if (!answer.body) return 0;
    std::memcpy(answer.body, body.data(), body.size());
    answer.body[body.size()] = '\0';
    answer.bodySize = body.size();
    return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int nestovo_board_http_exchange2(const NestovoBoardHttpQuery* query,
                                                                                   NestovoBoardHttpAnswer* answer) {
    if (!query || !answer) return 0;
    *answer = NestovoBoardHttpAnswer{};
    try {
        return exchange(*query, *answer);
    } catch (...) {
        // Nothing may unwind into the game through a C function.
        std::free(answer->body);
        *answer = NestovoBoardHttpAnswer{};
        return 0;
    }
}

extern "C" __attribute__((visibility("default"))) void nestovo_board_http_free2(char* body) { std::free(body); }

extern "C" __attribute__((visibility("default"))) void nestovo_board_http_cancel2(unsigned long long group) {
    {
        std::lock_guard lock(guard);
        cancelled.insert(group);
    }
    changed.notify_all();
}

// The three agree with the header's types.
[[maybe_unused]] static const NestovoBoardHttpExchange2 kExchangeMatches = &nestovo_board_http_exchange2;
[[maybe_unused]] static const NestovoBoardHttpFree2 kFreeMatches = &nestovo_board_http_free2;
[[maybe_unused]] static const NestovoBoardHttpCancel2 kCancelMatches = &nestovo_board_http_cancel2;
