#pragma once
#include "UI/View.h"

class UISelectionList : public UI::View {
public:
    BEDROCK_DECLARE_CLASS()
    UISelectionList();
    class Element : public UI::View {
    public:
        BEDROCK_DECLARE_CLASS()
        Element();
    };
};
