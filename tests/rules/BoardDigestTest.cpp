// The board digest both machines log when a turn begins, and the checks of the fields the
// peer's messages carry.
#include <functional>

#include "BoardDigest.h"
#include "MessageChecks.h"
#include "RuneMessages.h"
#include "RulesTestSupport.h"

namespace {

// Puts one pawn of each team on a fixed tile with known health, so the tests can write expected
// texts and keys by hand. Only the warrior is given action points; the mage is expected to show 0.
class DigestTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        roster.Resize(13, 13);
        warrior = Place("RuneWarrior", 1, 2, 3, 0, 150);
        mage = Place("RuneMage", 2, 7, 8, 0, 90);
        warrior->stats.actionPoints.value = 4;
    }
    RunePawn* warrior = nullptr;
    RunePawn* mage = nullptr;
};

// Entries are separated by a semicolon and a space, with nothing after the last. Both machines
// must build the same characters, so a change of format here changes the digest too.
TEST_F(DigestTest, EveryPawnIsListedByKeyWithClassTeamTileHealthAndPoints) {
    EXPECT_EQ(BoardDigestText(roster), std::to_string(warrior->pawnID.key) + " RuneWarrior 1 2,3 150 4; " +
                                           std::to_string(mage->pawnID.key) + " RuneMage 2 7,8 90 0");
}

// Each change is made and then undone, and the digest must come back to its first value. It may
// therefore depend only on the present board, not on how often or in what order the board was
// altered.
TEST_F(DigestTest, EachListedValueChangesTheDigestAndTheOrderOfCreationDoesNot) {
    const uint64_t start = BoardDigest(roster);
    // Called with true, an entry alters one listed value; with false it restores the fixture's
    // value. A new entry must restore fully, or the entries after it fail too.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> changes = {
        {"tile", [&](bool on) { roster.PlacePawn(warrior, on ? TileCoord{2, 4} : TileCoord{2, 3}); }},
        {"health", [&](bool on) { mage->stats.health.value = on ? 89 : 90; }},
        {"points", [&](bool on) { warrior->stats.actionPoints.value = on ? 3 : 4; }},
    };
    for (const auto& [what, change] : changes) {
        change(true);
        EXPECT_NE(BoardDigest(roster), start) << what;
        change(false);
        EXPECT_EQ(BoardDigest(roster), start) << what;
    }
    UnitRoster other;
    other.Resize(13, 13);
    // The mage comes first here, the reverse of the fixture. The keys still agree, because a key
    // is built from class, team and position among pawns of that kind, and each of these is the
    // first of its kind.
    RunePawn* mage2 = other.SpawnPawn("RuneMage", 2, 7, 8);
    RunePawn* warrior2 = other.SpawnPawn("RuneWarrior", 1, 2, 3);
    mage2->stats.health.value = 90;
    warrior2->stats.health.value = 150;
    warrior2->stats.actionPoints.value = 4;
    EXPECT_EQ(BoardDigest(other), start) << "the same board made in another order";
    other.Clear();
}

