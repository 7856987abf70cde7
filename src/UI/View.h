#pragma once
#include "GameObjects/Object.h"

namespace UI {

// A rectangle of the user interface with children.
class View : public Bedrock::Object {
public:
    BEDROCK_DECLARE_CLASS()
    View();
};

}  // namespace UI
