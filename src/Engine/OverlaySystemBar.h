#pragma once
#include <functional>
#include <string>
#include <vector>

// The rows of the "System" tweak bar: live engine figures, and the two volume sliders.
enum class TweakKind { Decimal, Count, Text, Flag, Volume };

struct TweakRow {
    std::string label;
    std::string group;  // "" for the rows above every group
    TweakKind kind = TweakKind::Decimal;
    std::function<double()> number;      // Decimal, Count, Flag and Volume
    std::function<std::string()> text;   // Text
    std::function<void(float)> set;      // Volume
};

// Seconds the last frame spent drawing (scene, effects, final pass and interface).
extern double graphicsTime;

// Volume sliders run from 0 to 1 in steps of a hundredth.
constexpr float kVolumeStep = 0.01f;
float SnapVolume(float value);

// The rows in bar order. One row per class name known now (name-table entries from 1),
// each showing that name's live object count.
std::vector<TweakRow> MakeSystemBarRows();
// The row's value as the bar shows it.
std::string TweakValueText(const TweakRow& row);
