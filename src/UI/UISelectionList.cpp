#include "UI/UISelectionList.h"

BEDROCK_DEFINE_CLASS(UISelectionList, UI::View)
UISelectionList::UISelectionList() { BEDROCK_SET_CLASS(UISelectionList); }

BEDROCK_DEFINE_CLASS(UISelectionList::Element, UI::View)
UISelectionList::Element::Element() { BEDROCK_SET_CLASS(UISelectionList::Element); }
