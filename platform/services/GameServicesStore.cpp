#include "platform/services/GameServicesStore.h"

#include <chrono>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Console.h"
#include "platform/services/DamagedFiles.h"
#include "platform/services/DocumentWriter.h"

namespace nestovo::services {

namespace {

// A copy of the record as a report left it, serialised on the writer's thread.
class RecordDocument final : public Document {
public:
    explicit RecordDocument(GameServicesRecord record) : record_(std::move(record)) {}
    std::string bytes() const override { return record_.toJson().dump(); }
    const GameServicesRecord& record() const { return record_; }

private:
    GameServicesRecord record_;
};

constexpr const char* kHeldBack = "the old record is damaged: written once it is kept aside";

// Changes made while the record was still being read ahead: the writer's thread waits for the
// read, applies them to what it found, and writes the result. A damaged file is left for the main
// thread, which moves it aside before anything replaces it.
class ChangesAfterReadAhead final : public Document {
public:
    ChangesAfterReadAhead(std::shared_future<GameServicesRecordFile> read, std::filesystem::path file,
                          std::shared_ptr<const OwnIdentifiers> own, std::vector<GameServicesStore::Change> changes)
        : read_(std::move(read)), file_(std::move(file)), own_(std::move(own)), changes_(std::move(changes)) {}

    std::string bytes() const override {
        const GameServicesRecordFile& read = read_.get();
        if (!read.intact()) throw std::runtime_error(kHeldBack);
        DamagedFiles nothingDamaged;  // an intact file marks nothing and says nothing
        GameServicesRecord record = GameServicesRecord::settle(file_, read, nothingDamaged, own_);
        for (const auto& change : changes_) change(record);
        return record.toJson().dump();
    }

private:
    std::shared_future<GameServicesRecordFile> read_;
    std::filesystem::path file_;
    std::shared_ptr<const OwnIdentifiers> own_;
    std::vector<GameServicesStore::Change> changes_;
};

}  // namespace

bool GameServicesStore::ReadAhead::ended() const {
    const auto now = std::chrono::seconds(0);
    return (read.valid() ? read.wait_for(now) : shared.wait_for(now)) == std::future_status::ready;
}

GameServicesRecordFile GameServicesStore::ReadAhead::take() {
    // Read alone, the parsed record moves here; shared with a document, it is copied.
    return read.valid() ? read.get() : shared.get();
}

void GameServicesStore::setOwnIdentifiers(OwnIdentifiers own) {
    keepWhatWaits();  // with the identifiers it was made with
    own_ = std::make_shared<const OwnIdentifiers>(std::move(own));
    ahead_.reset();  // read with the identifiers before (waits for the thread)
    if (record_ && !failing_) forget();
}

void GameServicesStore::readAhead(FileReader read) {
#ifndef __EMSCRIPTEN__  // a page has no threads to start: there the record is read when first used
    if (record_ || ahead_) return;
    auto file = GameServicesRecord::pathIn(documents_.directory());
    auto reading =
        std::async(std::launch::async, [file, own = own_, read = std::move(read)] { return read(file, own); });
    ahead_ = ReadAhead{std::move(file), std::move(reading), {}};
#else
    (void)read;
#endif
}

bool GameServicesStore::load() {
    const auto file = GameServicesRecord::pathIn(documents_.directory());
    if (!waiting_.empty()) {
        // The record is what the read ahead found, with the changes that waited for it.
        file_ = ahead_->file;
        failing_ = false;
        record_ = GameServicesRecord::settle(file_, ahead_->take(), damaged_, own_);
        ahead_.reset();
        for (const auto& change : waiting_) change(*record_);
        waiting_.clear();
        if (file == file_) return true;
        write();  // the documents directory changed since: the changes go where they were made
    }
    if (record_ && file == file_) return false;
    file_ = file;
    failing_ = false;
    // What this program wrote last counts, even before it reaches the disk.
    const DocumentPtr own = writer_.document(file);
    if (const auto* written = dynamic_cast<const RecordDocument*>(own.get()))
        record_ = written->record();
    else if (const auto unwritten = writer_.unwritten(file))
        record_ = GameServicesRecord::read(*unwritten, own_).record;
    else if (ahead_ && ahead_->file == file)
        record_ = GameServicesRecord::settle(file, ahead_->take(), damaged_, own_);
    else
        record_ = GameServicesRecord::load(file, damaged_, own_);
    ahead_.reset();
    return false;
}

const GameServicesRecord& GameServicesStore::record() {
    if (load()) write();
    return *record_;
}

void GameServicesStore::update(const Change& change) {
    load();
    change(*record_);
    write();
}

void GameServicesStore::updateSoon(Change change) {
    const bool readStillUnderWay =
        !record_ && ahead_ && ahead_->file == GameServicesRecord::pathIn(documents_.directory()) && !ahead_->ended();
    // A writer without a thread would wait for the read on this frame all the same.
    if (!readStillUnderWay || !writer_.threaded()) return update(change);
    waiting_.push_back(std::move(change));
    if (ahead_->read.valid()) ahead_->shared = ahead_->read.share();
    writer_.write(ahead_->file,
                  std::make_shared<const ChangesAfterReadAhead>(ahead_->shared, ahead_->file, own_, waiting_),
                  [this](const std::optional<std::string>& error) {
                      // Held back from a damaged file: the changes wait here for it to be moved aside.
                      if (!(error && *error == kHeldBack)) noteOutcome(error);
                  });
}

void GameServicesStore::settleReadAhead() {
    if (!waiting_.empty() && ahead_->ended()) record();
}

void GameServicesStore::keepWhatWaits() {
    if (!waiting_.empty()) record();
}

void GameServicesStore::write() {
    if (const auto kept = damaged_.keepBeforeWriting(file_)) {
        if (!kept->aside) {
            // The accepted reports stay in memory; the old file is not written over.
            noteOutcome("the old record could not be moved aside: " + kept->reason);
            return;
        }
        Console::line("Kept the old game services record as " + kept->aside->filename().string());
    }
    writer_.write(file_, std::make_shared<const RecordDocument>(*record_),
                  [this](const std::optional<std::string>& error) { noteOutcome(error); });
}

void GameServicesStore::forget() {
    keepWhatWaits();
    ahead_.reset();
    record_.reset();
    file_.clear();
    failing_ = false;
}

void GameServicesStore::noteOutcome(const std::optional<std::string>& error) {
    if (error && !failing_)
        Console::line("Could not write the game services record (" + *error +
                      "); what it accepted is kept and written at the next chance");
    else if (!error && failing_)
        Console::line("Game services record written again");
    failing_ = error.has_value();
}

}  // namespace nestovo::services
