#include "CreditsScreen.h"
#include "Engine/Engine.h"
#include "EventLogger.h"
#include "GameObjects/GameObjectManager.h"
#include "HostJoinState.h"
#include "MainMenu.h"
#include "MatchHudWidgets.h"
#include "PlayingLevel.h"
#include "RuneCrystal.h"
#include "RuneDragon.h"
#include "RuneGeneral.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RuneMage.h"
#include "RuneNovaDragon.h"
#include "RuneSorcerer.h"
#include "RuneWarrior.h"
#include "SplashScreen.h"
#include "TileDrawer.h"
#include "UI/UIButton.h"
#include "UI/UISelectionList.h"
#include "UI/View.h"

using Bedrock::Creator;

int main(int, char**) {
    // The creatable classes, in the order that fixes their name-table indices 1 to 25.
    Creator<UI::View> view;
    Creator<UIButton> button;
    Creator<UISelectionList> selectionList;
    Creator<UISelectionList::Element> element;
    Creator<UIPawnCondition> pawnCondition;
    Creator<UIPawnStack> pawnStack;
    Creator<UIHealthBar> healthBar;
    Creator<UIMarbles> marbles;
    Creator<UIPawnProfileView> pawnProfile;
    Creator<RuneCrystal> crystal;
    Creator<RuneGeneral> general;
    Creator<RuneWarrior> warrior;
    Creator<RuneMage> mage;
    Creator<RuneDragon> dragon;
    Creator<RuneKnight> knight;
    Creator<RuneSorcerer> sorcerer;
    Creator<RuneNovaDragon> novaDragon;
    Creator<RuneIceBlock> iceBlock;
    Creator<TileDrawer::TileInstance> tileInstance;
    Creator<HostJoinState> hostJoin;
    Creator<PlayingLevel> playingLevel;
    Creator<SplashScreen> splash;
    Creator<MainMenu> mainMenu;
    Creator<CreditsScreen> credits;
    Creator<Session> loggingSession;

    GameObjectManager::Register("UIView", &view);
    GameObjectManager::Register("UIButton", &button);
    GameObjectManager::Register("UISelectionList", &selectionList);
    GameObjectManager::Register("UIElement", &element);
    GameObjectManager::Register("UIPawnCondition", &pawnCondition);
    GameObjectManager::Register("UIPawnStack", &pawnStack);
    GameObjectManager::Register("UIHealthBar", &healthBar);
    GameObjectManager::Register("UIMarbles", &marbles);
    GameObjectManager::Register("UIPawnProfileView", &pawnProfile);
    GameObjectManager::Register("RuneCrystal", &crystal);
    GameObjectManager::Register("RuneGeneral", &general);
    GameObjectManager::Register("RuneWarrior", &warrior);
    GameObjectManager::Register("RuneMage", &mage);
    GameObjectManager::Register("RuneDragon", &dragon);
    GameObjectManager::Register("RuneKnight", &knight);
    GameObjectManager::Register("RuneSorcerer", &sorcerer);
    GameObjectManager::Register("RuneNovaDragon", &novaDragon);
    GameObjectManager::Register("RuneIceBlock", &iceBlock);
    GameObjectManager::Register("TileInstance", &tileInstance);
    GameObjectManager::Register("HostJoinState", &hostJoin);
    GameObjectManager::Register("PlayingLevel", &playingLevel);
    GameObjectManager::Register("SplashScreen", &splash);
    GameObjectManager::Register("MainMenu", &mainMenu);
    GameObjectManager::Register("CreditsScreen", &credits);
    GameObjectManager::Register("LoggingSession", &loggingSession);

    if (EngineInit()) {
        EngineRun();
        EngineShutdown();
    }
    return 0;
}
