// How the match's banners fade in and out: presentation only, the rules never ask.
#pragma once

// Alpha of a banner t seconds after it appeared: up in fadeIn, held, down in the last
// fadeOut seconds before length.
float BannerAlpha(float t, float fadeIn, float length, float fadeOut);
