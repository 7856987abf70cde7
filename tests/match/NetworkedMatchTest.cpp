// Two machines play one match over a loopback connection: the host in a child process,
// the client in the test's own, each the real match with its substates and a real
// session. A scripted player on each side moves towards the enemy general and attacks
// what it reaches, and in one match also raises crowns in both forms; both boards, with
// every pawn's initiative, are compared after every message and at every turn.
#include <SDL_net.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>

#include "BoardDigest.h"
#include "MatchHarness.h"
#include "MatchLayout.h"
#include "MatchRoles.h"
#include "Network/Session.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_DisconnectedState.h"
#include "PlayingLevel_PreDeploymentDisplayState.h"
#include "PlayingLevel_SelectCardState.h"
#include "PlayingLevel_SelectPathState.h"
#include "PlayingLevel_SelectTargetState.h"
#include "PlayingLevel_TurnDisplayState.h"
#include "PlayingLevel_VictoryState.h"
#include "PlayingLevel_WaitingState.h"
#include "RunePawn.h"
#include "UI/UISelectionList.h"
#include "net/NetTestSupport.h"

namespace match_test {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
// Turns each side plays before the match is left.
constexpr int kTurns = 24;
constexpr int kFrameLimit = 60 * 60 * 12;
// Seconds of frame time: longer than any match of these tests runs.
constexpr double kUnpacedMatchTimeout = kFrameLimit;
constexpr int kBatchFrames = 90;

// The board at a moment when a machine stands still: its own pawn waits for orders, or
// the peer's turn waits for its next message. `sent` counts the turn messages this
// machine queued, `replayed` those of the peer it has played.
struct QuietPoint {
    long sent = 0;
    long replayed = 0;
    std::string digest;
};

// The crowns one side raised, by form and by who paid.
struct CrownsPlayed {
    int generalActions = 0;
    int generalCards = 0;
    int unitCards = 0;
};

std::string Encode(const std::vector<QuietPoint>& points, const std::vector<std::string>& turns,
                   const CrownsPlayed& crowns) {
    std::ostringstream out;
    for (const QuietPoint& p : points) out << "Q " << p.sent << " " << p.replayed << " " << p.digest << "\n";
    for (const std::string& t : turns) out << "T " << t << "\n";
    out << "C " << crowns.generalActions << " " << crowns.generalCards << " " << crowns.unitCards << "\n";
    return out.str();
}

void Decode(const std::string& text, std::vector<QuietPoint>& points, std::vector<std::string>& turns,
            CrownsPlayed& crowns) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("C ", 0) == 0) {
            std::istringstream(line.substr(2)) >> crowns.generalActions >> crowns.generalCards >> crowns.unitCards;
        } else if (line.rfind("Q ", 0) == 0) {
            QuietPoint p;
            std::istringstream fields(line.substr(2));
            fields >> p.sent >> p.replayed;
            std::getline(fields >> std::ws, p.digest);
            points.push_back(p);
        } else if (line.rfind("T ", 0) == 0) {
            turns.push_back(line.substr(2));
        }
    }
}

class NetworkedMatchTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        ASSERT_EQ(SDLNet_Init(), 0);
    }
    void TearDown() override {
        session.CloseAll();
        MatchTest::TearDown();
        SDLNet_Quit();
    }

    // One frame of the match, then the network service, in the engine's order. While the
    // peer plays, its messages are taken in batches of about a second and a half, so that
    // many arrive while an earlier one is still being played.
    void NetFrame() {
        Frame(kFrameTime);
        CountIncoming();
        CountOutgoing();
        NoteQuietPoint();
        if (++framesSinceService < kBatchFrames && !MyTurn() && level->CurrentPawn() != nullptr) return;
        for (const Bedrock::NetworkMessage* m : session.outgoingMessages)
            if (m && m->id == RuneBuffMessage::kId) ++sentBuffs;
        session.Service(kFrameTime * float(framesSinceService));
        framesSinceService = 0;
        countedOutgoing = 0;
    }

    // The queue grows until the service sends it; each new turn message counts once.
    void CountOutgoing() {
        const std::vector<Bedrock::NetworkMessage*>& queue = session.outgoingMessages;
        for (; countedOutgoing < queue.size(); ++countedOutgoing) {
            const Bedrock::NetworkMessage* m = queue[countedOutgoing];
            if (m && level->CurrentPawn() && PlayingLevel_WaitingState::IsReplayed(m->id)) ++sent;
        }
    }

    // The match logs every message it takes from the received list; those of the peer's
    // turns are counted from there, whichever frame took them.
    void CountIncoming() {
        const uint8_t last = NetworkRole == ROLE_HOST ? RuneDeployedMessage::kId : RuneCoinTossMessage::kId;
        for (; scannedLines < log->lines.size(); ++scannedLines) {
            int id = 0;
            if (std::sscanf(log->lines[scannedLines].c_str(), "Received message %d.", &id) != 1) continue;
            if (id == last) peerOpeningOver = true;
            else if (peerOpeningOver && PlayingLevel_WaitingState::IsReplayed(uint8_t(id))) ++received;
        }
    }

    bool MyTurn() const {
        RunePawn* pawn = level->CurrentPawn();
        return In(level->currentTurnState) && pawn && pawn->Team() == level->OwnTeam();
    }

    // No action is being played: the board shows every message replayed so far, whatever
    // is still held.
    bool Quiet() const { return MyTurn() || In(level->waitingState); }

    // The board digest and every pawn's initiative, which decides the turn order.
    std::string BoardAndInitiative() const {
        std::ostringstream text;
        text << BoardDigestText(level->board()) << " initiative";
        for (const RunePawn* pawn : level->board().pawns)
            if (pawn) text << " " << pawn->pawnID.key << ":" << pawn->stats.initiative.value;
        return text.str();
    }

    void NoteQuietPoint() {
        if (!Quiet()) return;
        QuietPoint p{sent, received - long(level->waitingState.HeldCount()), BoardAndInitiative()};
        if (!points.empty() && points.back().sent == p.sent && points.back().replayed == p.replayed &&
            points.back().digest == p.digest)
            return;
        points.push_back(p);
    }

    std::vector<std::string> TurnDigests() const {
        std::vector<std::string> turns;
        for (const std::string& line : log->lines)
            if (line.rfind("Board digest ", 0) == 0) turns.push_back(line.substr(0, line.find(',')));
        return turns;
    }

    bool NetRunUntil(const State<PlayingLevel>& state, int limit = 60 * 30) {
        for (int i = 0; i < limit && !In(state); ++i) NetFrame();
        return In(state);
    }

    // ---- The scripted player ----

    UI::View* CommandRow(const std::string& label) const {
        UISelectionList* list = level->ui.commandWindow;
        if (list == nullptr) return nullptr;
        for (UI::View* row : list->children)
            if (row->label == label) return row;
        return nullptr;
    }

    // Picks a command; false when it has no row or the pawn cannot pay for it.
    bool Choose(const std::string& label) {
        UI::View* row = CommandRow(label);
        if (row == nullptr) return false;
        ClickView(row);
        return !In(level->currentTurnState);
    }

    bool TryAttack() {
        for (const char* label : {"Slash", "Claw", "Attack"}) {
            if (!Choose(label)) continue;
            RunePawn* pawn = level->CurrentPawn();
            for (RunePawn* enemy : level->board().pawns) {
                if (enemy == nullptr || enemy->Team() == pawn->Team()) continue;
                TileDrawer::TileInstance* tile = level->tileDrawer->GetTile(level->TileOf(*enemy));
                if (tile == nullptr || !tile->highlighted) continue;
                ClickTile(level->TileOf(*enemy));
                if (!In(level->selectTargetState)) return true;
            }
            RightClick();
            return false;
        }
        return false;
    }

    bool TryMove() {
        if (!Choose("Move")) return false;
        RunePawn* pawn = level->CurrentPawn();
        RunePawn* goal = level->board().General(3 - pawn->Team());
        const TileCoord from = level->TileOf(*pawn);
        const TileCoord to = goal ? level->TileOf(*goal) : from;
        auto distance = [&](TileCoord t) { return std::abs(t.x - to.x) + std::abs(t.y - to.y); };
        TileCoord best = from;
        for (TileCoord t : level->selectPathState.reachableTiles)
            if (distance(t) < distance(best)) best = t;
        if (best == from) {
            RightClick();
            return false;
        }
        ClickTile(best);
        return !In(level->selectPathState);
    }

    bool IsGeneral(const RunePawn* pawn) const { return pawn == level->board().General(pawn->Team()); }

    long QueuedBuffs() const {
        long n = 0;
        for (const Bedrock::NetworkMessage* m : session.outgoingMessages)
            if (m && m->id == RuneBuffMessage::kId) ++n;
        return n + sentBuffs;
    }

    bool TryCrownAction() {
        const long before = QueuedBuffs();
        Choose(level->data.actions.at("crown_long_sword").label);
        return QueuedBuffs() > before;
    }

    // Opens the hand and plays its first crown card.
    bool TryCrownCard() {
        if (!Choose("Cards") || !In(level->selectCardState)) return false;
        const Hand& hand = level->hands[level->OwnTeam() - 1];
        const long before = QueuedBuffs();
        for (int slot = 0; slot < int(hand.size()); ++slot) {
            if (hand[slot].rfind("crown_", 0) != 0) continue;
            ClickView(CardButton(level->ui, slot));
            break;
        }
        if (QueuedBuffs() > before) return true;
        RightClick();
        return false;
    }

    // A crown at the start of a turn: the general raises its first by its action and its
    // second by a card, a unit plays one card.
    bool TryCrown() {
        RunePawn* pawn = level->CurrentPawn();
        if (IsGeneral(pawn)) {
            if (crowns.generalActions == 0 && TryCrownAction()) return ++crowns.generalActions > 0;
            if (crowns.generalCards == 0 && TryCrownCard()) return ++crowns.generalCards > 0;
            return false;
        }
        if (crowns.unitCards == 0 && TryCrownCard()) return ++crowns.unitCards > 0;
        return false;
    }

    // One decision of the side whose pawn waits for orders: a crown when the match's script
    // plays them, attack, else walk, else end.
    void Act() {
        RunePawn* pawn = level->CurrentPawn();
        if (pawn != actingPawn) {
            actingPawn = pawn;
            actionsThisTurn = 0;
        }
        ++actionsThisTurn;
        if (playCrowns && actionsThisTurn == 1 && TryCrown()) return;
        if (actionsThisTurn <= 3 && TryAttack()) return;
        if (actionsThisTurn <= 2 && TryMove()) return;
        Choose("End Turn");
    }

    // ---- One machine ----

    void Connect(int role, uint16_t port) {
        NetworkRole = role;
        session.port = port;
        if (role == ROLE_HOST) {
            session.requestedSessionState = Listening;
            for (int i = 0; i < 600 && !session.Connected(); ++i) {
                session.Service(kFrameTime);
                usleep(5000);
            }
        } else {
            bool connected = false;
            for (int i = 0; i < 200 && !connected; ++i) {
                connected = session.Connect("127.0.0.1");
                if (!connected) usleep(20000);
            }
            session.Service(kFrameTime);
        }
        ASSERT_TRUE(session.Connected());
    }

    // Both sides deploy two units; the first turn's banner shows.
    void Open() {
        StartMatch();
        Frame();
        ClickAt(512, 100);
        ASSERT_TRUE(RunUntil(level->preDeploymentDisplayState));
        ClickAt(512, 100);
        DeployTeam(2);
        ASSERT_TRUE(NetRunUntil(level->turnDisplayState));
        if (playCrowns) level->hands[level->OwnTeam() - 1] = {"crown_shield", "crown_sword_and_shield", "crown_shield",
                                                               "crown_long_sword", "crown_shield", "crown_shield"};
    }

    void PlayOneSide(int role, uint16_t port) {
        Connect(role, port);
        if (HasFatalFailure()) return;
        // Frames here are counted, not paced: a loaded machine may hold one process back for
        // a moment in which the other runs through the session's whole time-out in frames.
        // These matches are not about time-outs.
        session.timeout = kUnpacedMatchTimeout;
        Open();
        if (HasFatalFailure()) return;
        int frames = 0;
        for (; frames < kFrameLimit && int(TurnDigests().size()) < kTurns; ++frames) {
            NetFrame();
            if (In(level->victoryState) || In(level->disconnectedState)) break;
            if (MyTurn()) Act();
            usleep(200);
        }
        // The peer catches up with the messages already sent before this side leaves.
        for (int i = 0; i < 240; ++i) {
            NetFrame();
            usleep(1000);
        }
    }

    bool playCrowns = false;
    CrownsPlayed crowns;
    long sentBuffs = 0;
    std::vector<QuietPoint> points;
    long sent = 0;
    long received = 0;
    bool peerOpeningOver = false;
    size_t scannedLines = 0;
    int framesSinceService = 0;
    size_t countedOutgoing = 0;
    RunePawn* actingPawn = nullptr;
    int actionsThisTurn = 0;

    // The host plays in a child process, the client here; the host's quiet points, turn
    // digests and crowns come back through a pipe. Each turn's digest and each moment where
    // one side had replayed what the other had sent must agree.
    void PlayHostAndClient() {
        const uint16_t port = nettest::FreePort();
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t host = fork();
        ASSERT_GE(host, 0);
        if (host == 0) {
            close(channel[0]);
            PlayOneSide(ROLE_HOST, port);
            const std::string report = Encode(points, TurnDigests(), crowns);
            size_t written = 0;
            while (written < report.size()) {
                ssize_t n = write(channel[1], report.data() + written, report.size() - written);
                if (n <= 0) break;
                written += size_t(n);
            }
            close(channel[1]);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        close(channel[1]);
        PlayOneSide(ROLE_CLIENT, port);
        std::string hostReport;
        char buffer[4096];
        for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) hostReport.append(buffer, size_t(n));
        close(channel[0]);
        int status = 0;
        ASSERT_EQ(waitpid(host, &status, 0), host);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the host's side failed";

        std::vector<QuietPoint> hostPoints;
        std::vector<std::string> hostTurns;
        Decode(hostReport, hostPoints, hostTurns, hostCrowns);
        const std::vector<std::string> clientTurns = TurnDigests();
        EXPECT_GE(hostTurns.size(), size_t(kTurns));
        EXPECT_GE(clientTurns.size(), size_t(kTurns));
        for (size_t i = 0; i < std::min(hostTurns.size(), clientTurns.size()); ++i)
            EXPECT_EQ(hostTurns[i], clientTurns[i]) << "turn " << i;

        int compared = 0;
        for (const QuietPoint& h : hostPoints)
            for (const QuietPoint& c : points)
                if (h.sent == c.replayed && h.replayed == c.sent) {
                    ++compared;
                    EXPECT_EQ(h.digest, c.digest) << "after " << h.sent << " host and " << c.sent << " client messages";
                }
        // Which moments both sides see quiet depends on how the two processes are scheduled
        // (fewer under a sanitizer or on a loaded machine); every one seen must agree.
        EXPECT_GE(compared, kTurns / 2);
        EXPECT_GT(sent, 0);
        EXPECT_GT(received, 0);
        std::printf("compared %d quiet points, %zu turns\n", compared, clientTurns.size());
    }

    int LinesStartingWith(const std::string& start) const {
        return int(std::count_if(log->lines.begin(), log->lines.end(),
                                 [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
    }

    CrownsPlayed hostCrowns;
};

TEST_F(NetworkedMatchTest, HostAndClientAgreeAfterEveryMessageAndAtEveryTurn) {
    PlayHostAndClient();
    // The match was played: someone moved and someone was hurt.
    const int moves = CountLines("Received move message.\n"), hurts = CountLines("Received attack message.\n");
    EXPECT_GT(moves, 0);
    std::printf("the client replayed %d moves and %d attacks\n", moves, hurts);
}

// A crown costs the general's action or the card of whoever plays it; the peer charges the
// same, or the two turn orders part at the next round.
TEST_F(NetworkedMatchTest, CrownsRaisedAsActionsAndAsCardsByGeneralsAndUnitsLeaveBothBoardsAlike) {
    playCrowns = true;
    PlayHostAndClient();
    for (const CrownsPlayed* side : {&hostCrowns, &crowns}) {
        const char* who = side == &crowns ? "client" : "host";
        EXPECT_EQ(side->generalActions, 1) << who;
        EXPECT_EQ(side->generalCards, 1) << who;
        EXPECT_EQ(side->unitCards, 1) << who;
    }
    EXPECT_GE(CountLines("Received buff message.\n"), 3) << "the client replayed the host's three crowns";
    EXPECT_EQ(LinesStartingWith("Warning: ignored "), 0);
}

TEST_F(NetworkedMatchTest, AKilledPeerLeavesTheOtherOnTheDisconnectedScreen) {
    const uint16_t port = nettest::FreePort();
    const pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        Connect(ROLE_HOST, port);
        if (!HasFatalFailure()) Open();
        // Its keep-alives come as often as the client's time-out asks.
        session.timeout = 1;
        // The host stays in the match, saying nothing but keep-alives, until it is killed.
        for (;;) {
            session.Service(kFrameTime);
            usleep(5000);
        }
    }
    Connect(ROLE_CLIENT, port);
    // The opening runs at the session's usual time-out: the frames here are counted, not
    // paced, and a loaded machine may hold the host back for longer than a second of them.
    Open();
    session.timeout = 1;
    for (int i = 0; i < 30; ++i) NetFrame();
    EXPECT_FALSE(In(level->disconnectedState)) << "the silent host is still there";
    kill(host, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(host, &status, 0), host);
    ASSERT_TRUE(NetRunUntil(level->disconnectedState, 60 * 10));
    EXPECT_EQ(CountLines("Network timed out. Disconnecting.\r\n"), 1);
    ASSERT_NE(level->ui.disconnect, nullptr);
    EXPECT_FALSE(level->ui.disconnect->hidden);
    ClickView(level->ui.disconnectToMain);
    EXPECT_EQ(level->nextStateName, "MainMenu");
}

}  // namespace
}  // namespace match_test
