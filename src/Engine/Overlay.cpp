/*
 * Draws the visible console: its history and input line, then an ImGui window of tweak rows.
 * CreateOverlay comes first and needs a current GL context; OverlayWindowSize then gives ImGui its
 * display size, mouse presses are latched as events arrive, and DrawConsole feeds the input and
 * draws once a frame. The shared state lives in bar, whose created flag guards the ImGui calls
 * before creation and after OverlayTerminate. A new GL context calls for OverlayReloadFont, since
 * the font texture belongs to the old one.
 */
#include "Engine/Overlay.h"

#include <GL/glew.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Config.h"
#include "Engine/Console.h"
#include "Engine/Engine.h"
#include "Engine/Input.h"
#include "Engine/Log.h"
#include "Engine/OverlayContext.h"
#include "Engine/OverlaySystemBar.h"
#include "Graphics/Font.h"

namespace {

constexpr float kBarX = 750, kBarY = 50;
constexpr float kLineSpacing = 20;
constexpr int kImGuiButtons = 3;
// ImGui numbers its buttons left, right, middle, while the record has middle before right.
const MouseButtonIndex kButtonOrder[kImGuiButtons] = {MOUSE_LEFT, MOUSE_RIGHT, MOUSE_MIDDLE};

struct SystemBar {
    bool created = false;
    GLuint fontTexture = 0;
    const void* fontContext = nullptr;  // the GL context that holds fontTexture
    std::vector<TweakRow> rows;
    bool clickedThisFrame[kImGuiButtons] = {};
};
SystemBar bar;

void RegisterConsoleFont(const std::string& fontFile) {
    if (fontFile.empty()) {
        Log(LOG_WARNING, "Warning: %s names no console font ([console] consoleFont).\n", EngineIniPath().c_str());
        return;
    }
    SetDefaultFontPath(TexturePath(fontFile));
}

// The bar's font picture, uploaded into a texture the overlay owns.
void UploadBarFont() {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    bar.fontContext = CurrentGLContext();
    glGenTextures(1, &bar.fontTexture);
    glBindTexture(GL_TEXTURE_2D, bar.fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // ImGui puts this id into its draw commands, so it must be set again whenever the texture is
    // replaced.
    ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(intptr_t(bar.fontTexture)));
}

void CreateSystemBar() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the bar keeps no settings file
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().ItemSpacing.y = 2;
    ImGui::GetStyle().FramePadding.y = 1;
    ImGui_ImplOpenGL2_Init();
    UploadBarFont();
    bar.rows = MakeSystemBarRows();
    bar.created = true;
}

void FeedBarInput() {
    ImGuiIO& io = ImGui::GetIO();
    // ImGui needs a time step above zero, so a frame without one counts as 1/60 second.
    io.DeltaTime = engine.realDeltaTime > 0 ? float(engine.realDeltaTime) : 1.0f / 60.0f;
    io.MousePos = ImVec2(float(Input.mouseX), float(Input.mouseY));
    for (int i = 0; i < kImGuiButtons; ++i) {
        // The latch keeps a press that was released before this frame was drawn: the button still
        // reads as down for one frame.
        io.MouseDown[i] = Input.mouseButtons[kButtonOrder[i]] != 0 || bar.clickedThisFrame[i];
        bar.clickedThisFrame[i] = false;
    }
    io.MouseWheel = float(Input.mouseButtons[MOUSE_WHEEL_UP]) - float(Input.mouseButtons[MOUSE_WHEEL_DOWN]);
}

void ShowVolumeSlider(const TweakRow& row) {
    float value = float(row.number());
    ImGui::SetNextItemWidth(-1);
    if (ImGui::SliderFloat("##value", &value, 0.0f, 1.0f, "%.2f") && row.set) row.set(value);
    // True once, when the drag or edit ends, so a drag logs one line and not one per step.
    if (ImGui::IsItemDeactivatedAfterEdit())
        Log(LOG_STANDARD, "%s set to %s.\n", row.label.c_str(), TweakValueText(row).c_str());
}

