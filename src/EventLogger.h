#pragma once
#include "GameObjects/Object.h"

// One match's event log (a CSV file in the user folder); the event-log work fills it in.
class Session : public Bedrock::Object {
public:
    BEDROCK_DECLARE_CLASS()
    Session();
};
