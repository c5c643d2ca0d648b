/*
 * Pins down behaviour of the engine's math and value types: edge-inclusive rectangles, vector
 * helpers, matrix product order, determinants and inversion, affine transforms, colour and blend
 * constants, and the reference counting done by the Ref containers. These tests need no director.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "cocos2d.h"

using namespace cocos2d;

TEST(Rect, ContainsPointIncludesEdges)
{
    // Spans x 10 to 40 and y 20 to 60, and a point on any edge counts as inside.
    Rect r(10, 20, 30, 40);
    struct Case {
        Vec2 p;
        bool inside;
    } cases[] = {
        {{10, 20}, true},   {{40, 60}, true},     {{25, 40}, true},  {{10, 60}, true},
        {{9.99f, 30}, false}, {{40.01f, 30}, false}, {{20, 19.9f}, false}, {{20, 60.1f}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.inside, r.containsPoint(c.p)) << c.p.x << "," << c.p.y;
    }
}

TEST(Rect, IntersectsAndUnion)
{
    Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.intersectsRect(Rect(10, 10, 5, 5)));  // touching corners count
    EXPECT_FALSE(a.intersectsRect(Rect(10.5f, 0, 5, 5)));
    Rect u = a.unionWithRect(Rect(20, -5, 5, 5));
    // The union spans x from 0 to 25 and y from −5 to 10.
    EXPECT_EQ(Rect(0, -5, 25, 15), u);
}

TEST(Vec2, ArithmeticAndHelpers)
{
    Vec2 a(3, 4);
    EXPECT_FLOAT_EQ(5, a.length());
    EXPECT_EQ(Vec2(6, 8), a * 2);
    EXPECT_EQ(Vec2(1, 2), Vec2(4, 6) - a);
    EXPECT_FLOAT_EQ(11, a.dot(Vec2(1, 2)));
    EXPECT_TRUE(a.getNormalized().fuzzyEquals(Vec2(0.6f, 0.8f), 1e-6f));
    Point p = Vec2::ANCHOR_MIDDLE;
    EXPECT_EQ(Vec2(0.5f, 0.5f), p);
    // A quarter turn counter-clockwise about the origin takes (1, 0) to (0, 1).
    EXPECT_TRUE(Vec2(1, 0).rotateByAngle(Vec2::ZERO, MATH_PIOVER2).fuzzyEquals(Vec2(0, 1), 1e-6f));
}

TEST(Mat4, MultiplyInverseAndTransform)
{
    Mat4 t, s, r;
    Mat4::createTranslation(10, 20, 0, &t);
    Mat4::createScale(2, 3, 1, &s);
    Mat4::createRotationZ(MATH_PIOVER2, &r);
    Mat4 m = t * r * s;  // scale, then rotate, then translate
    Vec3 p(1, 1, 0);
    m.transformPoint(&p);
    // (1, 1) scales to (2, 3), turns a quarter to (−3, 2), then moves by (10, 20).
    EXPECT_NEAR(10 - 3, p.x, 1e-5);
    EXPECT_NEAR(20 + 2, p.y, 1e-5);

    Mat4 inv = m.getInversed();
    Vec3 back = p;
    inv.transformPoint(&back);
    EXPECT_NEAR(1, back.x, 1e-5);
    EXPECT_NEAR(1, back.y, 1e-5);
    EXPECT_TRUE((m * inv).isIdentity() || std::fabs((m * inv).m[0] - 1) < 1e-5);
}

TEST(Mat4, DeterminantAndInverseOfGeneralMatrices)
{
    const float general[16] = {2, 1, 0, 3, 0, 1, 4, 1, 1, 0, 1, 2, 5, 2, 0, 1};  // every row and column used
    const float singular[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 0, 1, 0};  // column 2 = 2 x column 1
    Mat4 scale, rot;
    // A scale's determinant is the product of its factors: 2 × 3 × 4 = 24.
    Mat4::createScale(2, 3, 4, &scale);
    // A rotation keeps volume, so its determinant is 1.
    Mat4::createRotationZ(0.7f, &rot);
    struct Case {
        const char* name;
        Mat4 m;
        float determinant;
    } cases[] = {
        {"identity", Mat4::IDENTITY, 1},
        {"scale", scale, 24},
        {"rotation", rot, 1},
        {"general", Mat4(general), -40},
        {"singular", Mat4(singular), 0},
    };
    for (auto& c : cases) {
        EXPECT_NEAR(c.determinant, c.m.determinant(), 1e-4) << c.name;
        Mat4 inv = c.m;
        // Inverts in place and reports whether that succeeded.
        bool invertible = inv.inverse();
        EXPECT_EQ(c.determinant != 0, invertible) << c.name;
        if (!invertible) {
            // A singular matrix is left as it was.
            EXPECT_EQ(0, std::memcmp(c.m.m, inv.m, sizeof(inv.m))) << c.name;
            continue;
        }
        Mat4 product = c.m * inv;
        // Each entry of the matrix times its inverse must match the identity within 1e-5.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(Mat4::IDENTITY.m[i], product.m[i], 1e-5) << c.name << " " << i;
    }
}

TEST(AffineTransform, ConcatInvertAndRect)
{
    AffineTransform t = AffineTransformTranslate(AffineTransform::IDENTITY, 5, 5);
    AffineTransform sc = AffineTransformScale(AffineTransform::IDENTITY, 2, 2);
    AffineTransform both = AffineTransformConcat(sc, t);  // scale first
    Vec2 p = PointApplyAffineTransform(Vec2(1, 1), both);
    // (1, 1) scales to (2, 2) and then moves by (5, 5).
    EXPECT_EQ(Vec2(7, 7), p);
    Vec2 q = PointApplyAffineTransform(p, AffineTransformInvert(both));
    EXPECT_TRUE(q.fuzzyEquals(Vec2(1, 1), 1e-6f));
    // The 2 × 1 rectangle scales to 4 × 2 and moves to (5, 5).
    EXPECT_EQ(Rect(5, 5, 4, 2), RectApplyAffineTransform(Rect(0, 0, 2, 1), both));
}

TEST(Colors, ConversionsAndBlendConstants)
{
    EXPECT_EQ(Color4B(255, 0, 0, 255), Color4B(Color3B::RED));
    EXPECT_TRUE(Color4F(Color3B::WHITE) == Color4F::WHITE);
    EXPECT_EQ(Color3B(255, 127, 0), Color3B::ORANGE);
    EXPECT_EQ(static_cast<GLenum>(GL_SRC_ALPHA), BlendFunc::ADDITIVE.src);
    EXPECT_EQ(static_cast<GLenum>(GL_ONE), BlendFunc::ADDITIVE.dst);
    EXPECT_EQ(static_cast<GLenum>(GL_ONE), BlendFunc::ALPHA_PREMULTIPLIED.src);
    EXPECT_EQ(static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA), BlendFunc::ALPHA_PREMULTIPLIED.dst);
}

TEST(Containers, VectorAndMapHoldReferences)
{
    struct R : Ref {};
    auto* a = new R();
    auto* b = new R();
    {
        Vector<R*> v;
        v.pushBack(a);
        v.pushBack(b);
        // Each push retains, duplicates included: a now has the test's reference and two held by
        // v.
        v.pushBack(a);
        EXPECT_EQ(3u, a->getReferenceCount());
        // With the flag true, every copy of a is erased, each one released.
        v.eraseObject(a, true);
        EXPECT_EQ(1u, a->getReferenceCount());
        // Copying retains each element again, so b is held by the test, v and copy.
        Vector<R*> copy = v;
        EXPECT_EQ(3u, b->getReferenceCount());
        // Replacing slot 0 releases b from v and retains a.
        v.replace(0, a);
        EXPECT_EQ(2u, a->getReferenceCount());
        EXPECT_EQ(2u, b->getReferenceCount());
        Map<std::string, R*> m;
        m.insert("x", a);
        m.insert("x", b);  // replaces and releases a
        EXPECT_EQ(2u, a->getReferenceCount());
        EXPECT_EQ(b, m.at("x"));
        // A missing key yields null and adds nothing.
        EXPECT_EQ(nullptr, m.at("y"));
    }
    // Leaving the scope releases everything v, copy and m held, down to the test's own reference.
    EXPECT_EQ(1u, a->getReferenceCount());
    EXPECT_EQ(1u, b->getReferenceCount());
    a->release();
    b->release();
}
