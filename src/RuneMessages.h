// The game messages a networked match exchanges (identifiers 1 to 27).
#pragma once
#include <array>
#include <cstdint>

#include "Network/NetworkMessage.h"

using Bedrock::EmptyMessage;
using Bedrock::FixedLayoutMessage;

// CheckFields(check) lists the checks of the fields a peer sends against this machine's
// board (PeerFieldCheck, MessageChecks.h): true when all pass.

// Puts the 27 game messages and the rejoin's three (RejoinMessages.h) into the network
// constructor table; the program calls it at start-up with its class registrations. Again
// changes nothing.
void RegisterRuneMessages();

// Registered, never sent.
class RuneStartGameMessage : public FixedLayoutMessage<1, RuneStartGameMessage> {
public:
    uint8_t value = 255;
    template <class V> void VisitFields(V& v) { v(value); }
};

class RuneMoveMessage : public FixedLayoutMessage<2, RuneMoveMessage> {
public:
    uint16_t column = 0;
    uint16_t row = 0;
    template <class V> void VisitFields(V& v) { v(column); v(row); }
    template <class C> bool CheckFields(C& c) const { return c.FreeTile(column, row); }
};

// One target pawn key; the base of the single-target messages.
template <uint8_t Id, class T>
class RuneTargetMessage : public FixedLayoutMessage<Id, T> {
public:
    uint32_t targetKey = 0;
    template <class V> void VisitFields(V& v) { v(targetKey); }
    template <class C> bool CheckFields(C& c) const { return c.Key(targetKey); }
};

// A fixed-size list of target pawn keys, unused entries 0.
template <uint8_t Id, class T, size_t N>
class RuneTargetListMessage : public FixedLayoutMessage<Id, T> {
public:
    std::array<uint32_t, N> targetKeys{};
    template <class V> void VisitFields(V& v) { v(targetKeys); }
    template <class C> bool CheckFields(C& c) const { return c.Keys(targetKeys); }
};

class RuneAttackMessage : public RuneTargetMessage<3, RuneAttackMessage> {};

// classIndex is the name-table index of the summoned class; two reserved bytes keep the
// column at offset 4.
class RuneSummonMessage : public FixedLayoutMessage<4, RuneSummonMessage> {
public:
    uint16_t classIndex = 0;
    uint8_t column = 0;
    uint8_t row = 0;
    template <class V> void VisitFields(V& v) { v(classIndex); v(Reserved{2}); v(column); v(row); }
    template <class C> bool CheckFields(C& c) const { return c.SummonClass(classIndex) && c.FreeTile(column, row); }
};

class RuneEndTurnMessage : public EmptyMessage<5, RuneEndTurnMessage> {};

class RuneDeployedMessage : public FixedLayoutMessage<6, RuneDeployedMessage> {
public:
    std::array<uint32_t, 4> keys{};
    std::array<uint8_t, 4> columns{};
    std::array<uint8_t, 4> rows{};
    template <class V> void VisitFields(V& v) { v(keys); v(columns); v(rows); }
};

class RuneServerDeployFinalizeMessage : public FixedLayoutMessage<7, RuneServerDeployFinalizeMessage> {
public:
    std::array<uint32_t, 4> keys{};
    std::array<uint8_t, 4> columns{};
    std::array<uint8_t, 4> rows{};
    std::array<uint32_t, 14> allKeys{};
    template <class V> void VisitFields(V& v) { v(keys); v(columns); v(rows); v(allKeys); }
};

// Registered, never sent.
class RuneTimerEndMessage : public EmptyMessage<8, RuneTimerEndMessage> {};

class RuneFuriousSwipeMessage : public RuneTargetListMessage<9, RuneFuriousSwipeMessage, 3> {};
class RuneHealMessage : public RuneTargetMessage<10, RuneHealMessage> {};

class RuneMeteorStrikeMessage : public FixedLayoutMessage<11, RuneMeteorStrikeMessage> {
public:
    int32_t column = 0;
    int32_t row = 0;
    template <class V> void VisitFields(V& v) { v(column); v(row); }
    template <class C> bool CheckFields(C& c) const { return c.Tile(column, row); }
};

class RunePlasmaBoltMessage : public RuneTargetListMessage<12, RunePlasmaBoltMessage, 5> {};

class RuneTeleportMessage : public FixedLayoutMessage<13, RuneTeleportMessage> {
public:
    uint32_t pawnKey = 0;
    int32_t column = 0;
    int32_t row = 0;
    template <class V> void VisitFields(V& v) { v(pawnKey); v(column); v(row); }
    template <class C> bool CheckFields(C& c) const { return c.Key(pawnKey) && c.FreeTile(column, row); }
};

class RuneUpgradeMessage : public RuneTargetMessage<14, RuneUpgradeMessage> {};
class RuneWingStrikeMessage : public RuneTargetListMessage<15, RuneWingStrikeMessage, 4> {};
class RuneGuardianMessage : public EmptyMessage<16, RuneGuardianMessage> {};
class RuneAoEHealMessage : public RuneTargetListMessage<17, RuneAoEHealMessage, 5> {};
class RuneHolyBringerMessage : public RuneTargetListMessage<18, RuneHolyBringerMessage, 3> {};
class RuneSkewerMessage : public RuneTargetListMessage<19, RuneSkewerMessage, 3> {};
class RuneFlameBiteMessage : public RuneTargetMessage<20, RuneFlameBiteMessage> {};

// buffType 0 long sword, 1 shield, 2 sword and shield. playedAsCard is 0 when the general
// raised the crown as its action and 1 when a unit of its team (the general too) played the
// crown card: the two cost different points and initiative, and the peer must charge the
// same or the turn orders part.
class RuneBuffMessage : public FixedLayoutMessage<21, RuneBuffMessage> {
public:
    int32_t team = 0;
    int32_t buffType = -1;
    uint8_t playedAsCard = 0;
    template <class V> void VisitFields(V& v) { v(team); v(buffType); v(playedAsCard); }
    template <class C> bool CheckFields(C& c) const {
        return c.Team(team) && c.BuffType(buffType) && c.Flag(playedAsCard);
    }
};

class RuneHasteMessage : public RuneTargetMessage<22, RuneHasteMessage> {};
class RuneDisdainMessage : public RuneTargetMessage<23, RuneDisdainMessage> {};
class RuneWeakenMessage : public RuneTargetMessage<24, RuneWeakenMessage> {};
class RuneDispelMessage : public RuneTargetMessage<25, RuneDispelMessage> {};

// The acting pawn's tile, health and action points (only the low 8 bits travel).
class RuneSyncPawnMessage : public FixedLayoutMessage<26, RuneSyncPawnMessage> {
public:
    uint32_t pawnKey = 0;
    int32_t column = 0;
    int32_t row = 0;
    int32_t health = 0;
    uint8_t actionPoints = 0;
    void SetActionPoints(int points) { actionPoints = uint8_t(points & 0xFF); }
    template <class V> void VisitFields(V& v) { v(pawnKey); v(column); v(row); v(health); v(actionPoints); }
    template <class C> bool CheckFields(C& c) const {
        return c.Key(pawnKey) && c.TileFor(pawnKey, column, row) && c.Health(pawnKey, health);
    }
};

class RuneCoinTossMessage : public FixedLayoutMessage<27, RuneCoinTossMessage> {
public:
    int32_t team = 0;
    template <class V> void VisitFields(V& v) { v(team); }
    template <class C> bool CheckFields(C& c) const { return c.Team(team); }
};
