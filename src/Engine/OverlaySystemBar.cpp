/*
 * Builds the rows of the tweak bar and turns a row's value into text. Rows hold callbacks instead
 * of values, so each call of TweakValueText reads the live figure, while the list of rows stays as
 * it was when built. The small builders set a row's kind and fill the callback that belongs to it,
 * and the kind later picks the format.
 */
#include "Engine/OverlaySystemBar.h"

#include <cmath>
#include <cstdio>

#include "Audio/AudioSystem.h"
#include "Engine/Engine.h"
#include "GameObjects/GameObjectManager.h"
#include "GameObjects/Name.h"
#include "Network/Session.h"

double graphicsTime = 0;

namespace {

constexpr size_t kAddressCharacters = 16;

TweakRow Decimal(const char* label, const char* group, std::function<double()> value) {
    TweakRow row;
    row.label = label;
    row.group = group;
    row.kind = TweakKind::Decimal;
    row.number = std::move(value);
    return row;
}

// Takes a std::string label because class names come from the name table; the empty label given to
// Decimal is replaced at once.
TweakRow Count(const std::string& label, const char* group, std::function<double()> value) {
    TweakRow row = Decimal("", group, std::move(value));
    row.label = label;
    row.kind = TweakKind::Count;
    return row;
}

TweakRow Text(const char* label, const char* group, std::function<std::string()> value) {
    TweakRow row;
    row.label = label;
    row.group = group;
    row.kind = TweakKind::Text;
    row.text = std::move(value);
    return row;
}

// The bool travels as 1.0 or 0.0 through the number callback, which TweakValueText turns back into
// "true" or "false".
TweakRow Flag(const char* label, const char* group, std::function<bool()> value) {
    TweakRow row = Decimal(label, group, [value] { return value() ? 1.0 : 0.0; });
    row.kind = TweakKind::Flag;
    return row;
}

// The row keeps the pointer, so the float must outlive it, and a volume changed elsewhere shows up
// too. Setting goes through SnapVolume first, so apply gets a value from 0 to 1.
TweakRow Volume(const char* label, const float* value, void (*apply)(float)) {
    TweakRow row = Decimal(label, "Audio", [value] { return double(*value); });
    row.kind = TweakKind::Volume;
    row.set = [apply](float v) { apply(SnapVolume(v)); };
    return row;
}

// A frame time of 0 (the first frame) has no rate.
double FrameRate() { return engine.deltaTime > 0 ? 1.0 / engine.deltaTime : 0.0; }

// The count list can be shorter than the name table; an index past its end shows 0.
double LiveCountOf(size_t nameIndex) {
    const std::vector<int32_t>& counts = GameObjectManager::LiveCountByName();
    return nameIndex < counts.size() ? double(uint32_t(counts[nameIndex])) : 0.0;
}

std::string Address(const std::string& text) { return text.substr(0, kAddressCharacters); }

void AddClassRows(std::vector<TweakRow>& rows) {
    for (size_t index = 1; index < NameTable::Size(); ++index) {
        const std::string* name = NameTable::Get(uint16_t(index));
        // The index is captured by value because the callback runs after the loop has ended.
        if (name) rows.push_back(Count(*name, "Objects", [index] { return LiveCountOf(index); }));
    }
}

}  // namespace

float SnapVolume(float value) {
    // Written as a negation so that NaN also gives 0.
    if (!(value > 0)) return 0;
    if (value >= 1) return 1;
    // 0.237 / 0.01 is about 23.7, which rounds to 24 and gives 0.24.
    return std::round(value / kVolumeStep) * kVolumeStep;
}

std::vector<TweakRow> MakeSystemBarRows() {
    std::vector<TweakRow> rows;
    rows.push_back(Decimal("Frame Rate", "", FrameRate));
    rows.push_back(Decimal("Frame Time", "", [] { return engine.deltaTime; }));
    rows.push_back(Decimal("Graphics Time", "Graphics", [] { return graphicsTime; }));
    rows.push_back(Count("Game Objects", "Objects", [] { return double(GameObjectManager::LiveObjectCount()); }));
    // A class name registered after this call has no row until the rows are made again.
    AddClassRows(rows);
    rows.push_back(Text("IP Address", "Network", [] { return Address(session.localAddressText); }));
    rows.push_back(Text("Remote Address", "Network",
                        [] { return session.Connected() ? Address(session.remoteAddressText) : std::string(); }));
    rows.push_back(Flag("Connected", "Network", [] { return session.Connected(); }));
    // The cast to uint32_t keeps the figure from showing as negative.
    rows.push_back(Count("Sent bytes", "Network", [] { return double(uint32_t(session.bytesSent)); }));
    rows.push_back(Count("Received bytes", "Network", [] { return double(uint32_t(session.bytesReceived)); }));
    rows.push_back(Volume("BGM Volume", &musicVolume, SetMusicVolume));
    rows.push_back(Volume("FX Volume", &soundVolume, SetSoundVolume));
    return rows;
}

// A row without its callback shows as empty text, "false" or zero instead of calling an empty
// function, which would throw.
std::string TweakValueText(const TweakRow& row) {
    char buffer[64];
    switch (row.kind) {
        case TweakKind::Text:
            return row.text ? row.text() : std::string();
        case TweakKind::Flag:
            return row.number && row.number() != 0 ? "true" : "false";
        case TweakKind::Count:
            std::snprintf(buffer, sizeof buffer, "%.0f", row.number ? row.number() : 0.0);
            return buffer;
        case TweakKind::Volume:
            std::snprintf(buffer, sizeof buffer, "%.2f", row.number ? row.number() : 0.0);
            return buffer;
        // Decimal leaves the switch for the four-place format below: 0.016667 shows as 0.0167.
        case TweakKind::Decimal:
            break;
    }
    std::snprintf(buffer, sizeof buffer, "%.4f", row.number ? row.number() : 0.0);
    return buffer;
}
