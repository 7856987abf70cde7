#include "EventLogger.h"

BEDROCK_DEFINE_CLASS(Session, Bedrock::Object)
Session::Session() { BEDROCK_SET_CLASS(Session); }
