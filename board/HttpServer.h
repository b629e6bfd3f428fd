#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nestovo::board {

/// One request as the board's handlers see it: read whole, its headers checked first.
struct HttpRequest {
    std::string method;
    std::string path;                            // the target without its query
    std::map<std::string, std::string> query;    // name=value pairs of the query, decoded
    std::map<std::string, std::string> headers;  // names in lowercase
    std::string body;
    std::string remoteAddress;  // the client's address (see HttpServer::Settings::clientAddressHeader)

    /// A header's value, or "" (`name` in lowercase).
    std::string header(const std::string& name) const;
};

/// An answer: its status, JSON body and extra headers.
struct HttpResponse {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

/// The network an address belongs to, as limits per network see it: a /24 for IPv4, a /64 for
/// IPv6 (what one subscriber is usually given); the address itself when it is no address.
std::string networkOf(const std::string& address);

/// The board's HTTP/1.1 server on Boost.Beast. Connections are read on a few threads of their own
/// while handlers run on a pool, so a handler that waits (on a replay) never holds up reading. A
/// whole request (headers and body) must arrive within a deadline, an address has a bounded number
/// of connections, and the headers are checked before any of the body is read: a client that
/// trickles bytes, opens many connections or sends a large body to an open route is cut off early
/// and costs the board little.
class HttpServer {
public:
    struct Settings {
        int handlerThreads = 64;
        int ioThreads = 2;
        std::chrono::milliseconds requestDeadline{10000};  // from the first byte to the last of a request
        std::chrono::milliseconds writeDeadline{30000};
        std::size_t connectionsPerAddress = 32;
        std::size_t mostConnections = 10000;
        int backlog = 512;
        std::size_t largestHeader = 8 * 1024;
        // Behind a reverse proxy: the header (lowercase, e.g. "x-forwarded-for") whose last
        // address is the client's, believed only from these proxies' own addresses.
        std::string clientAddressHeader;
        std::vector<std::string> trustedProxies;
    };
    /// A handler may take the request's body (a large one is let go once it is read).
    using Handler = std::function<void(HttpRequest&, HttpResponse&)>;
    /// Looks at a request's headers before its body is read: a refusal to answer with at once, or
    /// nothing and the largest body the request may have.
    using HeaderCheck = std::function<std::optional<HttpResponse>(const HttpRequest&, std::uint64_t& largestBody)>;
    /// Writes one line about an answered request (its fields are the caller's to format).
    struct Served {
        const HttpRequest& request;
        int status;
        double milliseconds;
    };
    using Log = std::function<void(const Served&)>;

    explicit HttpServer(Settings settings);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    void route(const std::string& method, const std::string& path, Handler handler);
    void setHeaderCheck(HeaderCheck check);
    /// Answers requests that have no route, and failures the server meets itself.
    void setRefusal(std::function<HttpResponse(int status, const std::string& why)> refusal);
    void setLog(Log log);

    /// Binds `host`:`port` (port 0: any free one). Returns the port, or -1 when it cannot bind.
    int bind(const std::string& host, int port);
    /// Serves until `stop`. Blocks.
    void serve();
    /// Ends `serve` from any thread.
    void stop();

    /// Connections open now.
    std::size_t connections() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace nestovo::board
