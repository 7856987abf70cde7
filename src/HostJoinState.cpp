#include "HostJoinState.h"

#include <unistd.h>

#include <cinttypes>
#include <cmath>

#include "Engine/Config.h"
#include "Engine/Console.h"
#include "Engine/IniFile.h"
#include "Engine/Input.h"
#include "Engine/Engine.h"
#include "Engine/Log.h"
#include "JournalFile.h"
#include "MainMenu.h"
#include "MatchRejoin.h"
#include "MatchRoles.h"
#include "Network/EngineMessages.h"
#include "Network/Session.h"
#include "PlayingLevel_WaitingForRejoinState.h"
#include "RejoinMessages.h"
#include "UI/UIRoot.h"

namespace {

const char* const kLayout = "ui_hostjoin.xml";
const char* const kBrowsingText = "Host a game, or join one of the games below.";

UIButton* FindButton(const char* tag) { return Bedrock::Cast<UIButton>(UI::FindView(tag)); }

// Without the null test, a null button would match a tag that has no view.
bool Is(UIButton* button, const char* tag) { return button != nullptr && UI::FindView(tag) == button; }

void ShowButton(const char* tag, bool shown) {
    UIButton* button = FindButton(tag);
    if (button == nullptr) return;
    if (shown)
        button->Show();
    else
        button->Hide();
}

// Measures from the left edge of the first glyph to the right edge of the last; 0 when there is no
// font or nothing to lay out.
float LabelWidth(const std::string& text, const UI::View& view) {
    const Font* font = UI::GetLabelFont(view.height);
    if (font == nullptr || text.empty()) return 0;
    const std::vector<TextQuad> quads = LayoutTextLine(text, *font, UI::LabelScale(*font, view.height), 0, 0);
    if (quads.empty()) return 0;
    return quads.back().x + quads.back().w - quads.front().x;
}

// The label font draws from the left edge; leading spaces put the text in the middle.
std::string Centred(const std::string& text, const UI::View& view) {
    // The width a leading space adds is found by measuring a full stop with and without it.
    const float space = LabelWidth(" .", view) - LabelWidth(".", view);
    const float room = view.width - 4 - LabelWidth(text, view);
    if (space <= 0 || room <= 0) return text;
    // Half the free room goes in front, rounded down to whole spaces: with 100 units free and
    // spaces 6 wide, 100 / 2 / 6 gives 8 spaces. Text too wide for the view was returned unpadded
    // above.
    return std::string(size_t(room / 2 / space), ' ') + text;
}

// Strips leading spaces only, so that a label already padded is not measured with its padding when
// it is centred. A label of nothing but spaces becomes empty.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

bool Connected() { return session.Connected(); }

constexpr int kEnterKey = 13;
constexpr int kBackspaceKey = 8;
const char* const kSettingsSection = "network";
const char* const kLastAddressKey = "lastJoinAddress";
const char* const kAddressHint = "address[:port]";
constexpr size_t kAddressCharactersShown = 22;

// The last address joined; "" before the first join (no settings file yet is no problem).
std::string RememberedAddress(const std::string& settingsPath) {
    if (settingsPath.empty() || access(settingsPath.c_str(), R_OK) != 0) return std::string();
    return Ini::GetProfileString(settingsPath, kSettingsSection, kLastAddressKey, "")
        .substr(0, HostJoinState::kMaxAddressLength);
}

}  // namespace

UIButton* HostJoinState::GameButton(int index) {
    const std::string tag = "Game" + std::to_string(index);
    return FindButton(tag.c_str());
}

void HostJoinState::enter() {
    SDL_ShowCursor(1);
    channel.Open(ReadString(EngineIniPath(), "network", "broadcastAddress", AnnouncementChannel::kLimitedBroadcast));
    announcement = GameAnnouncement();
    announcement.SetAddress(session.localAddressText);
    announcement.status = GameAnnouncement::kWaiting;
    rebroadcastTimer = 0;
    hosting = false;
    pendingJoin.clear();
    resolver.Forget();
    typedAddress = RememberedAddress(SettingsPath());
    waitingGames.Clear();
    rejoining = rejoinAsked = false;
    PendingRejoin().reset();
    FindRejoinableMatch();
    if (!ShowLobby()) {
        ChangeState("MainMenu");
        return;
    }
    sounds.Load();
}

