# Sources of the headless rules library: everything in src/ that needs no window.
# Every other source directly in src/ belongs to the game library (game.cmake).
set(RULES_FILES
  GameData.cpp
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
)
set(RULES_SOURCES)
foreach(f ${RULES_FILES})
  list(APPEND RULES_SOURCES ${SRC}/${f})
endforeach()
