#include "CreatableClassCreators.h"

#include <map>
#include <string>

#include "CreatableClasses.h"
#include "CreditsScreen.h"
#include "EventLogger.h"
#include "GameObjects/Factory.h"
#include "HostJoinState.h"
#include "MainMenu.h"
#include "MatchHudWidgets.h"
#include "PlayingLevel.h"
#include "RuneMessages.h"
#include "SplashScreen.h"
#include "TileDrawer.h"
#include "UI/UIButton.h"
#include "UI/UISelectionList.h"
#include "UI/View.h"
#include "UnitClassCreators.h"

using Bedrock::Creator;

void RegisterAllCreatableClasses() {
    // The game's network messages are registered with its classes, before any is made.
    RegisterRuneMessages();
    static Creator<UI::View> view;
    static Creator<UIButton> button;
    static Creator<UISelectionList> selectionList;
    static Creator<UISelectionList::Element> element;
    static Creator<UIPawnCondition> pawnCondition;
    static Creator<UIPawnStack> pawnStack;
    static Creator<UIHealthBar> healthBar;
    static Creator<UIMarbles> marbles;
    static Creator<UIPawnProfileView> pawnProfile;
    static Creator<TileDrawer::TileInstance> tileInstance;
    static Creator<HostJoinState> hostJoin;
    static Creator<PlayingLevel> playingLevel;
    static Creator<SplashScreen> splash;
    static Creator<MainMenu> mainMenu;
    static Creator<CreditsScreen> credits;
    static Creator<Session> loggingSession;
    std::map<std::string, Bedrock::CreatorBase*> creators = UnitClassCreators();
    creators.insert({
        {"UIView", &view},
        {"UIButton", &button},
        {"UISelectionList", &selectionList},
        {"UIElement", &element},
        {"UIPawnCondition", &pawnCondition},
        {"UIPawnStack", &pawnStack},
        {"UIHealthBar", &healthBar},
        {"UIMarbles", &marbles},
        {"UIPawnProfileView", &pawnProfile},
        {"TileInstance", &tileInstance},
        {"HostJoinState", &hostJoin},
        {"PlayingLevel", &playingLevel},
        {"SplashScreen", &splash},
        {"MainMenu", &mainMenu},
        {"CreditsScreen", &credits},
        {"LoggingSession", &loggingSession},
    });
    RegisterCreatableClasses(creators);
}
