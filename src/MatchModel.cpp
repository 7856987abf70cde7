#include "MatchModel.h"
