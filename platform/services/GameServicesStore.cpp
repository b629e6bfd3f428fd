#include "platform/services/GameServicesStore.h"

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

}  // namespace

void GameServicesStore::setOwnIdentifiers(OwnIdentifiers own) {
    own_ = std::make_shared<const OwnIdentifiers>(std::move(own));
    ahead_.reset();  // read with the identifiers before (waits for the thread)
    if (record_ && !failing_) forget();
}

void GameServicesStore::readAhead() {
#ifndef __EMSCRIPTEN__  // a page has no threads to start: there the record is read when first used
    if (record_ || ahead_) return;
    auto file = GameServicesRecord::pathIn(documents_.directory());
    auto read = std::async(std::launch::async, [file, own = own_] { return GameServicesRecord::readFile(file, own); });
    ahead_ = ReadAhead{std::move(file), std::move(read)};
#endif
}

const GameServicesRecord& GameServicesStore::record() {
    const auto file = GameServicesRecord::pathIn(documents_.directory());
    if (!record_ || file != file_) {
        file_ = file;
        failing_ = false;
        // What this program wrote last counts, even before it reaches the disk.
        const DocumentPtr own = writer_.document(file);
        if (const auto* written = dynamic_cast<const RecordDocument*>(own.get()))
            record_ = written->record();
        else if (const auto unwritten = writer_.unwritten(file))
            record_ = GameServicesRecord::read(*unwritten, own_).record;
        else if (ahead_ && ahead_->file == file)
            record_ = GameServicesRecord::settle(file, ahead_->read.get(), damaged_, own_);
        else
            record_ = GameServicesRecord::load(file, damaged_, own_);
        ahead_.reset();
    }
    return *record_;
}

void GameServicesStore::update(const std::function<void(GameServicesRecord&)>& change) {
    record();
    change(*record_);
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
