// A ready-made particle system drawn: the sun glows at the window's centre, white-hot inside and
// orange at its rim, and leaves the corners dark.
#include "2d/CCParticleExamples.h"
#include "captured_pixels.h"
#include "render_fixture.h"

using namespace cocos2d;

TEST_F(OffscreenTest, ParticleSunGlowsAtTheCentre)
{
    auto* sun = ParticleSun::create();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(Vec2(kWidth / 2.0f, kHeight / 2.0f), sun->getPosition());
    scene->addChild(sun);
    drawFrames(40);
    captured::saveScreenshot(view->getCapturedPixels(), kWidth, kHeight, "particle_sun.png");
    // Additive particles: white-hot in the middle, orange towards the rim.
    fixture::RGBA centre = pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 200);
    bool orangeRim = false;
    for (int x = kWidth / 2; x < kWidth && !orangeRim; ++x) {
        fixture::RGBA c = pixel(x, kHeight / 2);
        orangeRim = c.r > 120 && c.r > c.g + 40 && c.g > c.b;
    }
    EXPECT_TRUE(orangeRim);
    EXPECT_TRUE(near(2, 2, 0, 0, 0));
    EXPECT_TRUE(near(kWidth - 3, kHeight - 3, 0, 0, 0));
}
