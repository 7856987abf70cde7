/*
 * Keeps a list of non-owned observers in the order they were added; removal takes out the first
 * match, if there is one.
 */
#include "Graphics/DrawObserver.h"

#include <algorithm>

std::vector<Bedrock::DrawObserver*> drawObservers;

void AddDrawObserver(Bedrock::DrawObserver* observer) { drawObservers.push_back(observer); }

void RemoveDrawObserver(Bedrock::DrawObserver* observer) {
    auto it = std::find(drawObservers.begin(), drawObservers.end(), observer);
    if (it != drawObservers.end()) drawObservers.erase(it);
}
