# Sources of the headless rules library: everything in src/ that needs no window.
# Every other source directly in src/ belongs to the game library (game.cmake).
# The game messages (RuneMessages.h) go into bedrock_net's constructor table through
# RegisterRuneMessages, called at start-up.
set(RULES_FILES
  GameData.cpp
  UnitDefinition.cpp
  PawnStats.cpp
  RunePawn.cpp
  RuneGeneral.cpp
  RuneWarrior.cpp
  RuneMage.cpp
  RuneDragon.cpp
  RuneKnight.cpp
  RuneSorcerer.cpp
  RuneNovaDragon.cpp
  RuneCrystal.cpp
  RuneIceBlock.cpp
  MatchRoles.cpp
  LevelData.cpp
  UnitRoster.cpp
  Buffs.cpp
  AttackRules.cpp
  Pathfinding.cpp
  StackManager.cpp
  EventLogger.cpp
  CreatableClasses.cpp
  UnitClassCreators.cpp
  MatchRules.cpp
  AbilityRules.cpp
  MatchWords.cpp
  RuneMessages.cpp
  RejoinMessages.cpp
  JournalTransfer.cpp
  MessageChecks.cpp
  BoardDigest.cpp
  Journal.cpp
  JournalFile.cpp
  JournalReplay.cpp
  JournalContinue.cpp
  MatchModel.cpp
  MatchAbilityTable.cpp
  MatchLegal.cpp
  MatchApply.cpp
  MatchSnapshot.cpp
  MatchLayOut.cpp
  MatchModelEdit.cpp
  MatchWire.cpp
  ComputerPlayer.cpp
  ComputerMatch.cpp
  ReplayPacer.cpp
  ReplayListing.cpp
)
set(RULES_SOURCES)
foreach(f ${RULES_FILES})
  list(APPEND RULES_SOURCES ${SRC}/${f})
endforeach()
