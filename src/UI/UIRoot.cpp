// The engine-wide user interface: the root view, the tag table, the image cache, the UI
// font, the layout loader and the per-frame pass.
#include "UI/UIRoot.h"

#include <GL/glew.h>
#include <SDL.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Engine/Config.h"
#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/Texture.h"
#include "Graphics/ResourceManager.h"
#include "UI/InterfaceLayer.h"
#include "UI/InterfaceLook.h"
#include "UI/UIButton.h"
#include "UI/UISelectionList.h"
#include "UI/View.h"

namespace UI {
namespace {

// Null while there is no interface; the per-frame functions and LoadLayout then do nothing.
View* root = nullptr;
// Does not own the views: the tree does, and a view's destructor takes it out of here through
// ForgetView.
std::map<std::string, View*> tags;
// Holds one texture for each path that loaded; ClearUserInterface releases them.
std::map<std::string, Texture*> images;
Font uiFont;
bool uiFontLoaded = false;

const char* const kUIFontFile = "font22.glf";

// Fonts baked at the size the screens show their labels (cells 40 pixels tall for the
// 44-pixel buttons), so those labels are drawn 1:1 instead of scaled up from the UI font.
const char* const kLabelFontFiles[] = {"font33.glf"};
std::vector<Font> labelFonts;

// A font that fails to load costs no labels: GetLabelFont falls back to the UI font for that size.
void LoadLabelFonts() {
    for (const char* file : kLabelFontFiles) {
        GLuint name = 0;
        glGenTextures(1, &name);
        Font font;
        if (font.Create(TexturePath(file), name)) {
            labelFonts.push_back(font);
        } else {
            glDeleteTextures(1, &name);
            Log(LOG_WARNING, "The label font %s could not be loaded; labels use %s.\n",
                TexturePath(file).c_str(), kUIFontFile);
        }
    }
}

// Labels drawn at the window's scale: the label face baked for each cell height in window
// pixels that a label needs, kept across screens. Smaller cells are drawn from the glf fonts.
const char* const kLabelFace = "DejaVuSans.ttf";
constexpr int kSmallestBakedCell = 8;
constexpr size_t kMostBakedFonts = 32;
std::map<int, Font> bakedFonts;
std::string unreadableFace;

const Font* BakedLabelFont(int cellHeight) {
    auto found = bakedFonts.find(cellHeight);
    if (found != bakedFonts.end()) return &found->second;
    const std::string path = TexturePath(kLabelFace);
    if (path == unreadableFace) return nullptr;
    if (bakedFonts.size() >= kMostBakedFonts) ReleaseBakedFonts();
    GLuint name = 0;
    glGenTextures(1, &name);
    Font font;
    if (!font.Bake(path, cellHeight, name)) {
        glDeleteTextures(1, &name);
        unreadableFace = path;
        Log(LOG_WARNING, "Labels are drawn from %s scaled: %s cannot be baked %d pixels tall.\n", kUIFontFile,
            path.c_str(), cellHeight);
        return nullptr;
    }
    return &bakedFonts.emplace(cellHeight, font).first->second;
}

// Pass false after the GL context was rebuilt: the old texture names mean nothing in the new one,
// and deleting them could hit a texture created since.
void FreeLabelFonts(bool deleteTextures) {
    for (Font& font : labelFonts) deleteTextures ? font.Release() : font.Forget();
    labelFonts.clear();
}

// Every screen loads the font again; a font file that failed once is not tried (nor
// reported) again.
std::string failedFontPath;

void LoadUIFont() {
    const std::string path = TexturePath(kUIFontFile);
    if (path == failedFontPath) return;
    GLuint name = 0;
    glGenTextures(1, &name);
    uiFontLoaded = uiFont.Create(path, name);
    if (!uiFontLoaded) {
        glDeleteTextures(1, &name);
        failedFontPath = path;
        Log(LOG_ERROR, "Error: the interface font %s could not be loaded; labels are not drawn.\n",
            path.c_str());
    }
}

void FreeUIFont() {
    uiFont.Release();
    uiFontLoaded = false;
    FreeLabelFonts(true);
}

// Makes the view for a layout's "type" value; null when the factory has no such class or
// made an object of another class than the one the type names.
View* CreateLayoutView(const char* type) {
    const std::string kind = type ? type : "";
    // A missing or unknown type ends up as a plain view.
    std::string factoryName = "UIView";
    if (kind == "Button") factoryName = "UIButton";
    else if (kind == "Selection List") factoryName = "UISelectionList";
    else if (kind == "Slider") factoryName = "UISlider";
    else if (kind == "ScrollView") factoryName = "UIScrollView";
    Bedrock::Object* object = GameObjectManager::Create(factoryName);
    View* view = nullptr;
    if (kind == "Button") view = Bedrock::Cast<UIButton>(object);
    else if (kind == "Selection List") view = Bedrock::Cast<UISelectionList>(object);
    else view = Bedrock::Cast<View>(object);
    // An object of the wrong class has no other owner, so it is deleted here.
    if (view == nullptr && object != nullptr) GameObjectManager::Delete(object);
    return view;
}

// Text other than the four spellings is read as a number: "1" is true, while "0" and a word such
// as "yes", which parses as 0, are false.
bool ParseBoolean(const char* text) {
    if (std::strcmp(text, "true") == 0 || std::strcmp(text, "True") == 0) return true;
    if (std::strcmp(text, "false") == 0 || std::strcmp(text, "False") == 0) return false;
    return std::strtol(text, nullptr, 10) != 0;
}

float FloatAttribute(const tinyxml2::XMLElement* element, const char* name, float fallback) {
    float value = fallback;
    // tinyxml2 leaves value untouched when the attribute is missing or not a number, so the
    // fallback survives.
    element->QueryFloatAttribute(name, &value);
    return value;
}

// Builds the element and, by recursion, its nested "ui" elements, parents before children and
// siblings in document order, which is also the order View::Draw paints them in.
View* BuildView(const tinyxml2::XMLElement* element, View* parent) {
    View* view = CreateLayoutView(element->Attribute("type"));
    if (view == nullptr) return nullptr;  // skipped together with its children
    const float width = FloatAttribute(element, "width", 1);
    const float height = FloatAttribute(element, "height", 1);
    const float x = FloatAttribute(element, "x", 0);
    const float y = FloatAttribute(element, "y", 0);
    if (const char* hidden = element->Attribute("hidden")) view->hidden = ParseBoolean(hidden);
    const char* tag = element->Attribute("tag");
    // When a tag is used twice, the view built last takes it over.
    if (tag && *tag) tags[tag] = view;
    const char* label = element->Attribute("label");
    if (label && *label) view->label = label;
    const char* image = element->Attribute("image");
    if (image && *image) view->image = TexturePath(image);
    // Must follow the image: a selection list creates its placeholder row inside SetFrame and
    // copies its own image to that row. It also clears the list's label there.
    view->SetFrame(x, y, width, height);
    AddChild(parent, view);
    for (const tinyxml2::XMLElement* child = element->FirstChildElement("ui"); child;
         child = child->NextSiblingElement("ui"))
        BuildView(child, view);
    return view;
}

}  // namespace

// The whole window, in the root's units: a view at y units below the canvas's top is
// drawn at GL y = -y.
void BeginInterfacePass() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const InterfaceTransform transform = CurrentTransform();
    glViewport(0, 0, GLsizei(transform.windowWidth), GLsizei(transform.windowHeight));
    if (glUseProgram) glUseProgram(0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const CanvasRect seen = transform.VisibleCanvas();
    glOrtho(seen.x, seen.Right(), -seen.Bottom(), -seen.y, -1, 1);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    if (glActiveTexture) glActiveTexture(GL_TEXTURE0);
    if (glBindBuffer) glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void EndInterfacePass() { glPopAttrib(); }

void CreateUserInterface(int width, int height) {
    ClearUserInterface();
    root = GameObjectManager::CreateAs<View>("UIView");
    if (root == nullptr) {
        Log(LOG_ERROR, "Error: the interface root view could not be created.\n");
        return;
    }
    root->SetFrame(0, 0, float(width), float(height));
    // With alpha 0, DrawQuad skips the root's own fill and the scene behind stays visible.
    root->color = {0, 0, 0, 0};
    LoadUIFont();
    // Label fonts are of no use alone: GetLabelFont returns null without the UI font.
    if (uiFontLoaded) LoadLabelFonts();
}

void ClearUserInterface() {
    DropInterfaceLayer();
    View* old = root;
    root = nullptr;
    // Emptied first: every view leaving the tree would otherwise search the whole table.
    tags.clear();
    if (old) GameObjectManager::Delete(old);
    if (uiFontLoaded || uiFont.texture != 0) FreeUIFont();
    std::vector<Texture*> released;
    for (auto& entry : images) released.push_back(entry.second);
    images.clear();
    for (Texture* texture : released) TextureManager::Release(texture);
}

// Loading adds to the tree and replaces nothing: a second layout is drawn after, and so over, the
// first. The result is also null when the top element's view cannot be made.
View* LoadLayout(const std::string& path) {
    if (root == nullptr) return nullptr;
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        Log(LOG_WARNING, "Unable to load layout %s: %s (line %d).\n", path.c_str(), document.ErrorName(),
            document.ErrorLineNum());
        return nullptr;
    }
    const tinyxml2::XMLElement* top = document.RootElement();
    if (top == nullptr || std::strcmp(top->Name(), "ui") != 0) {
        Log(LOG_WARNING, "Unable to load layout %s: its root element is <%s>, not <ui>.\n", path.c_str(),
            top ? top->Name() : "");
        return nullptr;
    }
    return BuildView(top, root);
}

View* FindView(const std::string& tag) {
    auto it = tags.find(tag);
    return it == tags.end() ? nullptr : it->second;
}

// The parent owns the child from here on and deletes it in its destructor. The child must not
// already sit in another parent's list, or both would delete it.
void AddChild(View* parent, View* child) {
    if (parent == nullptr || child == nullptr) return;
    child->parent = parent;
    parent->children.push_back(child);
}

// Deletes the child as well as detaching it, so pointers to it are dead afterwards. A view that is
// not a direct child of this parent is left alone.
void RemoveChild(View* parent, View* child) {
    if (parent == nullptr || child == nullptr) return;
    auto it = std::find(parent->children.begin(), parent->children.end(), child);
    if (it == parent->children.end()) return;
    parent->children.erase(it);
    GameObjectManager::Delete(child);
}

void UpdateAndDrawUserInterface() {
    if (root == nullptr) return;
    BeginInterfacePass();
    UpdateUserInterface();
    DrawViewTree(root);
    EndInterfacePass();
}

void UpdateUserInterface() {
    if (root == nullptr) return;
    int mouseX = 0, mouseY = 0;
    int buttons = SDL_GetMouseState(&mouseX, &mouseY);
    const InterfaceTransform transform = CurrentTransform();
    root->Update(transform.ToCanvasX(float(mouseX)), transform.ToCanvasY(float(mouseY)), buttons);
}

void DrawUserInterface() {
    if (root == nullptr) return;
    BeginInterfacePass();
    DrawViewTree(root);
    EndInterfacePass();
}

void ReleaseBakedFonts() {
    for (auto& entry : bakedFonts) entry.second.Release();
    bakedFonts.clear();
}

void ReloadFont() {
    // The baked fonts' textures went with the old context; they are baked again when used.
    for (auto& entry : bakedFonts) entry.second.Forget();
    bakedFonts.clear();
    if (!uiFontLoaded) return;
    uiFont.Forget();  // its texture went with the old context
    uiFontLoaded = false;
    FreeLabelFonts(false);
    LoadUIFont();
    if (uiFontLoaded) LoadLabelFonts();
}

View* GetRoot() { return root; }

InterfaceTransform CurrentTransform() {
    if (root == nullptr) return CurrentInterfaceTransform();
    return CurrentCanvasTransform({root->width, root->height});
}

bool FillsTheWindow(const View& view) {
    if (root == nullptr || &view == root) return false;
    float ax, ay;
    view.AbsolutePosition(ax, ay);
    return ax <= 0 && ay <= 0 && ax + view.width >= root->width && ay + view.height >= root->height;
}

QuadPlace PlaceQuad(const View& view, float ax, float ay) {
    QuadPlace where{{ax, ay, view.width, view.height}, {}};
    if (FillsTheWindow(view)) {
        where.place = CurrentTransform().VisibleCanvas();
        where.crop = CoverCrop(view.width, view.height, where.place.width, where.place.height);
    }
    return where;
}

const Font* GetUIFont() { return uiFontLoaded ? &uiFont : nullptr; }

int LabelCellPixels(float viewHeight) { return int(std::lround((viewHeight - 4) * CurrentTransform().scale)); }

const Font* GetLabelFont(float viewHeight) {
    if (!uiFontLoaded) return nullptr;
    const int cell = LabelCellPixels(viewHeight);
    if (cell >= kSmallestBakedCell && cell <= kMaxBakedCellHeight)
        if (const Font* baked = BakedLabelFont(cell)) return baked;
    for (const Font& font : labelFonts)
        if (font.GlyphAHeight() > 0 && font.GlyphAHeight() == viewHeight - 4) return &font;
    return &uiFont;
}

float LabelScale(const Font& font, float viewHeight) {
    float a = font.GlyphAHeight();
    // For a view 44 high and an "a" of 20 the scale is 40 / 20 = 2.
    return a > 0 ? (viewHeight - 4) / a : 0;
}

LabelPlace PlaceLabel(const View& view, const Font& font) {
    float ax, ay;
    view.AbsolutePosition(ax, ay);
    LabelPlace place{LabelScale(font, view.height), ax + 2, ay + 2};
    const InterfaceTransform transform = CurrentTransform();
    if (font.GlyphAHeight() == float(LabelCellPixels(view.height)) && transform.scale > 0) {
        place.scale = 1 / transform.scale;
        place.x = transform.ToCanvasX(std::round(transform.ToWindowX(place.x)));
        place.y = transform.ToCanvasY(std::round(transform.ToWindowY(place.y)));
    }
    return place;
}

std::vector<TextQuad> LabelQuads(const View& view, const Font& font) {
    const LabelPlace place = PlaceLabel(view, font);
    return LayoutTextLine(view.label, font, place.scale, place.x, -place.y);
}

const std::map<std::string, View*>& TagTable() { return tags; }
const std::map<std::string, Texture*>& ImageCache() { return images; }

Texture* CachedImage(const std::string& path) {
    auto it = images.find(path);
    if (it != images.end()) return it->second;
    Texture* texture = TextureManager::Get(path);
    // A failed load is not stored, so the next call for that path tries again.
    if (texture) images[path] = texture;
    return texture;
}

// Searches by value because the table is keyed by tag; one view may stand under several tags.
// Called from View's destructor, it keeps FindView from returning a destroyed view.
void ForgetView(View* view) {
    for (auto it = tags.begin(); it != tags.end();) {
        if (it->second == view)
            it = tags.erase(it);
        else
            ++it;
    }
}

}  // namespace UI