bool HostJoinState::ShowLobby() {
    UI::CreateUserInterface(int(kInterfaceCanvas.width), int(kInterfaceCanvas.height));
    if (UI::LoadLayout(XMLPath(kLayout)) == nullptr) {
        Log(LOG_ERROR, "Error: the network lobby cannot be shown: its layout %s cannot be loaded.\n",
            XMLPath(kLayout).c_str());
        return false;
    }
    for (const char* tag : {"Host", "Cancel", "Back", "Join"})
        if (UIButton* button = FindButton(tag)) {
            button->SetDelegate(this);
            SetMenuButtonColors(button);
            button->label = Centred(Trimmed(button->label), *button);
        }
    for (int i = 0; i < kGameButtons; ++i)
        if (UIButton* button = GameButton(i)) {
            button->SetDelegate(this);
            SetMenuButtonColors(button);
        }
    ShowButton("Host", true);
    ShowButton("Back", true);
    ShowButton("Cancel", false);
    if (UI::View* status = UI::FindView("Status")) {
        status->color = {0, 0, 0, 0};
        status->textColor = {0.93f, 0.89f, 0.82f, 1};
    }
    if (UIButton* field = FindButton("Address")) {
        // A field, not a button: a dark well that lights up a little under the pointer.
        const UI::Color well{0.02f, 0.03f, 0.06f, 0.9f}, lit{0.12f, 0.12f, 0.16f, 0.95f}, text{1, 1, 1, 1};
        field->SetDelegate(this);
        field->ApplyColors(well, text);
        field->normalColor = well;
        field->hoverColor = field->clickedColor = lit;
        field->normalTextColor = field->hoverTextColor = field->clickedTextColor = text;
    }
    if (UIButton* join = FindButton("Join")) {
        join->normalColor = {0.02f, 0.03f, 0.06f, 0.9f};
        join->ApplyColors(join->normalColor, join->normalTextColor);
    }
    ShowStatus(kBrowsingText);
    ShowGameButtons();
    ShowAddressField();
    ShowJoinButton();
    return true;
}

// The host waits [network] rejoinSeconds from the drop; the journal's last record came a
// little before it, and the session's time-out in between.
void HostJoinState::FindRejoinableMatch() {
    const double waited = ReadInt(EngineIniPath(), "network", "rejoinSeconds",
                                  PlayingLevel_WaitingForRejoinState::kDefaultRejoinSeconds);
    rejoinable = ::FindRejoinableMatch(JournalsFolder(), waited + 2 * session.timeout);
    if (rejoinable)
        Log(LOG_NETWORK, "This game may rejoin network match %016" PRIx64 " (%s).\r\n", rejoinable->matchId,
            rejoinable->journalPath.c_str());
}

void HostJoinState::ShowJoinButton() {
    if (UIButton* join = FindButton("Join")) join->label = Centred(rejoinable ? "Rejoin" : "Join", *join);
}

void HostJoinState::update(float dt) {
    if (!pendingJoin.empty()) Join(pendingJoin, pendingJoinPort);
    FollowLookup();
    EditAddressField();
    ReadAnnouncements();
    ShowGameButtons();
    if (Connected() && rejoining) {
        FollowRejoin(dt);
    } else if (Connected()) {
        // The match starts at once; a game that asked to rejoin in this frame joins it.
        for (Bedrock::NetworkMessage* message : session.receivedMessages)
            if (message != nullptr && hosting) AnswerRejoinWithNewMatch(*message);
        ChangeState("PlayingLevel");
    }
    else if (rejoinAsked)
        GiveUpRejoin("the host closed the connection");
    else if (hosting)
        Rebroadcast(dt);
}

// Every packet waiting, up to a bound: stray packets on the port cannot starve the
// announcements behind them, nor a flood of them the frame.
void HostJoinState::ReadAnnouncements() {
    for (int read = 0; read < kMaxPacketsPerUpdate; ++read) {
        GameAnnouncement record;
        bool isRecord = false;
        // A false result ends the reading for this frame; a packet that is not an announcement is
        // skipped but still counts towards the bound.
        if (!channel.Receive(record, isRecord)) return;
        if (isRecord) Hear(record);
    }
}

