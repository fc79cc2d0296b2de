// Particle bursts for merges, clears and rewards: N coloured dots thrown out at random speeds,
// pulled by gravity, fading and shrinking over their lifetime. ParticleBurst lives in the 3D
// scene (world units, drawn in the 3D pass at its depth); ui::UIParticleBurst lives on a canvas
// (canvas units, y up, from the centre of its rectangle).
//
// Each burst draws from its own generator, seeded from `seed`, or when that is 0 from the run's
// seed (engine::Random::LastSeed) and a running burst count, so bursts repeat with the run's seed
// and never consume the game's own random stream.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Listeners.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Renderable3D.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct BurstSettings {
    int count = 24;
    float speedMin = 2, speedMax = 5;
    float lifetimeMin = 0.5f, lifetimeMax = 0.9f;
    float sizeStart = 0.15f, sizeEnd = 0;  // diameter
    Vec3 gravity{0, -9.8f, 0};
    Vec3 direction{0, 1, 0};
    float spreadDegrees = 180;  // half-angle of the cone (the fan, in 2D) around direction
    std::vector<Color> colors{Color::White()};
    bool fade = true;
};

struct Particle {
    Vec3 position, velocity;
    float age = 0, lifetime = 1;
    Color color;
};

// The simulation shared by both bursts; flat (2D) bursts keep z at 0.
class ParticleSim {
  public:
    void Emit(const BurstSettings& s, Vec3 origin, uint64_t seed, bool flat);
    void Step(float dt, const BurstSettings& s);
    void Clear() { particles_.clear(); }
    bool Alive() const { return !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Size and colour of a particle now.
    static float SizeOf(const Particle& p, const BurstSettings& s);
    static Color ColorOf(const Particle& p, const BurstSettings& s);
    static uint64_t NextSeed();

  private:
    std::vector<Particle> particles_;
};

class ParticleBurst : public Renderable3D {
  public:
    BurstSettings settings;
    bool playOnStart = false;
    bool destroyWhenDone = false;  // destroys the object after the last particle dies
    bool unscaledTime = false;
    uint64_t seed = 0;
    Listeners<> onFinished;

    void Play();
    void Stop() { sim_.Clear(); }
    bool isPlaying() const { return sim_.Alive(); }
    const ParticleSim& sim() const { return sim_; }

    void OnStart() override;
    void OnFrame() override;
    void Draw3D(RenderContext3D& ctx) override;

  private:
    ParticleSim sim_;
};

namespace ui {

class UIParticleBurst : public Graphic {
  public:
    UIParticleBurst();
    BurstSettings settings;
    bool playOnStart = false;
    bool destroyWhenDone = false;
    bool unscaledTime = true;  // UI effects often play over a paused game
    uint64_t seed = 0;
    Listeners<> onFinished;

    void Play();
    void Stop() { sim_.Clear(); }
    bool isPlaying() const { return sim_.Alive(); }
    const ParticleSim& sim() const { return sim_; }

    void OnStart() override;
    void OnFrame() override;
    void Populate(DrawList& list, const GraphicContext& ctx) override;

  private:
    ParticleSim sim_;
};

}  // namespace ui

}  // namespace engine
