// What the program does at start-up before any message travels: SDL_net is started and
// the game's messages are registered.
#include <SDL_net.h>
#include <gtest/gtest.h>

#include "RuneMessages.h"

namespace {

class NetEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_EQ(SDLNet_Init(), 0);
        RegisterRuneMessages();
    }
    void TearDown() override { SDLNet_Quit(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new NetEnvironment);

}  // namespace