void HostJoinState::Hear(const GameAnnouncement& record) {
    // Another machine's match is no match for this game to rejoin.
    if (record.Rejoinable() && !(rejoinable && record.NamesMatch(rejoinable->matchId))) return;
    switch (waitingGames.Hear(record, session.localAddressText)) {
        case WaitingGameList::Change::Added:
            if (record.Rejoinable())
                Log(LOG_NETWORK, "Received rejoinable match at %s\r\n", record.address);
            else
                Log(LOG_NETWORK, "Received waiting game at %s\r\n", record.address);
            break;
        case WaitingGameList::Change::Removed:
            Log(LOG_NETWORK, "Cancelled game at %s\r\n", record.address);
            break;
        case WaitingGameList::Change::None: break;
    }
}

void HostJoinState::ShowGameButtons() {
    const auto& games = waitingGames.Games();
    for (int i = 0; i < kGameButtons; ++i) {
        UIButton* button = GameButton(i);
        if (button == nullptr) continue;
        if (size_t(i) >= games.size()) {
            button->Hide();
            continue;
        }
        button->Show();
        const GameAnnouncement& game = games[size_t(i)];
        button->label = Centred(game.Rejoinable() ? "Rejoin " + game.Address() : game.Address(), *button);
    }
}

void HostJoinState::Rebroadcast(double dt) {
    rebroadcastTimer += dt;
    // Waits until more than one second has built up; exactly 1 is not enough.
    if (rebroadcastTimer <= 1) return;
    announcement.status = GameAnnouncement::kWaiting;
    channel.Broadcast(announcement);
    // Keeps the fraction and drops whole seconds: 1.25 leaves 0.25, and after a long stall 3.5
    // leaves 0.5 with one broadcast sent, not three.
    rebroadcastTimer -= std::floor(rebroadcastTimer);
}

void HostJoinState::Host() {
    if (hosting) return;
    hosting = true;
    announcement.status = GameAnnouncement::kWaiting;
    rebroadcastTimer = 0;
    // The first announcement goes out at once; Rebroadcast sends the later ones from update.
    channel.Broadcast(announcement);
    ShowButton("Host", false);
    ShowButton("Cancel", true);
    // Listening is requested only from the disconnected state, so a session already under way is
    // left as it is.
    if (session.sessionState == Disconnected) session.requestedSessionState = Listening;
    NetworkRole = ROLE_HOST;
    ShowStatus("Waiting for an opponent at " + session.localAddressText + ".");
}

void HostJoinState::Cancel() {
    // exit calls this too, whether or not a game is being hosted.
    if (!hosting) return;
    announcement.status = GameAnnouncement::kCancelled;
    // A broadcast packet can be lost, and Rebroadcast stops once hosting ends, so the cancellation
    // is sent three times.
    for (int i = 0; i < 3; ++i) channel.Broadcast(announcement);
    ShowButton("Host", true);
    ShowButton("Cancel", false);
    // When an opponent has connected, the lobby is left for the match: the announcement is
    // withdrawn, but the session must stay open for play.
    if (!Connected()) {
        CreateMessage(Bedrock::DisconnectMessage::kId);
        SendNow();
        session.requestedSessionState = Disconnected;
    }
    hosting = false;
    ShowStatus(kBrowsingText);
}

void HostJoinState::Join(std::string address, uint16_t port) {
    pendingJoin.clear();
    NetworkRole = ROLE_CLIENT;
    rejoinAsked = false;
    if (rejoining) Log(LOG_NETWORK, "Rejoining network match %016" PRIx64 " at %s.\r\n", rejoinable->matchId,
                       address.c_str());
    Log(LOG_NETWORK, "Connecting to %s.\n", address.c_str());
    if (!session.Connect(address, port ? port : session.port))
        ShowStatus("Could not join " + address + ": " + session.connectFailureText + ".");
}

std::string HostJoinState::SettingsPath() { return UserPath("Settings.ini"); }

// The lobby has no other use for the keyboard: what is typed goes into the field, Enter joins.
void HostJoinState::EditAddressField() {
    if (console.TakesTypingThisFrame()) return;
    const std::string before = typedAddress;
    AppendTypedText(typedAddress, Input.typedText, console.consoleKey, kMaxAddressLength);
    if (Input.KeyPressed(kBackspaceKey) && !typedAddress.empty()) typedAddress.pop_back();
    if (typedAddress != before) ShowAddressField();
    if (Input.KeyPressed(kEnterKey)) JoinTypedAddress();
}

