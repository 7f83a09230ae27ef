// GLSL bodies of the scene renderer, without their #version line: valid as GLSL 3.30 core and
// as GLSL ES 3.00 (GlShader puts the right header in front).
#pragma once

namespace gf::shaders {

// Lit (or unlit) solid shapes: one directional light, sky/ground ambient, a soft highlight and
// rim, distance fog toward the background colour. Lit per vertex: the shapes are simple and a
// software renderer (or a phone) spends its time per pixel, which here is one read of a colour.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uColor;
uniform float uUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 shaded = uColor.rgb;
    vec3 toCamera = normalize(uCameraPos - world.xyz);
    if (uUnlit < 0.5) {
        vec3 n = normalize(uNormalMatrix * aNormal);
        float diffuse = max(dot(n, uLightDir), 0.0);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        vec3 halfway = normalize(uLightDir + toCamera);
        float highlight = diffuse > 0.0 ? pow(max(dot(n, halfway), 0.0), 48.0) * 0.10 : 0.0;
        float rim = pow(1.0 - max(dot(n, toCamera), 0.0), 3.0) * 0.10;
        shaded = shaded * (ambient + uLightColor * diffuse) + vec3(highlight + rim);
    }
    float fog = smoothstep(uFogRange.x, uFogRange.y, length(uCameraPos - world.xyz));
    vColor = vec4(mix(shaded, uFogColor, fog), uColor.a);
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Particles: camera-facing quads built on the CPU, drawn as soft round dots.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float alpha = vColor.a * (1.0 - smoothstep(0.55, 1.0, length(vCorner)));
    if (alpha <= 0.004) {
        discard;
    }
    fragColor = vec4(vColor.rgb, alpha);
}
)";

}  // namespace gf::shaders
