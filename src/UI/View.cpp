#include "UI/View.h"

#include "UI/UIRoot.h"

namespace UI {

BEDROCK_DEFINE_CLASS(View, Bedrock::Object)
View::View() { BEDROCK_SET_CLASS(View); }

void CreateRoot(int, int) {}
View* GetRoot() { return nullptr; }
void DrawRoot() {}
void ReloadFont() {}
void Teardown() {}

}  // namespace UI
