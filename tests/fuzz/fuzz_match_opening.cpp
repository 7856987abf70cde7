// The match's answer to what the peer sends during the opening: deployments, the host's
// order of the pawns and the coin toss, as the host and as the client. The bytes are
// decoded as the session decodes them; the first byte picks the side. The match runs
// without a window.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Input.h"
#include "GameObjects/GameObjectManager.h"
#include "MatchRoles.h"
#include "Network/MessageStreamDecoder.h"
#include "Network/Session.h"
#include "PlayingLevel.h"
#include "PlayingLevel_PreDeploymentCheckState.h"
#include "RuneMessages.h"
#include "SilentMatchPresentation.h"
#include "UI/UIRoot.h"

namespace {

void DeleteAll(std::vector<Bedrock::NetworkMessage*>& messages) {
    for (Bedrock::NetworkMessage* m : messages) delete m;
    messages.clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareHeadlessMatch("clangambit-fuzz-match");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    NetworkRole = (data[0] & 1) ? ROLE_CLIENT : ROLE_HOST;
    std::vector<Bedrock::NetworkMessage*> messages;
    Bedrock::MessageStreamDecoder decoder;
    decoder.Feed(data + 1, size - 1, messages);

    GameObjectManager::Init();
    ClearInput();
    PlayingLevel* level = GameObjectManager::CreateAs<PlayingLevel>("PlayingLevel");
    level->UsePresentation(std::make_unique<SilentPresentation>());
    level->Enter();
    // This side has deployed and waits for the peer.
    (NetworkRole == ROLE_HOST ? level->redDeployed : level->blueDeployed) = true;
    level->SetState(level->preDeploymentCheckState);
    for (Bedrock::NetworkMessage* message : messages) {
        session.receivedMessages = {message};
        level->update(1.0f / 60.0f);
        level->Draw();
        session.receivedMessages.clear();
        delete message;
    }
    messages.clear();
    for (int frame = 0; frame < 4; ++frame) level->update(1.0f / 60.0f);
    level->exit();
    GameObjectManager::Delete(level);
    DeleteAll(session.outgoingMessages);
    UI::ClearUserInterface();
    GameObjectManager::Shutdown();
    NetworkRole = ROLE_LOCAL;
    return 0;
}
