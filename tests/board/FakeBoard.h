#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace nestovo::board::testing {

/// Something answering at a board's address on 127.0.0.1: each route answers what the test
/// says (the board's own answers, or a portal's, a proxy's, a hostile board's), and every request
/// is counted.
class FakeBoard {
public:
    struct Answer {
        int status = 200;
        std::string contentType = "application/json";
        std::string body;
        std::map<std::string, std::string> headers;
        bool hang = false;  // never answers, until the fake board goes
    };
    /// What a route answers to its request number `n` (0 for the first).
    using Route = std::function<Answer(int n, const httplib::Request&)>;

    FakeBoard() {
        const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            Route route;
            int n = 0;
            {
                std::lock_guard lock(mutex_);
                n = counts_[req.path]++;
                bodies_[req.path].push_back(req.body);
                if (routes_.count(req.path)) route = routes_[req.path];
            }
            const Answer answer = route ? route(n, req) : Answer{404, "text/html", "<html>no</html>", {}, false};
            if (answer.hang) {
                std::unique_lock lock(mutex_);
                released_.wait(lock, [this] { return stopping_; });
                return;
            }
            res.status = answer.status;
            for (const auto& [name, value] : answer.headers) res.set_header(name, value);
            res.set_content(answer.body, answer.contentType);
        };
        server_.Get(R"(/.*)", handle);
        server_.Post(R"(/.*)", handle);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~FakeBoard() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    FakeBoard(const FakeBoard&) = delete;
    FakeBoard& operator=(const FakeBoard&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void route(const std::string& path, Route route) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(route);
    }
    void answer(const std::string& path, Answer answer) {
        route(path, [answer](int, const httplib::Request&) { return answer; });
    }
    int count(const std::string& path) {
        std::lock_guard lock(mutex_);
        return counts_[path];
    }
    int total() {
        std::lock_guard lock(mutex_);
        int all = 0;
        for (const auto& [path, n] : counts_) all += n;
        return all;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> counts_;
    std::map<std::string, std::vector<std::string>> bodies_;
};

/// The board's own answers to the client's requests.
inline FakeBoard::Answer boardJson(int status, const std::string& body) {
    return {status, "application/json", body, {}, false};
}
/// Any other answer.
inline FakeBoard::Answer otherAnswer(int status, const std::string& type, const std::string& body,
                                     std::map<std::string, std::string> headers = {}) {
    return {status, type, body, std::move(headers), false};
}
inline const std::string kKey(64, 'a');
inline const std::string kStanding = R"({"name":"Wren","best":10,"rank":1,"verified":true})";
inline const std::string kTop = R"({"top":[{"rank":1,"name":"Wren","score":10,"verified":true}]})";
inline const std::string kAccepted = R"({"accepted":true,"verified":true,"scores":[10],"best":10,"rank":1})";

}  // namespace nestovo::board::testing
