// Final pass: copies the off-screen scene to the window with a faint vignette that
// darkens only the outer corners a little (at most 12 percent in the very corners).
#version 110

uniform sampler2D Final;
varying vec2 screenUV;

void main()
{
    vec4 scene = texture2D(Final, screenUV);
    vec2 fromCentre = screenUV - vec2(0.5);
    // Squared distance: 0 in the middle, 0.5 in the corners; untouched inside 0.16.
    float edge = clamp((dot(fromCentre, fromCentre) - 0.16) * 2.94, 0.0, 1.0);
    gl_FragColor = vec4(scene.rgb * (1.0 - 0.12 * edge * edge), 1.0);
}
