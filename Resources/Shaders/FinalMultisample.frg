// Final pass over a multisampled scene: each pixel is the average of its samples (what
// resolving the scene would store), then the faint vignette of Final.frg.
#version 150 compatibility

uniform sampler2DMS Final;
uniform int samples;
in vec2 screenUV;

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < samples; ++i) sum += texelFetch(Final, texel, i);
    vec4 scene = sum / float(samples);
    vec2 fromCentre = screenUV - vec2(0.5);
    // Squared distance: 0 in the middle, 0.5 in the corners; untouched inside 0.16.
    float edge = clamp((dot(fromCentre, fromCentre) - 0.16) * 2.94, 0.0, 1.0);
    gl_FragColor = vec4(scene.rgb * (1.0 - 0.12 * edge * edge), 1.0);
}
