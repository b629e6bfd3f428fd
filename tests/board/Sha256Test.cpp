// The game names saved states by SHA-256 with its own small implementation (the web edition has no
// OpenSSL); the board compares those names with its own, so they must agree for every length,
// the padding's edges (55, 56, 63, 64 bytes) above all.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

#include "app/board/Sha256.h"

namespace nestovo::app {
namespace {

std::string reference(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

TEST(Sha256, AgreesWithOpenSslForEveryLengthUpToThreeBlocks) {
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::string bytes;
    for (int length = 0; length <= 200; ++length) {
        EXPECT_EQ(sha256Hex(bytes), reference(bytes)) << length << " bytes";
        bytes.push_back(static_cast<char>(length * 37 + 11));
    }
}

}  // namespace
}  // namespace nestovo::app
