/*
 * Checks how Documents picks its directory: one set explicitly wins, then XDG_DATA_HOME, then a
 * folder under HOME. ScopedEnv changes the environment for the length of a scope. The same
 * Documents object answers differently as variables change, so the choice is made when directory()
 * is called and not at construction.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "TempDocuments.h"
#include "platform/services/Documents.h"

namespace nestovo::services {
namespace {

using state::testing_support::TempDocuments;

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
public:
    // A null value unsets the variable, which is a different case from setting it to "". The old
    // value is copied into a string because a later setenv may invalidate the pointer from getenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> previous_;
};

class DocumentsDirectory : public TempDocuments {
protected:
    Documents documents;  // none chosen: the environment decides
};

TEST_F(DocumentsDirectory, UsesXdgDataHome) {
    ScopedEnv xdg("XDG_DATA_HOME", (dir() / "data").c_str());
    EXPECT_EQ(documents.directory(), dir() / "data" / "nestovo");
    EXPECT_TRUE(std::filesystem::is_directory(dir() / "data" / "nestovo"));
}

TEST_F(DocumentsDirectory, FallsBackToHomeWhenXdgDataHomeIsUnsetEmptyOrRelative) {
    ScopedEnv home("HOME", dir().c_str());
    const std::filesystem::path expected = dir() / ".local" / "share" / "nestovo";
    // The cast gives the list one element type; a bare nullptr beside string literals would not
    // compile.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        // Declared inside the loop, so each value is undone before the next is set.
        ScopedEnv xdg("XDG_DATA_HOME", value);
        EXPECT_EQ(documents.directory(), expected) << (value ? value : "(unset)");
    }
    EXPECT_TRUE(std::filesystem::is_directory(expected));
}

TEST_F(DocumentsDirectory, OverrideWinsAndEmptyRestoresTheDefault) {
    ScopedEnv xdg("XDG_DATA_HOME", (dir() / "data").c_str());
    documents.setDirectory(dir() / "chosen");
    EXPECT_EQ(documents.directory(), dir() / "chosen");
    // An empty path means no directory chosen, so the environment decides again.
    documents.setDirectory({});
    EXPECT_EQ(documents.directory(), dir() / "data" / "nestovo");
}

}  // namespace
}  // namespace nestovo::services
