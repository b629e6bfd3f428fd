#include "board/BoardServer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include <nlohmann/json.hpp>

#include "board/Hashing.h"

namespace nestovo::board {

namespace {

using Json = nlohmann::ordered_json;

void answer(HttpResponse& res, int status, const Json& body) {
    res.status = status;
    res.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void refuse(HttpResponse& res, const Refusal& refusal) { answer(res, refusal.status, {{"error", refusal.message}}); }

// A "not now" (a limit, or the board's own trouble): the client keeps what it sent and sends it
// again after `seconds`.
void later(HttpResponse& res, int status, const std::string& why, int seconds) {
    res.headers.emplace_back("Retry-After", std::to_string(seconds));
    refuse(res, {status, why});
}

// The largest join body: a name and a token, with room to spare.
constexpr std::uint64_t kLargestJoin = 4096;

// The declared body length; an unreadable one counts as too large.
std::uint64_t contentLength(const HttpRequest& req) {
    const std::string text = req.header("content-length");
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::numeric_limits<std::uint64_t>::max();
    return std::stoull(text);
}

Json rankJson(const std::optional<std::int64_t>& rank) { return rank ? Json(*rank) : Json(nullptr); }

}  // namespace

BoardServer::BoardServer(BoardStore& store, VerifierPool& verifier, Settings settings)
    : store_(store),
      verifier_(verifier),
      settings_(settings),
      submissions_(settings.submissionsPerMinute, settings.submissionBurst),
      registrations_(settings.registrationsPerMinute, settings.registrationBurst),
      allRegistrations_(settings.allRegistrationsPerMinute, settings.allRegistrationsPerMinute),
      http_(std::make_unique<HttpServer>([&] {
          HttpServer::Settings http = settings.http;
          http.handlerThreads = settings.httpThreads;
          return http;
      }())) {
    routes();
}

// Defined here because the header only declares httplib::Server, and unique_ptr needs the complete
// type to delete it.
BoardServer::~BoardServer() = default;

int BoardServer::bind(const std::string& host, int port) { return http_->bind(host, port); }

void BoardServer::serve() { http_->serve(); }

void BoardServer::stop() { http_->stop(); }

void BoardServer::routes() {
    HttpServer& http = *http_;
    store_.setMetrics(&metrics_);
    // One line a request, as JSON, on the board's standard error.
    http.setLog([this](const HttpServer::Served& served) {
        metrics_.request(served.request.path, served.status, served.milliseconds / 1000.0);
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        char at[32];
        std::strftime(at, sizeof at, "%Y-%m-%dT%H:%M:%SZ", &utc);
        const Json line = {{"at", at},
                           {"method", served.request.method.substr(0, 16)},
                           {"path", served.request.path.substr(0, 64)},
                           {"status", served.status},
                           {"ms", std::round(served.milliseconds * 10.0) / 10.0},
                           {"address", served.request.remoteAddress}};
        const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
        std::fwrite(text.data(), 1, text.size(), stderr);
    });
    // Answers the server makes by itself (too large, no such route, a handler that threw) are
    // JSON too; a failure of the board's own is "try again".
    http.setRefusal([this](int status, const std::string& why) {
        HttpResponse res;
        if (status == 413)
            refuse(res, {413, "the request is larger than this request takes (a submission: at most " +
                                  std::to_string(settings_.maxUploadBytes) + " bytes)"});
        else if (status >= 500) {
            std::fprintf(stderr, "nestovo-board: a request %s\n", why.c_str());
            later(res, 503, "the board could not answer just now; send again later", 5);
        } else
            refuse(res, {status, why});
        return res;
    });

    // Checked as soon as the headers are in, before the body is read: a join is a few bytes, and
    // only a player's key may send a large body.
    http.setHeaderCheck([this](const HttpRequest& req, std::uint64_t& largestBody) -> std::optional<HttpResponse> {
        HttpResponse res;
        largestBody = 0;
        if (req.method != "POST") return std::nullopt;
        if (req.path == "/v1/players") {
            const bool sized = !req.header("content-length").empty() && req.header("transfer-encoding").empty();
            if (!sized || contentLength(req) > kLargestJoin) {
                refuse(res,
                       {413, "a join is at most " + std::to_string(kLargestJoin) + " bytes, with its length given"});
                return res;
            }
            largestBody = kLargestJoin;
        } else if (req.path == "/v1/submissions") {
            try {
                const auto key = readBearerKey(req.header("authorization"));
                if (!key || !store_.playerByKeyHash(sha256Hex(*key))) {
                    refuse(res, {401, "a player key is needed: \"Authorization: Bearer KEY\" (64 hex digits)"});
                    return res;
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "nestovo-board: a key could not be looked up: %s\n", e.what());
                later(res, 503, "the board could not answer just now; send again later", 5);
                return res;
            }
            largestBody = settings_.maxUploadBytes;
        }
        return std::nullopt;
    });

    http.route("GET", "/v1/version", [](const HttpRequest&, HttpResponse& res) {
        answer(res, 200, {{"game", NESTOVO_GAME_VERSION}, {"schema", BoardStore::latestSchemaVersion()}});
    });

    // For a load balancer and an operator: the database answers, and what the replays are doing.
    http.route("GET", "/v1/health", [this](const HttpRequest&, HttpResponse& res) {
        const Json replays = {{"workers", verifier_.settings().workers},
                              {"running", verifier_.running()},
                              {"queued", verifier_.queued()}};
        if (!store_.healthy()) return answer(res, 503, {{"ok", false}, {"database", false}, {"replays", replays}});
        answer(res, 200, {{"ok", true}, {"database", true}, {"replays", replays}});
    });

    http.route("GET", "/metrics", [this](const HttpRequest&, HttpResponse& res) {
        res.status = 200;
        res.body = metrics_.text(verifier_.queued(), verifier_.running(), http_->connections());
        res.headers.emplace_back("Content-Type", "text/plain; version=0.0.4");
    });

    http.route("POST", "/v1/players", [this](const HttpRequest& req, HttpResponse& res) {
        // Limited per network (many addresses are cheap to one party, a network less so) and for
        // the whole board; only a join that makes a player counts, so refused names use up nothing.
        const std::string network = "network " + networkOf(req.remoteAddress);
        if (!registrations_.available(network))
            return later(res, 429, "too many new players from this network; wait a minute", 60);
        if (!allRegistrations_.available("all"))
            return later(res, 429, "too many new players just now; wait a minute", 60);
        auto read = readRegistration(req.body);
        if (auto* refusal = std::get_if<Refusal>(&read)) return refuse(res, *refusal);
        const Registration& registration = std::get<Registration>(read);
        const std::string key = newPlayerKey();
        const std::optional<std::string> tokenHash =
            registration.token ? std::optional<std::string>(sha256Hex(*registration.token)) : std::nullopt;
        if (store_.createPlayer(registration.name, registration.nameKey, sha256Hex(key), tokenHash)) {
            registrations_.allow(network);
            allRegistrations_.allow("all");
            // The key is said once, here; the board keeps only its hash.
            return answer(res, 201, {{"name", registration.name}, {"key", key}});
        }
        // The name is taken; by this very join, sent again, when its token matches: its first
        // answer never arrived, so nobody holds the key it said, and a fresh one replaces it.
        if (tokenHash)
            if (const auto name = store_.rejoin(registration.nameKey, *tokenHash, sha256Hex(key)))
                return answer(res, 201, {{"name", *name}, {"key", key}});
        refuse(res, {409, "the name \"" + registration.name + "\" is taken"});
    });

    // The player behind a request's key, or the refusal to answer with.
    const auto caller = [this](const HttpRequest& req) -> std::variant<PlayerRecord, Refusal> {
        const auto key = readBearerKey(req.header("authorization"));
        if (!key) return Refusal{401, "a player key is needed: \"Authorization: Bearer KEY\" (64 hex digits)"};
        const std::string keyHash = sha256Hex(*key);
        if (!submissions_.allow(keyHash)) return Refusal{429, "too many requests with this key; wait a minute"};
        auto player = store_.playerByKeyHash(keyHash);
        if (!player) return Refusal{401, "the board knows no player with this key"};
        // The key arrived: the join is done, and sending it again must not hand out another key.
        if (player->joinTokenOpen) store_.forgetJoinToken(player->id);
        return *player;
    };

    http.route("GET", "/v1/me", [this, caller](const HttpRequest& req, HttpResponse& res) {
        auto who = caller(req);
        if (auto* refusal = std::get_if<Refusal>(&who)) return refuse(res, *refusal);
        const PlayerRecord& player = std::get<PlayerRecord>(who);
        answer(res, 200,
               {{"name", player.name},
                {"best", player.best ? Json(*player.best) : Json(nullptr)},
                {"rank", rankJson(store_.rankOf(player.id))},
                {"verified", true},
                {"relaxed", player.bestRelaxed},
                {"state", player.endHash},
                {"base", player.baseHash}});
    });

    http.route("GET", "/v1/top", [this](const HttpRequest& req, HttpResponse& res) {
        int count = 10;
        if (req.query.contains("count")) {
            const std::string text = req.query.at("count");
            if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(text) < 1 || std::stoi(text) > 100)
                return refuse(res, {400, "count is a whole number from 1 to 100"});
            count = std::stoi(text);
        }
        Json top = Json::array();
        for (const auto& standing : store_.top(count))
            top.push_back({{"rank", standing.rank},
                           {"name", standing.name},
                           {"score", standing.score},
                           {"verified", true},
                           {"relaxed", standing.relaxed}});
        answer(res, 200, {{"top", std::move(top)}});
    });

