#include "state/Journal.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

namespace nestovo::state {

const std::string& Journal::operator[](std::size_t n) const {
    const std::size_t at = n + skipped_;
    const std::size_t block = at / kBlockEntries;
    if (block < sealed_.size()) return (*sealed_[block])[at % kBlockEntries];
    return open_[at - sealed_.size() * kBlockEntries];
}

std::string& Journal::back() {
    if (open_.empty()) {
        // The newest entry is in a sealed block another copy may share: this journal takes its
        // own copy of that block to change.
        open_ = *sealed_.back();
        sealed_.pop_back();
        if (sealed_.empty() && skipped_) {
            open_.erase(open_.begin(), open_.begin() + static_cast<std::ptrdiff_t>(skipped_));
            skipped_ = 0;
        }
    }
    return open_.back();
}

void Journal::push_back(std::string entry) {
    // A block unsealed by `back()` is full already.
    if (open_.size() >= kBlockEntries) seal();
    open_.push_back(std::move(entry));
    ++size_;
    if (open_.size() >= kBlockEntries) seal();
}

void Journal::seal() {
    sealed_.push_back(std::make_shared<const Block>(std::move(open_)));
    open_ = Block();
}

void Journal::clear() {
    sealed_.clear();
    open_.clear();
    skipped_ = 0;
    size_ = 0;
}

void Journal::assign(std::size_t count, const std::string& entry) {
    clear();
    for (std::size_t n = 0; n < count; ++n) push_back(entry);
}

void Journal::keepNewest(std::size_t count) {
    if (size_ <= count) return;
    std::size_t drop = size_ - count;
    size_ = count;
    // Whole sealed blocks go first; a part of the first one is skipped over.
    while (drop && !sealed_.empty()) {
        const std::size_t left = kBlockEntries - skipped_;
        if (drop < left) {
            skipped_ += drop;
            return;
        }
        drop -= left;
        skipped_ = 0;
        sealed_.erase(sealed_.begin());
    }
    open_.erase(open_.begin(), open_.begin() + static_cast<std::ptrdiff_t>(drop));
}

bool operator==(const Journal& a, const Journal& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const Journal& a, const std::vector<std::string>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

void to_json(nlohmann::json& json, const Journal& journal) {
    json = nlohmann::json::array();
    auto& list = json.get_ref<nlohmann::json::array_t&>();
    list.reserve(journal.size());
    for (const auto& entry : journal) list.emplace_back(entry);
}

}  // namespace nestovo::state
