// Board lighting, in eye space of the fixed board camera (45 degrees round, 31.5 degrees
// above the board, where the world's up is about (0, 0.85, 0.52)):
// a warm key light from above and to the camera's left, a cool fill from above and to
// the right, and a soft ambient so the shadow side of a unit still reads.
#version 110

uniform sampler2D diffuse;

varying vec3 eyeNormal;
varying vec2 uv;
varying vec4 tint;

const vec3 keyDirection = vec3(-0.38, 0.78, 0.50);
const vec3 keyColour = vec3(0.78, 0.68, 0.52);
const vec3 fillDirection = vec3(0.62, 0.62, 0.30);
const vec3 fillColour = vec3(0.22, 0.28, 0.40);
const vec3 ambientColour = vec3(0.40, 0.40, 0.44);

void main()
{
    vec4 base = texture2D(diffuse, uv) * tint;
    float normalLength = length(eyeNormal);
    vec3 light = vec3(1.0);
    if (normalLength > 0.0001) {
        vec3 n = eyeNormal / normalLength;
        float key = max(dot(n, normalize(keyDirection)), 0.0);
        float fill = max(dot(n, normalize(fillDirection)), 0.0);
        // A little light wraps round the back of the shapes so silhouettes stay readable.
        float edge = 1.0 - max(n.z, 0.0);
        float rim = edge * edge * edge * 0.18;
        light = ambientColour + keyColour * key + fillColour * fill + vec3(rim);
    }
    gl_FragColor = vec4(min(base.rgb * light, vec3(1.0)), base.a);
}
