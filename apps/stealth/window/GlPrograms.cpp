#include "apps/stealth/window/GlPrograms.h"

namespace stealth {

namespace {

// ---- geometry in the world ----

constexpr const char* kMeshVertex = R"(#version 330 core
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform mat4 uProjector;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vProjected;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    vProjected = uProjector * world;
    gl_Position = uViewProj * world;
}
)";

// Lights: uLightPosition.w is 0 for a directional light (xyz: the way it
// shines), 1 for a point and 2 for a spot light (xyz: where it is);
// uLightColor is colour x intensity with the range in w; uLightSpot is the
// spot's direction with the cosine of its half angle in w. uBaseAlpha dims
// the normal picture while the see-through view fades in.
constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform int uLit;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPosition[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightSpot[8];
uniform float uBaseAlpha;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uMainTex, vUv) * uColor * vColor;
    vec3 rgb = albedo.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        vec3 light = uAmbient;
        for (int i = 0; i < uLightCount; ++i) {
            vec3 toLight;
            float reach = 1.0;
            if (uLightPosition[i].w < 0.5) {
                toLight = -normalize(uLightPosition[i].xyz);
            } else {
                vec3 d = uLightPosition[i].xyz - vWorld;
                float dist = length(d);
                toLight = d / max(dist, 0.0001);
                reach = clamp(1.0 - dist / max(uLightColor[i].w, 0.0001), 0.0, 1.0);
                reach *= reach;
                if (uLightPosition[i].w > 1.5) {
                    float c = dot(-toLight, uLightSpot[i].xyz);
                    reach *= smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.25), c);
                }
            }
            light += uLightColor[i].rgb * max(dot(n, toLight), 0.0) * reach;
        }
        rgb *= light;
    }
    rgb += uEmission.rgb;
    fragColor = vec4(rgb * uBaseAlpha, albedo.a);
}
)";

// Projector space is the projector's clip space: inside its volume x, y and
// z lie in [-1, 1]. Faces turned away from the projector receive nothing.
// Without a texture the decal is a soft round spot.
constexpr const char* kProjectorFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vProjected;
uniform sampler2D uMainTex;
uniform int uHasTexture;
uniform vec4 uColor;
uniform vec3 uProjectorForward;
out vec4 fragColor;
void main() {
    if (vProjected.w <= 0.0) discard;
    vec3 p = vProjected.xyz / vProjected.w;
    if (any(greaterThan(abs(p), vec3(1.0)))) discard;
    if (dot(normalize(vNormal), -uProjectorForward) <= 0.0) discard;
    vec4 c = uColor;
    if (uHasTexture == 1) {
        c *= texture(uMainTex, p.xy * 0.5 + 0.5);
    } else {
        c.a *= clamp((1.0 - length(p.xy)) * 4.0, 0.0, 1.0);
    }
    fragColor = c;
}
)";

constexpr const char* kBillboardVertex = R"(#version 330 core
in vec3 aPosition;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// uSoftDot: particles without a texture are soft round dots.
constexpr const char* kBillboardFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform int uSoftDot;
uniform float uBaseAlpha;
out vec4 fragColor;
void main() {
    vec4 c = texture(uMainTex, vUv) * uColor * vColor;
    if (uSoftDot == 1) {
        float r = length(vUv * 2.0 - 1.0);
        c.a *= clamp(1.0 - r, 0.0, 1.0) * 1.5;
    }
    fragColor = vec4(c.rgb * uBaseAlpha, c.a);
}
)";

// ---- pictures (full-screen passes) ----

// One triangle that covers the viewport, from the vertex number alone.
constexpr const char* kScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uRadius > 0 limits the copy to a disc around uCenter (both in picture
// units, x scaled by uAspect), fading out over its outer 40%; 0 (a uniform's
// start value) copies everything.
constexpr const char* kCopyFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec4 uTint;
uniform vec2 uCenter;
uniform float uRadius;
uniform float uAspect;
out vec4 fragColor;
void main() {
    float mask = 1.0;
    if (uRadius > 0.0) {
        vec2 d = (vUv - uCenter) * vec2(uAspect, 1.0);
        mask = 1.0 - smoothstep(uRadius * 0.6, uRadius, length(d));
    }
    fragColor = texture(uSource, vUv) * uTint * mask;
}
)";