void HostJoinState::ShowAddressField() {
    UIButton* field = FindButton("Address");
    if (field == nullptr) return;
    const std::string shown = typedAddress.empty() ? std::string(kAddressHint) : typedAddress + "_";
    // The end of a long address, where the typing is.
    const size_t fits = kAddressCharactersShown;
    field->label = " " + (shown.size() > fits ? shown.substr(shown.size() - fits) : shown);
}

void HostJoinState::RefuseAddress(const std::string& why) {
    Log(LOG_NETWORK, "Cannot join \"%s\": %s.\r\n", typedAddress.c_str(), why.c_str());
    ShowStatus("Cannot join: " + why + ".");
}

void HostJoinState::JoinTypedAddress() {
    if (!pendingJoin.empty() || resolver.Poll() == HostResolver::Status::Resolving) return;
    JoinAddress address;
    std::string why;
    if (!ParseJoinAddress(typedAddress, session.port, address, why)) {
        RefuseAddress(why);
        return;
    }
    const std::string path = SettingsPath();
    if (!path.empty()) Ini::WriteProfileString(path, kSettingsSection, kLastAddressKey, typedAddress);
    std::string host = address.host;
    if (address.kind == JoinAddress::Kind::IPv6) {
        host = IPv4OfIPv6Literal(address.host);
        if (host.empty()) {
            RefuseAddress("this game joins IPv4 hosts only");
            return;
        }
    }
    if (address.kind == JoinAddress::Kind::HostName) {
        resolving = address;
        resolver.Start(address.host);
        Log(LOG_NETWORK, "Looking up %s.\r\n", address.host.c_str());
        ShowStatus("Looking up " + address.host + "...");
        return;
    }
    pendingJoin = host;
    pendingJoinPort = address.port;
    rejoining = rejoinable.has_value();
    ShowStatus("Connecting to " + address.Text() + "...");
}

// A look-up that ended, well or badly, in this frame.
void HostJoinState::FollowLookup() {
    const HostResolver::Status status = resolver.Poll();
    if (status == HostResolver::Status::Resolved) {
        Log(LOG_NETWORK, "Found %s at %s.\r\n", resolving.host.c_str(), resolver.Address().c_str());
        pendingJoin = resolver.Address();
        pendingJoinPort = resolving.port;
        rejoining = rejoinable.has_value();
        ShowStatus("Connecting to " + resolving.Text() + " (" + pendingJoin + ")...");
        resolver.Forget();
    } else if (status == HostResolver::Status::Failed) {
        Log(LOG_NETWORK, "Cannot join \"%s\": %s.\r\n", resolving.host.c_str(), resolver.Problem().c_str());
        ShowStatus("Cannot join: " + resolver.Problem() + ".");
        resolver.Forget();
    }
}

// ---- the rejoin ------------------------------------------------------------------

void HostJoinState::FollowRejoin(double dt) {
    if (rejoinAsked && !received.Complete() && (rejoinWait += dt) > kRejoinAnswerSeconds)
        return GiveUpRejoin("the host did not answer");
    if (!rejoinAsked) {
        rejoinWait = 0;
        auto* request = dynamic_cast<RuneRejoinRequestMessage*>(CreateMessage(RuneRejoinRequestMessage::kId));
        if (request == nullptr) return;
        request->matchId = rejoinable->matchId;
        rejoinAsked = true;
        received = JournalReceiver();
        Log(LOG_NETWORK, "Asking the host to take back network match %016" PRIx64 ".\r\n", rejoinable->matchId);
        ShowStatus("Asking the host to rejoin the match...");
    }
    for (Bedrock::NetworkMessage* message : session.receivedMessages) {
        if (message == nullptr || !rejoining) continue;
        TakeRejoinMessage(*message);
    }
}

