/*
 * Follows the local player's sign-in by recording what its authenticate handler sees. Setting a
 * mode and installing the handler queues an attempt, and frame() delivers the outcome: signed in,
 * refused, or a sheet that waits for an answer. Answering the sheet queues a second handler call,
 * so prompt tests need another frame() before they look at it.
 */
#include <optional>
#include <vector>

#include "ServicesTestSupport.h"

namespace nestovo::services {
namespace {

using testing::ServicesTest;

// A snapshot taken inside the handler, so that later changes to the player cannot alter what a
// test compares.
struct HandlerCall {
    bool authenticated;
    bool hadSheet;
    std::optional<std::string> error;
};

class LocalPlayerTest : public ServicesTest {
protected:
    // Installing the handler is what queues the attempt, so the mode is put in place first.
    void install(SignInMode mode) {
        hub().localPlayer().setSignInMode(mode);
        hub().localPlayer().setAuthenticateHandler(
            [this](SignInSheetPtr sheet, const std::optional<ServiceError>& error) {
                calls.push_back({hub().localPlayer().authenticated(), sheet != nullptr,
                                 error ? std::optional<std::string>(error->localizedDescription) : std::nullopt});
                // Overwritten at each call, with null when no sheet was given; a test that needs
                // the sheet after its answer must keep a copy.
                lastSheet = sheet;
            });
    }
    std::vector<HandlerCall> calls;
    SignInSheetPtr lastSheet;
};

TEST(SignInModeTest, ReadsTheThreeModesAndNothingElse) {
    EXPECT_EQ(signInModeFromString("local"), SignInMode::Local);
    EXPECT_EQ(signInModeFromString("prompt"), SignInMode::Prompt);
    EXPECT_EQ(signInModeFromString("refused"), SignInMode::Refused);
    // Matching is exact: another case, a trailing space or an empty string gives no mode instead
    // of a default one.
    for (const char* bad : {"", "Local", "yes", "local "}) EXPECT_FALSE(signInModeFromString(bad)) << bad;
}

TEST_F(LocalPlayerTest, HandlerRunsAFrameAfterInstallingNeverDuringIt) {
    install(SignInMode::Local);
    EXPECT_TRUE(calls.empty());
    // Even in local mode, where nobody is asked, the player stays signed out until the frame.
    EXPECT_FALSE(hub().localPlayer().authenticated());
    frame();
    ASSERT_EQ(calls.size(), 1u);
}

TEST_F(LocalPlayerTest, LocalModeSignsInAtOnceWithoutSheetOrError) {
    install(SignInMode::Local);
    frame();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].authenticated);
    EXPECT_FALSE(calls[0].hadSheet);
    EXPECT_FALSE(calls[0].error);
}

TEST_F(LocalPlayerTest, RefusedModeGivesAnErrorAndNeverSignsIn) {
    install(SignInMode::Refused);
    frame();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].authenticated);
    EXPECT_FALSE(calls[0].hadSheet);
    // The refusal reaches the handler as an error; no sheet is offered, so there is nothing to
    // answer.
    EXPECT_EQ(calls[0].error, "Game services are not available.");
}

TEST_F(LocalPlayerTest, PromptModeAcceptedSignsInAndCallsTheHandlerAgain) {
    install(SignInMode::Prompt);
    frame();
    ASSERT_EQ(calls.size(), 1u);
    // The first call only hands over the sheet: neither signed in nor failed.
    EXPECT_TRUE(calls[0].hadSheet);
    EXPECT_FALSE(calls[0].authenticated);
    EXPECT_FALSE(calls[0].error);

    lastSheet->accept();
    EXPECT_EQ(calls.size(), 1u) << "the answer arrives a frame later";
    frame();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[1].authenticated);
    EXPECT_FALSE(calls[1].hadSheet);
    EXPECT_FALSE(calls[1].error);
}

TEST_F(LocalPlayerTest, PromptModeDeclinedGivesNoSheetAndAnError) {
    install(SignInMode::Prompt);
    frame();
    lastSheet->decline();
    frame();
    // One call for the sheet and one for the answer. Declining ends in an error, which tells it
    // apart from the first call, where the player was signed out without one.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[1].authenticated);
    EXPECT_FALSE(calls[1].hadSheet);
    EXPECT_EQ(calls[1].error, "Sign-in was cancelled.");
}

TEST_F(LocalPlayerTest, ASheetIsAnsweredOnlyOnce) {
    install(SignInMode::Prompt);
    frame();
    // The handler call that follows the answer sets lastSheet to null, so the copy is needed for
    // isAnswered() below.
    auto sheet = lastSheet;
    sheet->decline();
    // The first answer counts: this accept() neither signs the player in nor queues a third
    // handler call.
    sheet->accept();
    frame();
    EXPECT_TRUE(sheet->isAnswered());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(hub().localPlayer().authenticated());
}

TEST_F(LocalPlayerTest, SignOutIsNoticedOnlyWhenReadAgain) {
    install(SignInMode::Local);
    frame();
    hub().localPlayer().signOut();
    frame();
    EXPECT_EQ(calls.size(), 1u) << "signing out does not call the handler";
    EXPECT_FALSE(hub().localPlayer().authenticated());
}

TEST_F(LocalPlayerTest, ResetDropsAPendingSignIn) {
    install(SignInMode::Local);
    // The reset comes between installing and the frame, while the attempt is still queued;
    // draining the queue afterwards must neither call the handler nor sign in.
    hub().localPlayer().reset();
    frame();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(hub().localPlayer().authenticated());
}

}  // namespace
}  // namespace nestovo::services
