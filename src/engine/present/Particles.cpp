/*
 * Simulates bursts of dots and draws them in the 3D scene or on a canvas. Play emits particles
 * into a ParticleSim, OnFrame ages and moves them, and the draw methods turn the living ones into
 * circles. Speed, lifetime and colour are fixed at emission, while gravity, size and fade are read
 * from the settings at each step or draw, so changing those affects a burst in flight.
 */
#include "engine/present/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

float Range(Xoshiro256& g, float lo, float hi) {
    return lo + (hi - lo) * g.UnitInclusive();
}

// Any unit vector perpendicular to n.
Vec3 Perpendicular(Vec3 n) {
    // The helper axis must not be parallel to n, or the cross product would vanish. For n = (0, 1,
    // 0) the x axis is taken and the result is (0, 0, -1).
    Vec3 a = std::fabs(n.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    return Cross(n, a).Normalized();
}

}  // namespace

uint64_t ParticleSim::NextSeed() {
    static uint64_t bursts = 0;
    // The count is shared by both kinds of burst and raised first, so two bursts started together
    // with seed 0 still differ.
    return Random::LastSeed() ^ (++bursts * 0x9E3779B97F4A7C15ull);
}

void ParticleSim::Emit(const BurstSettings& s, Vec3 origin, uint64_t seed, bool flat) {
    Xoshiro256 g(seed);
    Vec3 dir = s.direction.Normalized();
    if (dir == Vec3{}) dir = {0, 1, 0};
    float spread = std::clamp(s.spreadDegrees, 0.0f, 180.0f) * kDeg2Rad;
    Vec3 u = Perpendicular(dir), v = Cross(dir, u);
    float base = std::atan2(dir.y, dir.x);
    for (int k = 0; k < s.count; ++k) {
        Vec3 d;
        if (flat) {
            // With direction up (90 degrees) and a spread of 30, angles fall between 60 and 120
            // degrees.
            float a = base + Range(g, -spread, spread);
            d = {std::cos(a), std::sin(a), 0};
        } else {
            // Uniform over the spherical cap around dir.
            float cosT = Range(g, std::cos(spread), 1.0f);
            // Rounding can push 1 - cosT * cosT just below zero; the max keeps the root from
            // giving NaN.
            float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
            float phi = Range(g, 0, 2 * kPi);
            d = dir * cosT + u * (sinT * std::cos(phi)) + v * (sinT * std::sin(phi));
        }
        Particle p;
        p.position = origin;
        p.velocity = d * Range(g, s.speedMin, s.speedMax);
        // The floor keeps age / lifetime finite in SizeOf and ColorOf. The order of the random
        // draws (angles, speed, lifetime, colour) decides what a given seed produces, so
        // reordering them changes existing bursts.
        p.lifetime = std::max(1e-3f, Range(g, s.lifetimeMin, s.lifetimeMax));
        p.color =
            s.colors.empty() ? Color::White() : s.colors[g.Below(static_cast<uint32_t>(s.colors.size()))];
        particles_.push_back(p);
    }
}

void ParticleSim::Step(float dt, const BurstSettings& s) {
    for (auto& p : particles_) {
        // Velocity changes before position: from rest with gravity -10 and dt 0.1, the first step
        // already moves the particle by -0.1.
        p.velocity += s.gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

float ParticleSim::SizeOf(const Particle& p, const BurstSettings& s) {
    return Lerp(s.sizeStart, s.sizeEnd, Clamp01(p.age / p.lifetime));
}

Color ParticleSim::ColorOf(const Particle& p, const BurstSettings& s) {
    Color c = p.color;
    if (s.fade) c.a *= 1 - Clamp01(p.age / p.lifetime);
    return c;
}

// --- 3D ---

void ParticleBurst::Play() {
    sim_.Emit(settings, object().position(), seed ? seed : ParticleSim::NextSeed(), false);
}

void ParticleBurst::OnStart() {
    if (playOnStart) Play();
}

void ParticleBurst::OnFrame() {
    // An empty simulation returns here, so onFinished fires only in the step that removes the last
    // particle, and not after Stop.
    if (!sim_.Alive()) return;
    sim_.Step(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime(), settings);
    if (sim_.Alive()) return;
    onFinished.Invoke();
    if (destroyWhenDone) world().Destroy(&object());
}

void ParticleBurst::Draw3D(RenderContext3D& ctx) {
    // Pixels per world unit: a 1080 pixel screen with orthographicSize 5 gives 108, so a dot of
    // diameter 0.15 has a radius of 8.1 pixels.
    float ppu = static_cast<float>(Screen::height()) / (2 * ctx.camera().orthographicSize);
    for (const Particle& p : sim_.particles()) {
        float radius = ParticleSim::SizeOf(p, settings) * 0.5f * ppu;
        Color c = ParticleSim::ColorOf(p, settings);
        if (radius <= 0 || c.a <= 0) continue;
        ctx.ScreenItem(p.position, 0, [radius, c](DrawList& list, Vec3 at) {
            list.Circle({at.x, at.y}, radius, c);
        });
    }
}

// --- UI ---

namespace ui {

UIParticleBurst::UIParticleBurst() {
    raycastTarget = false;
    settings.speedMin = 300;
    settings.speedMax = 900;
    settings.sizeStart = 24;
    settings.gravity = {0, -1500, 0};
}

void UIParticleBurst::Play() {
    // Particles start at zero and stay relative to the rectangle's centre, which Populate adds at
    // draw time.
    sim_.Emit(settings, {}, seed ? seed : ParticleSim::NextSeed(), true);
}

void UIParticleBurst::OnStart() {
    if (playOnStart) Play();
}

void UIParticleBurst::OnFrame() {
    if (!sim_.Alive()) return;
    sim_.Step(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime(), settings);
    if (sim_.Alive()) return;
    onFinished.Invoke();
    if (destroyWhenDone) world().Destroy(&object());
}

void UIParticleBurst::Populate(DrawList& list, const GraphicContext& ctx) {
    Vec2 c = ctx.rect.Center();
    for (const Particle& p : sim_.particles()) {
        float radius = ParticleSim::SizeOf(p, settings) * 0.5f;
        Color col = ParticleSim::ColorOf(p, settings) * DrawColor();
        if (radius <= 0 || col.a <= 0) continue;
        // Particle y points up while the list's y points down, hence the subtraction.
        list.Circle({c.x + p.position.x, c.y - p.position.y}, radius, col);
    }
}

}  // namespace ui

}  // namespace engine