void HostJoinState::TakeRejoinMessage(const Bedrock::NetworkMessage& message) {
    std::string why;
    if (message.id >= Bedrock::DisconnectMessage::kId) return;  // the session's own
    rejoinWait = 0;  // the host is answering: a long journal takes its time
    if (const auto* answer = dynamic_cast<const RuneRejoinAnswerMessage*>(&message)) {
        if (answer->verdict == uint8_t(RejoinVerdict::NewMatch)) return JoinTheNewMatch();
        if (answer->verdict != uint8_t(RejoinVerdict::Accepted)) return GiveUpRejoin(RejoinVerdictText(answer->verdict));
        if (!received.Start(answer->journalBytes, why)) return GiveUpRejoin(why);
        Log(LOG_NETWORK, "The host takes the match back; receiving its journal of %u bytes.\r\n",
            unsigned(answer->journalBytes));
        return;
    }
    if (const auto* piece = dynamic_cast<const RuneJournalPieceMessage*>(&message)) {
        if (!received.Take(*piece, why)) return GiveUpRejoin(why);
        ShowStatus("Rejoining: " + std::to_string(received.Received() * 100 / received.Total()) + "% of the journal");
        if (received.Complete()) TakeTheHostsJournal();
        return;
    }
    GiveUpRejoin("the host sent message " + std::to_string(message.id) + " instead of its journal");
}

void HostJoinState::TakeTheHostsJournal() {
    const JournalReading host =
        ReadJournal(received.Bytes().data(), received.Bytes().size(), "of the host", {GameDataDigest()});
    if (!host.Usable()) return GiveUpRejoin("the host's journal cannot be read");
    const JournalReading own = ReadJournalFile(rejoinable->journalPath);
    if (!own.Usable()) return GiveUpRejoin("this game's journal cannot be read");
    Journal merged;
    std::string why;
    if (!MergeRejoinedJournal(own.journal, host.journal, merged, why)) return GiveUpRejoin(why);
    Log(LOG_NETWORK, "Received the host's journal: %zu actions.\r\n", host.journal.actions.size());
    PendingRejoin() = std::move(merged);
    rejoining = rejoinAsked = false;
    ChangeState("PlayingLevel");
}

void HostJoinState::JoinTheNewMatch() {
    Log(LOG_NETWORK, "The host waits for no match; joining its new match.\r\n");
    rejoinable.reset();
    rejoining = rejoinAsked = false;
    ChangeState("PlayingLevel");
}

// The player may join a new game at once: the lobby no longer offers the rejoin.
void HostJoinState::GiveUpRejoin(const std::string& why) {
    Log(LOG_NETWORK, "Cannot rejoin: %s.\r\n", why.c_str());
    ShowStatus("Cannot rejoin: " + why + ".");
    rejoining = rejoinAsked = false;
    rejoinable.reset();
    ShowJoinButton();
    if (Connected()) {
        CreateMessage(Bedrock::DisconnectMessage::kId);
        SendNow();
    }
    session.requestedSessionState = Disconnected;
}

void HostJoinState::ShowStatus(const std::string& text) {
    if (UI::View* status = UI::FindView("Status")) status->label = Centred(text, *status);
}

void HostJoinState::exit() {
    Cancel();
    resolver.Forget();
    channel.Close();
    sounds.Free();
    UI::ClearUserInterface();
}

void HostJoinState::Draw() {}

void HostJoinState::OnButtonClick(UIButton* button) {
    if (Is(button, "Back")) {
        ChangeState("MainMenu");
    } else if (Is(button, "Host")) {
        Host();
    } else if (Is(button, "Cancel")) {
        Cancel();
    } else if (Is(button, "Join")) {
        JoinTypedAddress();
    } else if (Is(button, "Address")) {
        ShowAddressField();
    } else {
        for (int i = 0; i < kGameButtons; ++i)
            if (button != nullptr && button == GameButton(i)) {
                const auto& games = waitingGames.Games();
                if (size_t(i) >= games.size()) return;
                if (games[size_t(i)].Rejoinable() && !rejoinable) {
                    ShowStatus("Cannot rejoin: this game has given up the match.");
                    return;
                }
                rejoining = games[size_t(i)].Rejoinable();
                pendingJoin = games[size_t(i)].Address();
                pendingJoinPort = session.port;
                ShowStatus("Connecting to " + pendingJoin + "...");
                return;
            }
    }
}

void HostJoinState::OnButtonHover(UIButton*) { sounds.Hover(); }

void HostJoinState::OnButtonPress(UIButton*) { sounds.Press(); }
