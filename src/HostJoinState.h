#pragma once
#include <optional>
#include <string>

#include "Engine/GameState.h"
#include "Graphics/DrawObserver.h"
#include "JournalTransfer.h"
#include "MenuSounds.h"
#include "Network/AnnouncementChannel.h"
#include "Network/GameAnnouncement.h"
#include "Network/HostResolver.h"
#include "Network/JoinAddress.h"
#include "UI/UIButton.h"

// The network lobby: host a game (announce it once a second on the local network and
// wait for an opponent), join one of up to ten announced games, or join a host by the
// address typed into the address field (remembered in the user folder's settings). Once the session is
// connected, on either machine, the match starts; the host plays red, the client blue.
// A game whose newest journal is of a network match it joined, cut off a short while ago,
// rejoins instead: the address button reads "Rejoin", a host that waits for the rejoin of
// that match is listed as "Rejoin <address>" (one waiting for another match is not listed), and once connected the game asks for the match by its id,
// takes the host's journal and starts the match from it.
class HostJoinState : public Bedrock::GameState, public Bedrock::DrawObserver, public UIButton::Delegate {
public:
    static constexpr int kGameButtons = 10;

    void enter() override;
    void update(float dt) override;
    void exit() override;
    void Draw() override;
    void OnButtonClick(UIButton* button) override;
    void OnButtonHover(UIButton* button) override;
    void OnButtonPress(UIButton* button) override;

    void Host();
    void Cancel();
    // The match this game may rejoin, found as the lobby opens; empty when none.
    std::optional<RejoinableMatch> rejoinable;
    // The connection being made or made is a rejoin.
    bool rejoining = false;
    bool rejoinAsked = false;
    JournalReceiver received;
    // The game button of listed game index, or null when the layout has none.
    static UIButton* GameButton(int index);

    AnnouncementChannel channel;
    GameAnnouncement announcement;
    double rebroadcastTimer = 0;
    bool hosting = false;
    WaitingGameList waitingGames;
    // The host of a game clicked in the last frame: the connect waits, so it runs in the
    // next update, after the screen has said whom it is connecting to. "" when none.
    std::string pendingJoin;
    uint16_t pendingJoinPort = 0;
    // What the address field holds, as typed.
    std::string typedAddress;
    // A host name of the field being looked up, and the port to join it on.
    HostResolver resolver;
    JoinAddress resolving;
    MenuSounds sounds;

    static constexpr size_t kMaxAddressLength = 64;
    // The user folder's settings file, where the last address joined is kept.
    static std::string SettingsPath();
    // Joins the host the address field names: a bad address is a line on the status and the
    // log, a host name is looked up first without holding up the frame.
    void JoinTypedAddress();

private:
    // The layout with its buttons set up; false when it cannot be loaded.
    bool ShowLobby();
    static constexpr int kMaxPacketsPerUpdate = 64;
    void ReadAnnouncements();
    void Hear(const GameAnnouncement& record);
    void ShowGameButtons();
    void Rebroadcast(double dt);
    void Join(std::string address, uint16_t port);
    void EditAddressField();
    void ShowAddressField();
    void FollowLookup();
    void RefuseAddress(const std::string& why);
    void ShowStatus(const std::string& text);
    void FindRejoinableMatch();
    void ShowJoinButton();
    void FollowRejoin(double dt);
    void JoinTheNewMatch();
    // How long the host's answer and journal may take before the rejoin is given up.
    static constexpr double kRejoinAnswerSeconds = 20;
    double rejoinWait = 0;
    void TakeRejoinMessage(const Bedrock::NetworkMessage& message);
    void TakeTheHostsJournal();
    void GiveUpRejoin(const std::string& why);
};
