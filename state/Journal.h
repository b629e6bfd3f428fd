#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace nestovo::state {

/// The journal's entries (a species type string a catch), oldest first, held so that a copy is
/// cheap however long the journal grows: entries are kept in blocks of `kBlockEntries`, and a
/// full block is sealed and shared between copies, never changed again. A save hands the writer
/// a copy and a load takes one from the parsed save, each costing the frame the last, unsealed
/// block at most instead of every entry (a hundred thousand at the cap).
class Journal {
public:
    /// Entries a sealed block holds.
    static constexpr std::size_t kBlockEntries = 1024;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        const_iterator() = default;
        reference operator*() const { return (*journal_)[index_]; }
        pointer operator->() const { return &(*journal_)[index_]; }
        reference operator[](difference_type n) const { return (*journal_)[index_ + static_cast<std::size_t>(n)]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            auto was = *this;
            ++index_;
            return was;
        }
        const_iterator& operator--() {
            --index_;
            return *this;
        }
        const_iterator operator--(int) {
            auto was = *this;
            --index_;
            return was;
        }
        const_iterator& operator+=(difference_type n) {
            index_ += static_cast<std::size_t>(n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            index_ -= static_cast<std::size_t>(n);
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index_ <=> b.index_; }

    private:
        friend class Journal;
        const_iterator(const Journal* journal, std::size_t index) : journal_(journal), index_(index) {}
        const Journal* journal_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string;
    using size_type = std::size_t;

    Journal() = default;
    Journal(std::initializer_list<std::string> entries) { assign(entries.begin(), entries.end()); }
    explicit Journal(const std::vector<std::string>& entries) { assign(entries.begin(), entries.end()); }
    Journal& operator=(std::initializer_list<std::string> entries) {
        assign(entries.begin(), entries.end());
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const std::string& operator[](std::size_t n) const;
    const std::string& back() const { return (*this)[size_ - 1]; }
    /// The newest entry, to change it (its block is unsealed first: copies keep theirs).
    std::string& back();
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    void push_back(std::string entry);
    template <typename... Args>
    void emplace_back(Args&&... args) {
        push_back(std::string(std::forward<Args>(args)...));
    }
    void clear();
    void assign(std::size_t count, const std::string& entry);
    template <typename It>
    void assign(It first, It last) {
        clear();
        for (; first != last; ++first) push_back(*first);
    }
    /// Drops the oldest entries until at most `count` are left.
    void keepNewest(std::size_t count);

    friend bool operator==(const Journal& a, const Journal& b);
    friend bool operator==(const Journal& a, const std::vector<std::string>& b);

private:
    using Block = std::vector<std::string>;
    void seal();

    std::vector<std::shared_ptr<const Block>> sealed_;  // each exactly `kBlockEntries` long
    Block open_;                                        // the newest entries, at most a block
    std::size_t skipped_ = 0;  // entries dropped from the first sealed block; 0 while none is sealed
    std::size_t size_ = 0;
};

/// The journal as a JSON list of strings.
void to_json(nlohmann::json& json, const Journal& journal);

}  // namespace nestovo::state
