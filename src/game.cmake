# The game library: every source directly in src/ that is not part of the rules
# library and is not the entry point.
file(GLOB GAME_SOURCES CONFIGURE_DEPENDS ${SRC}/*.cpp)
list(REMOVE_ITEM GAME_SOURCES ${SRC}/main.cpp ${RULES_SOURCES})
