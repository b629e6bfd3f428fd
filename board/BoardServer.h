#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "board/BoardMetrics.h"
#include "board/BoardStore.h"
#include "board/HttpServer.h"
#include "board/RateLimiter.h"
#include "board/RequestReader.h"
#include "board/VerifierPool.h"

namespace nestovo::board {

/// The board's HTTP/JSON API over a store and a verifier pool. Every answer is one JSON object
/// (but /metrics, Prometheus text); a refusal is {"error": "..."} with a 4xx status and changes
/// nothing, and a failure on the board's own side is 503 with Retry-After.
class BoardServer {
public:
    struct Settings {
        std::size_t maxUploadBytes = 16u * 1024u * 1024u;
        double submissionsPerMinute = 30.0;  // per player key
        double submissionBurst = 30.0;
        double registrationsPerMinute = 10.0;  // per network (a /24 or a /64)
        double registrationBurst = 20.0;
        double allRegistrationsPerMinute = 600.0;  // for the whole board, a minute's worth at once
        int httpThreads = 64;                      // requests answered at once; half of them at most wait on replays
        HttpServer::Settings http;                 // connections: deadlines, limits per address, a proxy's header
    };

    BoardServer(BoardStore& store, VerifierPool& verifier, Settings settings);
    ~BoardServer();

    /// Binds `host`:`port` (port 0: any free one). Returns the port, or -1 when it cannot bind.
    int bind(const std::string& host, int port);
    /// Serves until `stop`. Blocks.
    void serve();
    /// Ends `serve` from any thread.
    void stop();

private:
    void routes();

    BoardStore& store_;
    VerifierPool& verifier_;
    Settings settings_;
    RateLimiter submissions_;
    RateLimiter registrations_;
    RateLimiter allRegistrations_;
    BoardMetrics metrics_;
    std::unique_ptr<HttpServer> http_;
};

}  // namespace nestovo::board
