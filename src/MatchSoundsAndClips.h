// The match's sounds by their place in PlayingLevelSounds.xml, and the units' animation
// clips by their index in the animation sets (Humanoid_anim.xml, Dragon_anim.xml).
#pragma once

enum MatchSound : int {
    kNoSound = -1,
    kCoinTossSound = 0,
    kSummonSound = 1,
    kMeteorStrikeSound = 2,
    kDispelSound = 3,
    kCrownBuffSound = 4,
    kHasteSound = 5,
    kDebuffSound = 6,  // disdain and weaken
    kUpgradeSound = 7,
    kDragonBiteSound = 8,
    kArcaneBlastSound = 9,  // a plasma bolt is cast; a dragon's fireball lands
    kFireBreathSound = 10,
    kDragonDeathSound = 11,
    kDragonHurtSound = 12,
    kWingStrikeSound = 13,
    kFlameBiteSound = 14,
    kMortarBurstSound = 15,
    kHealSound = 16,
    kAreaHealSound = 17,
    kMageBoltSound = 18,
    kMageDeathSound = 19,
    kMageHurtSound = 20,
    kIceBlockSound = 21,
    kTeleportSound = 22,
    kFuriousSwipeSound = 23,
    kSkewerSound = 24,
    kSwordHitSound = 25,
    kWarriorDeathSound = 26,
    kWarriorHurtSound = 27,
    kGuardianSound = 28,
    kHolyBringerSound = 29,
    kCrystalDestroyedSound = 30,
    kCrystalHurtSound = 31,
};
constexpr int kMatchSoundCount = 32;

// The dragons' set names clips 2, 3 and 9 bite, breath and roar.
enum UnitClip : int {
    kSpawnClip = 0,
    kIdleClip = 1,
    kCastClip = 2,
    kBiteClip = 2,
    kSwingClip = 3,
    kBreathClip = 3,
    kHitClip = 4,
    kDeathClip = 5,
    kReadyClip = 6,
    kWalkClip = 7,
    kSwipeClip = 8,
    kThrustClip = 9,
    kEmpowerClip = 10,
    kVictoryClip = 11,
    kVictoryLoopClip = 12,
    kDefeatClip = 13,
    kDefeatLoopClip = 14,
    kChannelClip = 15,
    kWingStrikeClip = 16,
};
