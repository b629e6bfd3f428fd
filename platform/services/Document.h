#pragma once

#include <memory>
#include <string>

namespace nestovo::services {

/// A whole document to be written to a file. Its bytes are made only when the writer is about
/// to write it, on the writer's thread: a document superseded by a newer one of the same file
/// before then is never serialised at all. Documents are immutable once handed over, so the
/// writer and any reader may share one.
class Document {
public:
    virtual ~Document() = default;
    /// The file's bytes. May throw a std::exception; the write then fails with its message.
    virtual std::string bytes() const = 0;
};

using DocumentPtr = std::shared_ptr<const Document>;

/// A document whose bytes are already made.
class BytesDocument final : public Document {
public:
    explicit BytesDocument(std::string bytes) : bytes_(std::move(bytes)) {}
    std::string bytes() const override { return bytes_; }
    const std::string& text() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace nestovo::services
