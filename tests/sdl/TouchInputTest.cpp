/*
 * Feeds made-up SDL events to a TouchInput and checks the phase, id and pixel position it passes
 * to its callback. The fixture's callback appends each report to a list, so order and count are
 * tested as well as content. The mouse reports as id 0 and fingers as ids from 1, so both can be
 * down at once without clashing.
 */
#include <gtest/gtest.h>

#include <vector>

#include <SDL.h>

#include "platform/sdl/TouchInput.h"

namespace nestovo::sdl {
namespace {

using scene::TouchPhase;

struct Received {
    TouchPhase phase;
    int id;
    Point pixel;
};

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    // Zeroing the event leaves which at 0, so it counts as a real mouse and not as
    // SDL_TOUCH_MOUSEID.
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, unlike the mouse's window
// coordinates.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class TouchInputTest : public ::testing::Test {
protected:
    std::vector<Received> received;
    // The callback writes to received, which is declared first so that it is built before input
    // and outlives it.
    TouchInput input{[this](TouchPhase p, int id, Point pixel) { received.push_back({p, id, pixel}); }};
    // Window size and drawable size; they are equal here, and a test changes pixels to imitate a
    // denser display.
    Size points{450, 800};
    Size pixels{450, 800};

    void send(const SDL_Event& e) { input.handle(e, points, pixels); }
};

TEST_F(TouchInputTest, MouseIsTouchZeroWhileTheButtonIsDown) {
    send(mouseMotion(5, 5));  // hovering is not touching
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    send(mouseMotion(30, 40));
    send(mouseButton(SDL_MOUSEBUTTONUP, 50, 60));
    send(mouseMotion(70, 80));
    ASSERT_EQ(received.size(), 3u);
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
    // A mouse position stands for the middle of its pixel, hence the added half.
    const Point where[] = {{10.5, 20.5}, {30.5, 40.5}, {50.5, 60.5}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(received[i].phase, phases[i]);
        EXPECT_EQ(received[i].id, 0);
        EXPECT_EQ(received[i].pixel, where[i]);
    }
}

TEST_F(TouchInputTest, OtherButtonsAndSyntheticMouseFromTouchAreIgnored) {
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT));
    SDL_Event fromTouch = mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
    // SDL marks mouse events it makes from touches this way; taking them too would report one
    // finger twice.
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    send(fromTouch);
    EXPECT_TRUE(received.empty());
}

TEST_F(TouchInputTest, HighDensityWindowScalesMouseToDrawablePixels) {
    pixels = {900, 1600};
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    ASSERT_EQ(received.size(), 1u);
    // The half is added before scaling: (100 + 0.5) * 900 / 450 = 201. Added afterwards it would
    // give 200.5.
    EXPECT_EQ(received[0].pixel, (Point{201, 401}));
}

TEST_F(TouchInputTest, FingersGetTheSmallestFreeIdFromOne) {
    pixels = {1000, 2000};
    send(finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    send(finger(SDL_FINGERDOWN, 91, 0.1f, 0.1f));
    // Lifting finger 77 frees id 1 while finger 91 keeps id 2, so ids must not be renumbered when
    // a touch ends.
    send(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    send(finger(SDL_FINGERDOWN, 12, 0.2f, 0.2f));  // takes id 1 again
    send(finger(SDL_FINGERMOTION, 91, 0.3f, 0.4f));
    send(finger(SDL_FINGERMOTION, 5, 0.3f, 0.4f));  // never went down: nothing
    ASSERT_EQ(received.size(), 5u);
    EXPECT_EQ(received[0].phase, TouchPhase::Began);
    EXPECT_EQ(received[0].id, 1);
    EXPECT_NEAR(received[0].pixel.x, 500, 1e-3);
    EXPECT_NEAR(received[0].pixel.y, 500, 1e-3);
    EXPECT_EQ(received[1].id, 2);
    EXPECT_EQ(received[2].phase, TouchPhase::Ended);
    EXPECT_EQ(received[2].id, 1);
    EXPECT_EQ(received[3].phase, TouchPhase::Began);
    EXPECT_EQ(received[3].id, 1);
    EXPECT_EQ(received[4].phase, TouchPhase::Moved);
    EXPECT_EQ(received[4].id, 2);
    EXPECT_NEAR(received[4].pixel.y, 800, 1e-3);
}

TEST_F(TouchInputTest, CancelAllCancelsEveryTouchDownAtItsLastPoint) {
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    send(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    // Drops the two Began reports so that the cancellations alone are counted.
    received.clear();
    input.cancelAll();
    ASSERT_EQ(received.size(), 2u);
    for (const Received& r : received) EXPECT_EQ(r.phase, TouchPhase::Cancelled);
    EXPECT_EQ(received[0].id, 0);
    EXPECT_EQ(received[0].pixel, (Point{10.5, 20.5}));
    EXPECT_EQ(received[1].id, 1);
    EXPECT_EQ(input.activeCount(), 0u);
    received.clear();
    // Cancelling forgets the touches, so neither a late release nor a second cancelAll may report
    // them again.
    send(mouseButton(SDL_MOUSEBUTTONUP, 10, 20));  // the release after a cancel ends nothing
    input.cancelAll();
    EXPECT_TRUE(received.empty());
}

}  // namespace
}  // namespace nestovo::sdl
