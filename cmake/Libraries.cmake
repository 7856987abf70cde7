# The libraries of the game, from the bottom up. The rules libraries need no
# window and no GL context; only graphics, ui and the game itself do.
#
#   bedrock_core   engine core and object model       (headless)
#   bedrock_net    messages and the TCP session        (headless)
#   rune_rules     game data, pawns, board, turn order (headless)
#   bedrock_gfx    renderer, resources, fonts, camera
#   bedrock_ui     view tree, buttons, lists
#   bedrock_audio  sounds and music
#   clangambit_game screens, match, the frame loop
set(SRC ${PROJECT_SOURCE_DIR}/src)

file(GLOB CORE_SOURCES CONFIGURE_DEPENDS ${SRC}/Engine/*.cpp ${SRC}/GameObjects/*.cpp)
list(FILTER CORE_SOURCES EXCLUDE REGEX ".*/Engine/(EngineLoop|FramePresenter|Overlay|ChatBox)[^/]*\\.cpp$")
file(GLOB ENGINE_FRONT_SOURCES CONFIGURE_DEPENDS ${SRC}/Engine/EngineLoop.cpp ${SRC}/Engine/FramePresenter.cpp
  ${SRC}/Engine/Overlay*.cpp ${SRC}/Engine/ChatBox*.cpp)
add_library(bedrock_core STATIC ${CORE_SOURCES})
target_include_directories(bedrock_core PUBLIC ${SRC})
target_link_libraries(bedrock_core PUBLIC PkgConfig::SDL)

file(GLOB NET_SOURCES CONFIGURE_DEPENDS ${SRC}/Network/*.cpp)
add_library(bedrock_net STATIC ${NET_SOURCES})
target_link_libraries(bedrock_net PUBLIC bedrock_core PkgConfig::SDLNET)

include(${SRC}/rules.cmake)
add_library(rune_rules STATIC ${RULES_SOURCES})
target_link_libraries(rune_rules PUBLIC bedrock_net bedrock_core PkgConfig::TINYXML2)

file(GLOB GFX_SOURCES CONFIGURE_DEPENDS ${SRC}/Graphics/*.cpp)
add_library(bedrock_gfx STATIC ${GFX_SOURCES})
target_link_libraries(bedrock_gfx PUBLIC bedrock_core PkgConfig::GLEW PkgConfig::GLU OpenGL::GL
  PkgConfig::DEVIL PkgConfig::TINYXML2 PkgConfig::FREETYPE)

file(GLOB UI_SOURCES CONFIGURE_DEPENDS ${SRC}/UI/*.cpp)
add_library(bedrock_ui STATIC ${UI_SOURCES})
target_link_libraries(bedrock_ui PUBLIC bedrock_gfx bedrock_core PkgConfig::TINYXML2)

file(GLOB AUDIO_SOURCES CONFIGURE_DEPENDS ${SRC}/Audio/*.cpp)
add_library(bedrock_audio STATIC ${AUDIO_SOURCES})
target_link_libraries(bedrock_audio PUBLIC bedrock_core PkgConfig::SDLMIXER PkgConfig::TINYXML2)

include(${SRC}/game.cmake)
add_library(clangambit_game STATIC ${GAME_SOURCES} ${ENGINE_FRONT_SOURCES})
target_link_libraries(clangambit_game PUBLIC rune_rules bedrock_ui bedrock_gfx bedrock_audio
  bedrock_net bedrock_core PkgConfig::IMGUI Threads::Threads)

if(NOT CLANGAMBIT_FUZZ)
  add_executable(clangambit ${SRC}/main.cpp)
  target_link_libraries(clangambit PRIVATE clangambit_game)
endif()

set_source_files_properties(${SRC}/Engine/CommandLine.cpp PROPERTIES
  COMPILE_DEFINITIONS CLANGAMBIT_VERSION="${PROJECT_VERSION}")