// uStep: one texel along the pass's direction times the blur radius / 4.
constexpr const char* kBlurFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
    const float w[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
    vec4 sum = texture(uSource, vUv) * w[0];
    for (int i = 1; i < 5; ++i) {
        sum += texture(uSource, vUv + uStep * float(i)) * w[i];
        sum += texture(uSource, vUv - uStep * float(i)) * w[i];
    }
    fragColor = sum;
}
)";

// uMode follows the overlay blend modes: 0 additive, 1 screen, 2 multiply,
// 3 overlay, 4 alpha blend.
constexpr const char* kOverlayFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform sampler2D uOverlay;
uniform int uMode;
uniform float uIntensity;
out vec4 fragColor;
void main() {
    vec4 base = texture(uSource, vUv);
    vec4 over = texture(uOverlay, vUv);
    vec3 mixed;
    if (uMode == 0) {
        mixed = base.rgb + over.rgb * uIntensity;
    } else if (uMode == 1) {
        mixed = 1.0 - (1.0 - base.rgb) * (1.0 - over.rgb * uIntensity);
    } else if (uMode == 2) {
        mixed = mix(base.rgb, base.rgb * over.rgb, uIntensity);
    } else if (uMode == 3) {
        vec3 low = 2.0 * base.rgb * over.rgb;
        vec3 high = 1.0 - 2.0 * (1.0 - base.rgb) * (1.0 - over.rgb);
        mixed = mix(base.rgb, mix(low, high, step(0.5, base.rgb)), uIntensity);
    } else {
        mixed = mix(base.rgb, over.rgb, over.a * uIntensity);
    }
    fragColor = vec4(clamp(mixed, 0.0, 1.0), base.a);
}
)";

// The look-up strip holds uSlices square slices of uSlices texels side by
// side, blue growing from slice to slice.
constexpr const char* kGradeFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform sampler2D uLut;
uniform float uSlices;
uniform float uContribution;
out vec4 fragColor;
vec3 Lookup(vec3 c) {
    float n = uSlices;
    float b = c.b * (n - 1.0);
    float s0 = floor(b);
    float s1 = min(s0 + 1.0, n - 1.0);
    vec2 inSlice = (c.rg * (n - 1.0) + 0.5) / vec2(n * n, n);
    vec3 a = texture(uLut, inSlice + vec2(s0 / n, 0.0)).rgb;
    vec3 d = texture(uLut, inSlice + vec2(s1 / n, 0.0)).rgb;
    return mix(a, d, b - s0);
}
void main() {
    vec4 base = texture(uSource, vUv);
    vec3 graded = Lookup(clamp(base.rgb, 0.0, 1.0));
    fragColor = vec4(mix(base.rgb, graded, uContribution), base.a);
}
)";

// ---- interface ----

// Positions in screen pixels from the bottom-left corner. uCoverage: the
// texture holds glyph coverage in its red channel (text); otherwise colour.
constexpr const char* kUiVertex = R"(#version 330 core
in vec3 aPosition;
in vec2 aUv;
in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform int uCoverage;
out vec4 fragColor;
void main() {
    vec4 t = texture(uMainTex, vUv);
    if (uCoverage == 1) {
        fragColor = vec4(vColor.rgb, vColor.a * t.r);
    } else {
        fragColor = t * vColor;
    }
}
)";

}  // namespace

std::unique_ptr<GlPrograms> GlPrograms::Build() {
    auto programs = std::make_unique<GlPrograms>();
    programs->mesh = GlProgram::Build("mesh", kMeshVertex, kMeshFragment);
    programs->projector = GlProgram::Build("projector", kMeshVertex, kProjectorFragment);
    programs->billboard = GlProgram::Build("billboard", kBillboardVertex, kBillboardFragment);
    programs->copy = GlProgram::Build("copy", kScreenVertex, kCopyFragment);
    programs->blur = GlProgram::Build("blur", kScreenVertex, kBlurFragment);
    programs->overlay = GlProgram::Build("overlay", kScreenVertex, kOverlayFragment);
    programs->grade = GlProgram::Build("grade", kScreenVertex, kGradeFragment);
    programs->ui = GlProgram::Build("ui", kUiVertex, kUiFragment);
    const bool complete = programs->mesh && programs->projector && programs->billboard &&
                          programs->copy && programs->blur && programs->overlay &&
                          programs->grade && programs->ui;
    return complete ? std::move(programs) : nullptr;
}

}  // namespace stealth
