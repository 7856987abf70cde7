#include "BannerFade.h"

float BannerAlpha(float t, float fadeIn, float length, float fadeOut) {
    if (t < fadeIn) return t / fadeIn;
    if (t < length - fadeOut) return 1.0f;
    if (t < length) return (length - t) / fadeOut;
    return 0.0f;
}