// Each row runs one field check against the fixture's two pawns. A refusal must both return false
// and leave a problem text, while an accepted field must leave that text empty.
TEST_F(DigestTest, PeerFieldsAreCheckedAgainstTheBoard) {
    const uint32_t w = warrior->pawnID.key, m = mage->pawnID.key;
    // A key formed in the usual way that matches neither pawn, unlike key 0.
    const uint32_t nobody = MakePawnKey(0x7000, 5, 2);
    struct Case {
        const char* what;
        bool expected;
        std::function<bool(PeerFieldCheck&)> check;
    };
    // Tiles run from 0 to 12 on this board. The huge column is 2 to the power of 40, whose low 32
    // bits are all zero: cut to an int before the test it would pass as column 0. FreeTile refuses
    // each occupied cell, while TileFor lets a pawn keep its own. Health passes from 0 up to the
    // mage's 90, and 91 is refused.
    const Case cases[] = {
        {"a key on the board", true, [&](PeerFieldCheck& c) { return c.Key(m); }},
        {"key 0", false, [](PeerFieldCheck& c) { return c.Key(0); }},
        {"a key of nobody", false, [&](PeerFieldCheck& c) { return c.Key(nobody); }},
        {"the last cell", true, [](PeerFieldCheck& c) { return c.Tile(12, 12); }},
        {"column 13", false, [](PeerFieldCheck& c) { return c.Tile(13, 0); }},
        {"row -1", false, [](PeerFieldCheck& c) { return c.Tile(0, -1); }},
        {"a huge column", false, [](PeerFieldCheck& c) { return c.Tile(int64_t(1) << 40, 0); }},
        {"a free cell", true, [](PeerFieldCheck& c) { return c.FreeTile(5, 5); }},
        {"a taken cell", false, [](PeerFieldCheck& c) { return c.FreeTile(7, 8); }},
        {"a pawn's own cell", true, [&](PeerFieldCheck& c) { return c.TileFor(w, 2, 3); }},
        {"another pawn's cell", false, [&](PeerFieldCheck& c) { return c.TileFor(w, 7, 8); }},
        {"team 1", true, [](PeerFieldCheck& c) { return c.Team(1); }},
        {"team 0", false, [](PeerFieldCheck& c) { return c.Team(0); }},
        {"team 3", false, [](PeerFieldCheck& c) { return c.Team(3); }},
        {"buff 2", true, [](PeerFieldCheck& c) { return c.BuffType(2); }},
        {"buff 3", false, [](PeerFieldCheck& c) { return c.BuffType(3); }},
        {"buff -1", false, [](PeerFieldCheck& c) { return c.BuffType(-1); }},
        {"a dragon summoned", true, [](PeerFieldCheck& c) { return c.SummonClass(uint16_t(CreatableClassIndex("RuneDragon"))); }},
        {"an ice block summoned", true, [](PeerFieldCheck& c) { return c.SummonClass(uint16_t(CreatableClassIndex("RuneIceBlock"))); }},
        {"a general summoned", false, [](PeerFieldCheck& c) { return c.SummonClass(uint16_t(CreatableClassIndex("RuneGeneral"))); }},
        {"a knight summoned", false, [](PeerFieldCheck& c) { return c.SummonClass(uint16_t(CreatableClassIndex("RuneKnight"))); }},
        {"class 0", false, [](PeerFieldCheck& c) { return c.SummonClass(0); }},
        {"health 0", true, [&](PeerFieldCheck& c) { return c.Health(m, 0); }},
        {"full health", true, [&](PeerFieldCheck& c) { return c.Health(m, 90); }},
        {"more than full", false, [&](PeerFieldCheck& c) { return c.Health(m, 91); }},
        {"negative health", false, [&](PeerFieldCheck& c) { return c.Health(m, -1); }},
    };
    for (const Case& c : cases) {
        // A new checker for each row, so a problem text left by one refusal can't show up in the
        // next.
        PeerFieldCheck check(roster);
        EXPECT_EQ(c.check(check), c.expected) << c.what;
        EXPECT_EQ(check.problem.empty(), c.expected) << c.what;
    }
}

// Messages start out valid or at their defaults and then change one or two fields, so each refusal
// can be traced to the field just set.
TEST_F(DigestTest, EachMessageChecksTheFieldsItCarries) {
    RuneSyncPawnMessage sync;
    // The sync names the tile the warrior already stands on, which has to pass although that tile
    // is taken.
    sync.pawnKey = warrior->pawnID.key;
    sync.column = 2;
    sync.row = 3;
    sync.health = 150;
    EXPECT_TRUE(CheckPeerMessage(sync, roster, "a sync"));
    sync.column = 7;
    sync.row = 8;
    EXPECT_FALSE(CheckPeerMessage(sync, roster, "a sync")) << "onto the mage";
    RuneBuffMessage buff;
    // Only the team is set, so the buff type keeps its initial -1 and the message must be refused
    // until a type is given.
    buff.team = 2;
    EXPECT_FALSE(CheckPeerMessage(buff, roster, "a buff")) << "type -1 as a new message has it";
    buff.buffType = 1;
    EXPECT_TRUE(CheckPeerMessage(buff, roster, "a buff"));
    buff.playedAsCard = 1;
    EXPECT_TRUE(CheckPeerMessage(buff, roster, "a buff")) << "played as a card";
    buff.playedAsCard = 2;
    EXPECT_FALSE(CheckPeerMessage(buff, roster, "a buff")) << "neither the action nor the card";
    RunePlasmaBoltMessage bolt;
    // This key belongs to no pawn, yet the whole message still passes.
    bolt.targetKeys[1] = 12345;
    EXPECT_TRUE(CheckPeerMessage(bolt, roster, "a bolt")) << "unknown targets are left out, not refused";
    RuneTeleportMessage teleport;
    teleport.pawnKey = mage->pawnID.key;
    // Column 2, row 3 is the warrior's tile, so the mage can't land there; row 4 just beyond it is
    // free.
    teleport.column = 2;
    teleport.row = 3;
    EXPECT_FALSE(CheckPeerMessage(teleport, roster, "a teleport"));
    teleport.row = 4;
    EXPECT_TRUE(CheckPeerMessage(teleport, roster, "a teleport"));
}

}  // namespace