    http.route("POST", "/v1/submissions", [this, caller](HttpRequest& req, HttpResponse& res) {
        auto who = caller(req);
        if (auto* refusal = std::get_if<Refusal>(&who)) return refuse(res, *refusal);
        const PlayerRecord& player = std::get<PlayerRecord>(who);
        auto read = readSubmission(req.body);
        std::string().swap(req.body);  // read: only the recording is kept, once
        if (auto* refusal = std::get_if<Refusal>(&read)) return refuse(res, *refusal);
        Submission& submission = std::get<Submission>(read);
        if (submission.game != NESTOVO_GAME_VERSION)
            return refuse(res, {422, "this board verifies game " + std::string(NESTOVO_GAME_VERSION) +
                                         "; a recording of game \"" + submission.game.substr(0, 64) +
                                         "\" cannot be replayed here"});

        // A recording starts from a new game, from where the player's last verified run ended (the
        // next session) or from where it began (a longer recording of the same session).
        std::optional<std::string> startSave;
        if (submission.start == player.endHash)
            startSave = player.endSave;
        else if (submission.start == player.baseHash)
            startSave = player.baseSave;
        else if (submission.start != kNewGameState)
            return refuse(res, {409,
                                "the recording starts from a save the board has not verified for this player: the "
                                "game went on from where the board last followed it without the board seeing how "
                                "(a session that ended before its recording reached the board, or a save played "
                                "without the board or brought from elsewhere); scores played on from that save "
                                "cannot be verified. Go back to the save the board verified last, or start a new "
                                "game (a fresh data directory), to be ranked again"});

        const std::string recordingHash = sha256Hex(submission.recording);
        // The same submission sent again after its answer was lost: it is stored already, and
        // is answered as it was, not stored twice.
        if (submission.start == player.baseHash && player.lastRecordingHash == recordingHash)
            if (const auto stored = store_.storedRun(player.id, recordingHash, player.endHash);
                stored && stored->first == scoreListText(submission.scores))
                return answer(res, 200,
                              {{"accepted", true},
                               {"verified", true},
                               {"scores", submission.scores},
                               {"best", player.best ? Json(*player.best) : Json(nullptr)},
                               {"rank", rankJson(store_.rankOf(player.id))},
                               {"state", player.endHash},
                               {"frames", stored->second}});

        auto verified = verifier_.verify(player.keyHash, req.remoteAddress, std::move(submission.recording), startSave);
        if (const auto* busy = std::get_if<VerifierPool::Busy>(&verified)) {
            if (*busy == VerifierPool::Busy::Owner)
                return later(res, 429, "a submission of this player is being verified; send again when it is answered",
                             5);
            if (*busy == VerifierPool::Busy::Address)
                return later(res, 429, "too many submissions from this address are being verified; send again later",
                             5);
            return later(res, 503, "the board has more replays waiting than it takes; send again later", 10);
        }
        const ReplayOutcome& outcome = std::get<ReplayOutcome>(verified);
        metrics_.replay(outcome.cpuSeconds, outcome.boardFault);
        if (outcome.error && outcome.boardFault) {
            std::fprintf(stderr, "nestovo-board: a replay failed on the board's side: %s\n", outcome.error->c_str());
            return later(res, 503,
                         "the board could not verify the recording just now (" + *outcome.error +
                             "); the score is not lost: send again later",
                         30);
        }
        if (outcome.error) return refuse(res, {422, "the recording was not accepted: " + *outcome.error});
        if (outcome.scores != submission.scores)
            return refuse(
                res, {422, "the replay reports the scores " + scoreListText(outcome.scores) + ", not the claimed " +
                               scoreListText(submission.scores) + "; nothing was recorded"});

        VerifiedRun run;
        run.startHash = submission.start;
        run.startSave = startSave;
        run.endSave = outcome.endSave;
        run.endHash = outcome.endSave ? sha256Hex(*outcome.endSave) : kNewGameState;
        run.scores = outcome.scores;
        run.frames = outcome.frames;
        run.recordingHash = recordingHash;
        run.relaxed = outcome.relaxed;
        if (!store_.recordVerified(player, run))
            return refuse(res, {409, "another submission changed this player's state first; send again"});
        // The run is stored: whatever the database says next, the answer is that it was.
        std::optional<std::int64_t> best = player.best;
        for (const auto score : run.scores) best = best ? std::max(*best, score) : score;
        std::optional<std::int64_t> rank;
        try {
            rank = store_.rankOf(player.id);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "nestovo-board: a stored run's rank could not be read: %s\n", e.what());
        }
        answer(res, 200,
               {{"accepted", true},
                {"verified", true},
                {"scores", outcome.scores},
                {"best", best ? Json(*best) : Json(nullptr)},
                {"rank", rankJson(rank)},
                {"state", run.endHash},
                {"frames", outcome.frames}});
    });
}

}  // namespace nestovo::board
