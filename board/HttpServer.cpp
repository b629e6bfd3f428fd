#include "board/HttpServer.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>  // Boost 1.74's asio uses std::exchange without it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace nestovo::board {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

std::string lowercase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() + 0 && hexDigit(text[i + 1]) >= 0 &&
                   hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string addressText(const net::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string();
    return address.to_string();
}

// The last address of a forwarding header ("a, b, c": c is what the proxy itself saw).
std::string lastForwarded(const std::string& value) {
    const auto comma = value.rfind(',');
    std::string last = value.substr(comma == std::string::npos ? 0 : comma + 1);
    const auto first = last.find_first_not_of(" \t");
    const auto end = last.find_last_not_of(" \t");
    if (first == std::string::npos) return "";
    last = last.substr(first, end - first + 1);
    boost::system::error_code error;
    const auto address = net::ip::make_address(last, error);
    return error ? "" : addressText(address);
}

}  // namespace

std::string networkOf(const std::string& address) {
    boost::system::error_code error;
    const auto parsed = net::ip::make_address(address, error);
    if (error) return address;
    if (parsed.is_v4()) {
        auto bytes = parsed.to_v4().to_bytes();
        bytes[3] = 0;
        return net::ip::address_v4(bytes).to_string() + "/24";
    }
    auto bytes = parsed.to_v6().to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return net::ip::address_v6(bytes).to_string() + "/64";
}

std::string HttpRequest::header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

struct HttpServer::Impl {
    explicit Impl(Settings given)
        : settings(std::move(given)),
          io(std::max(1, settings.ioThreads)),
          acceptor(io),
          handlers(static_cast<std::size_t>(std::max(1, settings.handlerThreads))) {}

    // What sessions use as they end comes first: the io context, destroyed after it, ends the
    // sessions still waiting in it.
    Settings settings;
    mutable std::mutex mutex;
    std::map<std::string, std::size_t> perAddress;
    std::size_t connections = 0;
    std::atomic<bool> stopped{false};
    std::map<std::pair<std::string, std::string>, Handler> routes;
    HeaderCheck check;
    std::function<HttpResponse(int, const std::string&)> refusal = [](int status, const std::string& why) {
        return HttpResponse{status, "{\"error\": \"" + why + "\"}", {}};
    };
    Log log;
    net::io_context io;
    tcp::acceptor acceptor;
    net::thread_pool handlers;

    void accept();
    void admit(tcp::socket socket);
    void release(const std::string& address) {
        std::lock_guard lock(mutex);
        --connections;
        const auto found = perAddress.find(address);
        if (found != perAddress.end() && --found->second == 0) perAddress.erase(found);
    }
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(HttpServer::Impl& server, tcp::socket socket, std::string peer)
        : server_(server), stream_(std::move(socket)), peer_(std::move(peer)) {}
    ~Session() { server_.release(peer_); }

    void start() {
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->readHeader(); });
    }