void ShowRow(const TweakRow& row, int index) {
    // The sliders share the label "##value"; the row index keeps their ids apart.
    ImGui::PushID(index);
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextUnformatted(row.label.c_str());
    ImGui::TableSetColumnIndex(1);
    if (row.kind == TweakKind::Volume)
        ShowVolumeSlider(row);
    else
        ImGui::TextUnformatted(TweakValueText(row).c_str());
    ImGui::PopID();
}

bool BeginRowTable(const char* id) {
    if (!ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingFixedFit)) return false;
    ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthFixed, 90);
    return true;
}

// Rows of one group follow each other; each group folds under its own header.
void ShowRows() {
    size_t i = 0;
    while (i < bar.rows.size()) {
        const std::string& group = bar.rows[i].group;
        // Finds the run of rows with the same group: for groups A, A, B the runs are 0 to 2 and 2
        // to 3, end excluded. Row i matches itself, so the outer loop moves on.
        size_t end = i;
        while (end < bar.rows.size() && bar.rows[end].group == group) ++end;
        const bool open = group.empty() || ImGui::CollapsingHeader(group.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
        if (open && BeginRowTable(group.empty() ? "##top" : group.c_str())) {
            for (size_t r = i; r < end; ++r) ShowRow(bar.rows[r], int(r));
            ImGui::EndTable();
        }
        i = end;
    }
}

void DrawSystemBar() {
    if (!bar.created) return;
    FeedBarInput();
    ImGui::NewFrame();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(kBarX, kBarY), ImGuiCond_Always);
    // The height limit leaves 10 below the window but is at least 100: a display 600 high gives
    // 540, one 120 high gives 100.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(display.x, std::max(100.0f, display.y - kBarY - 10)));
    if (ImGui::Begin("System", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove))
        ShowRows();
    // End is due even when Begin returns false for a collapsed window.
    ImGui::End();
    ImGui::Render();
    // The bar draws from client-side arrays with the fixed-function pipeline.
    if (glUseProgram) glUseProgram(0);
    // With a buffer bound, GL would take the array pointers as offsets into it. The function
    // pointer is null where the driver lacks buffers.
    if (glBindBuffer) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

void DrawConsoleText() {
    BeginText();
    glColor4f(1, 1, 1, 1);
    float y = console.positionY;
    for (const std::string& line : console.HistoryOldestFirst()) {
        // The text is passed as an argument, so a percent sign in it is printed as it is. From y =
        // 100, two lines land at 100 and 80 and the input line at 60.
        Print(console.positionX, y, "%s", line.c_str());
        y -= kLineSpacing;
    }
    Print(console.positionX, y, "> %s", console.inputLine.c_str());
}

}  // namespace

void CreateOverlay() {
    std::string fontFile;
    ReadConsoleSettings(&fontFile);
    RegisterConsoleFont(fontFile);
    CreateSystemBar();
}

void OverlayWindowSize(int width, int height) {
    if (bar.created) ImGui::GetIO().DisplaySize = ImVec2(float(width), float(height));
}

void OverlayReloadFont() {
    if (!bar.created || CurrentGLContext() == bar.fontContext) return;
    // The old texture name belonged to the old context: it is forgotten, not deleted.
    bar.fontTexture = 0;
    UploadBarFont();
}

void OverlayHandleEvent(const SDL_Event& event) {
    if (event.type != SDL_MOUSEBUTTONDOWN) return;
    for (int i = 0; i < kImGuiButtons; ++i)
        if (event.button.button == kButtonOrder[i]) bar.clickedThisFrame[i] = true;
}

void DrawConsole() {
    if (!console.visible) {
        // A click in the frame that hid the console must not reach the bar when it shows again.
        for (bool& clicked : bar.clickedThisFrame) clicked = false;
        return;
    }
    DrawConsoleText();
    DrawSystemBar();
}

void OverlayTerminate() {
    if (!bar.created) return;
    // The backend must shut down while the ImGui context still exists.
    ImGui_ImplOpenGL2_Shutdown();
    ImGui::DestroyContext();
    if (bar.fontTexture != 0) glDeleteTextures(1, &bar.fontTexture);
    // Clears created, so a second call returns early and CreateOverlay can start afresh.
    bar = SystemBar();
}
