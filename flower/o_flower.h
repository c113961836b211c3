// o_flower: the flower head of one game. A centre disc with one, two or three rings of
// petals in the picked colour. It owns the nine ring lists (x offsets, y offsets and
// petals of rings 0, 1, 2), keeps every petal at the head's position plus its offset
// in End Step, and opens a ring for plucking once the ring below it is empty, so the
// rings go strictly in the order 0, 1, 2. The stem creates it, sets myNum and
// numPetals, runs User 0 to build the rings, and moves it every frame.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/instance.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/gfx/sprite.h"
#include "flower/o_petal.h"

class o_flower : public engine::Instance {
public:
    ENGINE_KIND(o_flower)
    o_flower();

    // Empty ring lists, default fields, scale 0, and the head's 0.5 s growth (User 1 at
    // its end).
    void onCreate() override;
    // User 0 builds the rings from myNum and numPetals; User 1 starts their growth.
    void onUser(int index) override;
    // Petals back on the head; ring 1 opens when ring 0 is empty, ring 2 after ring 1.
    void onEndStep() override;
    // Alarm 0: the snapshot of the bloomed flower: every share button goes, the old
    // picture is deleted, the render surface's strip (0, 100, 800 x 1000) becomes the
    // new picture (its background colour transparent) and share.png, and a share button
    // shows it at (150, 1000), scaled to 0.2.
    void onAlarm(int index) override;
    // Releases the nine ring lists and the picture, and takes away any share button
    // that shows it.
    void onDestroy() override;
    void describe(engine::FieldSink& out) const override;

    // Builds ring `ring` (0..2) of the current type with `count` petals, the first at
    // `kat_pocz` degrees: petals created at scale 0, appended to the ring's lists, and
    // the hint placed beside the first ring-0 petal pointing right. User 0 draws
    // kat_pocz from 0 to 360 for each ring.
    void build_ring(int ring, int count, double kat_pocz);

    // The ring's lists (null once released).
    std::shared_ptr<o_petal::Offsets> ringX(int ring) const;
    std::shared_ptr<o_petal::Offsets> ringY(int ring) const;
    std::shared_ptr<o_petal::Members> ringI(int ring) const;

    static constexpr int kRings = 3;
    static constexpr int kSnapshotDelay = 10;
    // The snapshot: a strip of the render surface, in surface pixels.
    static constexpr int kSnapX = 0, kSnapY = 100, kSnapW = 800, kSnapH = 1000;

    int myNum = 1;
    int numPetals = 0;
    engine::Colour color = engine::Colour::white();
    engine::Colour center_color = engine::Colour::white();
    std::shared_ptr<o_petal::Offsets> warstwa0x, warstwa0y;
    std::shared_ptr<o_petal::Members> warstwa0i;
    std::shared_ptr<o_petal::Offsets> warstwa1x, warstwa1y;
    std::shared_ptr<o_petal::Members> warstwa1i;
    std::shared_ptr<o_petal::Offsets> warstwa2x, warstwa2y;
    std::shared_ptr<o_petal::Members> warstwa2i;
    // The snapshot picture, owned here: it goes with the flower, also when the room ends
    // (the share buttons showing it go with the same room). Null while there is none.
    std::unique_ptr<engine::Sprite> ikona;

private:
    void buildRings();
    void growRings();
};

// How flower type `myNum` (0, 1, 2) splits `numPetals` over its rings: type 0
// alternates over two rings starting with ring 0, type 1 has one ring, type 2 deals
// cyclic random draws (3/2/1, 2/1, 1) that are dropped when they would pass the count.
// An unknown type or a count below 1 gives no petals (logged by the caller).
std::array<int, 3> split_petals(engine::Random& random, int myNum, int numPetals);

// The look of one ring: distance of its petals from the centre, image, and its blend:
// the picked colour itself, or that colour with its value multiplied by valueFactor.
struct RingLook {
    double distance;
    const char* sprite;
    bool valueChanged;
    double valueFactor;
};
// Number of rings of type `myNum` (0 for an unknown type).
int ring_count(int myNum);
// The look of `ring` of type `myNum`; only valid for ring < ring_count(myNum).
const RingLook& ring_look(int myNum, int ring);