private:
    void readHeader() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_.settings.largestHeader));
        // The body's limit is set once the headers are checked; Beast compares a declared length
        // with it as the headers end, before that check could run. (No limit, boost::none, is
        // taken for a limit below every length by Boost 1.74's parser.)
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        // One deadline for the headers and the body together: a client that trickles a byte at
        // a time is cut off at it however steadily it sends.
        stream_.expires_after(server_.settings.requestDeadline);
        http::async_read_header(stream_, buffer_, *parser_,
                                beast::bind_front_handler(&Session::onHeader, shared_from_this()));
    }

    void onHeader(beast::error_code error, std::size_t) {
        if (error == http::error::header_limit) return refuse(431, "the request's headers are too large");
        if (error == http::error::bad_content_length || error == http::error::bad_field ||
            error == http::error::bad_value || error == http::error::bad_method || error == http::error::bad_target ||
            error == http::error::bad_version || error == http::error::bad_line_ending ||
            error == http::error::bad_transfer_encoding)
            return refuse(400, "the request is not well-formed HTTP");
        if (error) return close();
        startedAt_ = std::chrono::steady_clock::now();
        const auto& head = parser_->get();
        request_ = HttpRequest{};
        request_.method = std::string(head.method_string());
        const std::string target(head.target());
        const auto question = target.find('?');
        request_.path = target.substr(0, question);
        if (question != std::string::npos) {
            std::string_view rest = std::string_view(target).substr(question + 1);
            while (!rest.empty()) {
                const auto amp = rest.find('&');
                const std::string_view pair = rest.substr(0, amp);
                const auto equals = pair.find('=');
                request_.query[decoded(pair.substr(0, equals))] =
                    equals == std::string_view::npos ? "" : decoded(pair.substr(equals + 1));
                rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
            }
        }
        for (const auto& field : head) {
            std::string name = lowercase(std::string(field.name_string()));
            // A header given twice is no header the board can rely on.
            if (request_.headers.contains(name)) return refuse(400, "the header " + name + " is given twice");
            request_.headers.emplace(std::move(name), std::string(field.value()));
        }
        request_.remoteAddress = peer_;
        const auto& settings = server_.settings;
        if (!settings.clientAddressHeader.empty() &&
            std::find(settings.trustedProxies.begin(), settings.trustedProxies.end(), peer_) !=
                settings.trustedProxies.end()) {
            const std::string forwarded = lastForwarded(request_.header(settings.clientAddressHeader));
            if (forwarded.empty()) return refuse(400, "the proxy sent no client address");
            request_.remoteAddress = forwarded;
        }
        keepAlive_ = head.keep_alive();

        std::uint64_t largestBody = 0;
        if (server_.check)
            if (auto refusal = server_.check(request_, largestBody)) {
                keepAlive_ = false;  // the body, if any, is not read: the connection cannot go on
                return write(std::move(*refusal));
            }
        // A declared length is compared here; a body in chunks, by the parser as they come.
        if (const auto length = parser_->content_length(); length && *length > largestBody)
            return refuse(413, "the request's body is larger than this request takes");
        parser_->body_limit(largestBody);
        if (parser_->is_done()) return onBody({}, 0);
        http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::onBody, shared_from_this()));
    }

    void onBody(beast::error_code error, std::size_t) {
        if (error == http::error::body_limit)
            return refuse(413, "the request's body is larger than this request takes");
        if (error) return close();
        request_.body = std::move(parser_->get().body());
        stream_.expires_never();
        net::post(server_.handlers, [self = shared_from_this()] { self->handle(); });
    }

    void handle() {
        HttpResponse response;
        const auto route = server_.routes.find({request_.method, request_.path});
        if (route == server_.routes.end()) {
            const bool known = std::any_of(server_.routes.begin(), server_.routes.end(),
                                           [&](const auto& entry) { return entry.first.second == request_.path; });
            response = known ? server_.refusal(405, "this request takes another method")
                             : server_.refusal(404, "no such request; see GET /v1/version");
        } else {
            try {
                route->second(request_, response);
            } catch (const std::exception& e) {
                response = server_.refusal(503, std::string("failed: ") + e.what());
            }
        }
        net::post(stream_.get_executor(), [self = shared_from_this(), answer = std::move(response)]() mutable {
            self->write(std::move(answer));
        });
    }

    void refuse(int status, const std::string& why) {
        keepAlive_ = false;
        if (startedAt_ == std::chrono::steady_clock::time_point{}) startedAt_ = std::chrono::steady_clock::now();
        write(server_.refusal(status, why));
    }

    void write(HttpResponse answer) {
        if (server_.log) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startedAt_).count();
            if (request_.remoteAddress.empty()) request_.remoteAddress = peer_;
            server_.log({request_, answer.status, ms});
        }
        response_ = {};
        response_.result(static_cast<unsigned>(answer.status));
        response_.version(11);
        response_.set(http::field::content_type, "application/json");
        for (const auto& [name, value] : answer.headers) response_.set(name, value);
        response_.body() = std::move(answer.body);
        response_.keep_alive(keepAlive_ && !server_.stopped);
        response_.prepare_payload();
        stream_.expires_after(server_.settings.writeDeadline);
        http::async_write(stream_, response_, beast::bind_front_handler(&Session::onWrite, shared_from_this()));
    }

    void onWrite(beast::error_code error, std::size_t) {
        if (error) return close();
        if (!response_.keep_alive()) return linger();
        startedAt_ = {};
        readHeader();
    }

    // Refused before its body was read, a client may still be sending it: closing now would
    // reset the connection and lose the answer in its buffers. The board stops sending and reads
    // (and drops) what comes for a moment, then closes.
    void linger() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(std::chrono::seconds(2));
        drain_.resize(16 * 1024);
        discard();
    }
    void discard() {
        stream_.async_read_some(net::buffer(drain_), [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return self->close();
            self->discard();
        });
    }

    void close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    HttpServer::Impl& server_;
    beast::tcp_stream stream_;
    std::string peer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    HttpRequest request_;
    bool keepAlive_ = false;
    std::chrono::steady_clock::time_point startedAt_{};
    std::vector<char> drain_;  // only while lingering
};

}  // namespace

