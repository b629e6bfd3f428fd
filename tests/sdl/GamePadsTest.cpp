// SDL's game-controller layer on a virtual pad: plugged in, pressed, moved and pulled out, as the
// window hands the events to GamePads; the second pad waits for the first to go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "platform/sdl/GamePads.h"
#include "platform/sdl/SdlLibraries.h"

namespace nestovo::sdl {
namespace {

class GamePadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SdlLibraries::ensure(true));
        ASSERT_TRUE(pads_.start()) << SDL_GetError();
        handlers_.connected = [this](std::string_view kind) { heard_.push_back("connected " + std::string(kind)); };
        handlers_.disconnected = [this] { heard_.push_back("disconnected"); };
        handlers_.pressed = [this](std::string_view button) { heard_.push_back("pressed " + std::string(button)); };
        handlers_.moved = [this](std::string_view axis, double value) {
            heard_.push_back("moved " + std::string(axis) + " " + std::to_string(static_cast<int>(value * 10)));
        };
    }
    // A virtual pad of SDL's standard layout, made by `vendor` and `product`: its device index.
    static int attach(Uint16 vendor, Uint16 product) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = vendor;
        desc.product_id = product;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = "Test pad";
        return SDL_JoystickAttachVirtualEx(&desc);
    }
    // Hands every pending event to the pads, as the window does.
    void pump() {
        SDL_JoystickUpdate();
        SDL_Event event;
        while (SDL_PollEvent(&event)) pads_.handle(&event, handlers_);
    }
    GamePads pads_;
    GamePads::Handlers handlers_;
    std::vector<std::string> heard_;
};

TEST_F(GamePadsTest, ThePadThatPlaysIsHeardFromPlugInToPullOut) {
    const int first = attach(0x045e, 0x02ea);  // an Xbox One pad
    ASSERT_GE(first, 0) << SDL_GetError();
    pump();
    ASSERT_TRUE(pads_.playing());
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(first));
    ASSERT_NE(stick, nullptr);
    const int second = attach(0x054c, 0x09cc);  // a PlayStation 4 pad, plugged in later
    ASSERT_GE(second, 0) << SDL_GetError();
    pump();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    pump();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pump();
    SDL_JoystickDetachVirtual(first);
    pump();
    EXPECT_EQ(heard_, (std::vector<std::string>{"connected xbox", "pressed a", "moved leftx -10",
                                                "moved leftx 0",  // a pad that goes lets its stick go
                                                "disconnected", "connected playstation"}));
    SDL_JoystickDetachVirtual(0);
    pump();
    EXPECT_FALSE(pads_.playing());
}

}  // namespace
}  // namespace nestovo::sdl