void HttpServer::Impl::accept() {
    acceptor.async_accept(net::make_strand(io), [this](beast::error_code error, tcp::socket socket) {
        if (!error) admit(std::move(socket));
        if (acceptor.is_open()) accept();
    });
}

void HttpServer::Impl::admit(tcp::socket socket) {
    beast::error_code error;
    const auto endpoint = socket.remote_endpoint(error);
    if (error) return;
    const std::string peer = addressText(endpoint.address());
    {
        std::lock_guard lock(mutex);
        std::size_t& mine = perAddress[peer];
        if (mine >= settings.connectionsPerAddress || connections >= settings.mostConnections) {
            if (mine == 0) perAddress.erase(peer);
            // Said in a few bytes and closed: the kernel's buffer takes them without waiting.
            static const std::string kBusy =
                "HTTP/1.1 429 Too Many Requests\r\nRetry-After: 5\r\nContent-Type: application/json\r\n"
                "Connection: close\r\nContent-Length: 51\r\n\r\n{\"error\": \"too many connections from this "
                "address\"}";
            socket.non_blocking(true, error);
            net::write(socket, net::buffer(kBusy), error);
            socket.shutdown(tcp::socket::shutdown_both, error);
            return;
        }
        ++mine;
        ++connections;
    }
    std::make_shared<Session>(*this, std::move(socket), peer)->start();
}

HttpServer::HttpServer(Settings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

HttpServer::~HttpServer() {
    stop();
    impl_->handlers.join();
}

void HttpServer::route(const std::string& method, const std::string& path, Handler handler) {
    impl_->routes[{method, path}] = std::move(handler);
}

void HttpServer::setHeaderCheck(HeaderCheck check) { impl_->check = std::move(check); }

void HttpServer::setRefusal(std::function<HttpResponse(int, const std::string&)> refusal) {
    impl_->refusal = std::move(refusal);
}

void HttpServer::setLog(Log log) { impl_->log = std::move(log); }

int HttpServer::bind(const std::string& host, int port) {
    beast::error_code error;
    net::ip::address address = net::ip::make_address(host, error);
    if (error) {
        tcp::resolver resolver(impl_->io);
        const auto found = resolver.resolve(host, std::to_string(port), error);
        if (error || found.empty()) return -1;
        address = found.begin()->endpoint().address();
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    auto& acceptor = impl_->acceptor;
    acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.set_option(net::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(impl_->settings.backlog, error);
    if (error) {
        acceptor.close(error);
        return -1;
    }
    return acceptor.local_endpoint().port();
}

void HttpServer::serve() {
    impl_->accept();
    std::vector<std::thread> threads;
    for (int i = 1; i < impl_->settings.ioThreads; ++i) threads.emplace_back([this] { impl_->io.run(); });
    impl_->io.run();
    for (auto& thread : threads) thread.join();
}

void HttpServer::stop() {
    impl_->stopped = true;
    net::post(impl_->io, [this] {
        beast::error_code ignored;
        impl_->acceptor.close(ignored);
    });
    impl_->io.stop();
}

std::size_t HttpServer::connections() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->connections;
}

}  // namespace nestovo::board
